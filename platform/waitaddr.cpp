// waitaddr.cpp - waiting on an address; the system's implementation follows.
#include "waitaddr.h"

#if defined(_WIN32)
#include "win32/waitaddr.inc"
#else
#include "posix/waitaddr.inc"
#endif
