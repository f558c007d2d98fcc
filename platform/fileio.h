// fileio.h - writing to an open file descriptor of the C run-time (1 for
// standard output, 2 for standard error), as the CRT's _write does.
#ifndef ZEDEDOZE_PLATFORM_FILEIO_H
#define ZEDEDOZE_PLATFORM_FILEIO_H

#include <cstdio>

#include "win32types.h"

// Writes up to count bytes (at most 2^30 at a time: larger counts are the
// caller's to split) and returns how many were written, which may be fewer.
// -1 on failure with errno set: EINTR when a signal came before anything was
// written (try again), EBADF, EPIPE, ENOSPC and the like otherwise. On POSIX
// the call is the write entry of systemcalls.h.
long WriteFileDescriptor(int fd, const void* bytes, SIZE_T count);

// TRUE when fd is open on a terminal (a console on Windows), as the CRT's
// _isatty tells; FALSE for files, pipes and descriptors that are not open.
BOOL IsFileDescriptorTerminal(int fd);

// Opens the file named in UTF-8 as fopen does (mode "rb" and the like), on
// Windows through its UTF-16 name, so that every name opens whatever the
// system's narrow code page. Null with errno set on failure (EILSEQ for a
// name that is not UTF-8).
std::FILE* OpenFileUtf8(const char* path, const char* mode);

#endif
