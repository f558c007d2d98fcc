// registry.cpp - the registry calls of the platform layer.
#include "registry.h"

#if defined(_WIN32)
#error "the Win32 build calls the system's registry functions directly"
#else
#include "posix/registry.inc"
#endif
