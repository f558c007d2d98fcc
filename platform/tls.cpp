// tls.cpp - thread-local storage; the system's implementation follows.
#include "tls.h"

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(tls.inc)
