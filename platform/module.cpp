// module.cpp - module handles and file names of the platform layer; the
// system's implementation follows.
#include "module.h"

#if defined(_WIN32)
#include "win32/module.inc"
#else
#include "posix/module.inc"
#endif
