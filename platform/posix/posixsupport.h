// posixsupport.h - the one private header of the platform layer that includes
// the POSIX system headers.
//
// Only the platform layer's posix/*.inc files include it, so no other part of
// the library sees a POSIX declaration.
#ifndef ZEDEDOZE_PLATFORM_POSIX_POSIXSUPPORT_H
#define ZEDEDOZE_PLATFORM_POSIX_POSIXSUPPORT_H

#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <unistd.h>

#endif
