// module.cpp - module handles and file names of the platform layer.
#include "module.h"

#if defined(_WIN32)
#error "the Win32 build calls the system's module functions directly"
#else
#include "posix/module.inc"
#endif
