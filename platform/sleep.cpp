// sleep.cpp - Sleep; the system's implementation follows.
#include "sleep.h"

#if defined(_WIN32)
#include "win32/sleep.inc"
#else
#include "posix/sleep.inc"
#endif
