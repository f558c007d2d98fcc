// mutex.cpp - Win32 mutex handles; the system's implementation follows.
#include "mutex.h"

#if defined(_WIN32)
#include "win32/mutex.inc"
#else
#include "posix/mutex.inc"
#endif
