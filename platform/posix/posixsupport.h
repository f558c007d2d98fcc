// posixsupport.h - the POSIX and Linux system headers of the platform
// layer's posix/*.inc files, gathered in one place.
//
// Only files under platform/posix include it. Two other headers here
// include system headers, because their calls are inline for the fast paths
// of the layers above: posix/threadinline.h (<sys/single_threaded.h>, for
// thread.h) and posix/tlsinline.h (<pthread.h>, for tls.h). No file outside
// platform/ includes a system header of its own.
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
