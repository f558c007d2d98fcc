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

namespace zdz::platform {

// For tests (posix/thread.inc): the stacks of joined threads kept for the
// next threads, and the threads closed while they ran whose stacks are not
// back yet.
int cachedThreadStacks();
int closedThreadsNotReaped();

} // namespace zdz::platform

#endif
