// posix/syscalltable.h - the POSIX entries of the replaceable system call table
// (see systemcalls.h), and the typed accessors the posix/*.inc files call them by.
//
// X(name, type): the system function ::name of the given type. An entry
// holds null while the system's own function is in use, so the table needs
// no constructor.
#ifndef ZEDEDOZE_PLATFORM_POSIX_SYSCALLTABLE_H
#define ZEDEDOZE_PLATFORM_POSIX_SYSCALLTABLE_H

#include "posix/posixsupport.h"
#include "systemcalls.h"

#define ZDZ_SYSTEM_CALLS(X)                                                        \
    X(dlopen, void* (*)(const char*, int))                                         \
    X(dlsym, void* (*)(void*, const char*))                                        \
    X(dlclose, int (*)(void*))                                                     \
    X(pthread_create, int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)) \
    X(pthread_mutex_init, int (*)(pthread_mutex_t*, const pthread_mutexattr_t*))   \
    X(pthread_key_create, int (*)(pthread_key_t*, void (*)(void*)))                \
    X(clock_gettime, int (*)(clockid_t, timespec*))                               \
    X(clock_nanosleep, int (*)(clockid_t, int, const timespec*, timespec*))        \
    X(write, ssize_t (*)(int, const void*, size_t))

// The system's own function of an entry.
#define ZDZ_SYSCALL_SYSTEM_FUNCTION(name) (&::name)

#include "syscallaccess.h"

#endif
