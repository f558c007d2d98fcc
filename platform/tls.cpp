// tls.cpp - thread-local storage; the system's implementation follows.
#include "tls.h"

#include "posix/tls.inc"
