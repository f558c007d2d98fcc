// posixsupport.h - the POSIX and Linux system headers of the platform
// layer's posix/*.inc files, gathered in one place.
//
// Only files under platform/posix include it; no header outside platform/
// includes it, so no other part of the library sees a POSIX declaration.
// (platform/posix/*.inc files that use no system header include nothing
// here.)
#ifndef ZEDEDOZE_PLATFORM_POSIX_POSIXSUPPORT_H
#define ZEDEDOZE_PLATFORM_POSIX_POSIXSUPPORT_H

#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <link.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#endif
