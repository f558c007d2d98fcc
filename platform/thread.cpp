// thread.cpp - thread handles; the system's implementation follows.
#include "thread.h"

#include "handlekind.h"

#if defined(_WIN32)
#include "win32/thread.inc"
#else
#include "posix/thread.inc"
#endif
