// tls.cpp - thread-local storage; the system's implementation follows.
#include "tls.h"

#if defined(_WIN32)
#include "win32/tls.inc"
#else
#include "posix/tls.inc"
#endif
