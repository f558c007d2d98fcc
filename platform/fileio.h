// fileio.h - writing to an open file descriptor of the C run-time (1 for
// standard output, 2 for standard error), as the CRT's _write does.
#ifndef ZEDEDOZE_PLATFORM_FILEIO_H
#define ZEDEDOZE_PLATFORM_FILEIO_H

#include "win32types.h"

// Writes up to count bytes (at most 2^30 at a time: larger counts are the
// caller's to split) and returns how many were written, which may be fewer.
// -1 on failure with errno set: EINTR when a signal came before anything was
// written (try again), EBADF, EPIPE, ENOSPC and the like otherwise. On POSIX
// the call is the write entry of systemcalls.h.
long WriteFileDescriptor(int fd, const void* bytes, SIZE_T count);

#endif
