// fileio.cpp - file descriptors; the system's implementation follows.
#include "fileio.h"

#if defined(_WIN32)
#include "win32/fileio.inc"
#else
#include "posix/fileio.inc"
#endif
