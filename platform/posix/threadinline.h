// posix/threadinline.h - the inline part of thread.h on POSIX systems.
#ifndef ZEDEDOZE_PLATFORM_POSIX_THREADINLINE_H
#define ZEDEDOZE_PLATFORM_POSIX_THREADINLINE_H

#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
inline bool IsProcessSingleThreaded()
{
    return __libc_single_threaded != 0;
}
#else
inline bool IsProcessSingleThreaded()
{
    return false;
}
#endif

#endif
