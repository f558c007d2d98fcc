// systemfile.h - the one place the platform layer picks its system: the
// units include their system's half as
//
//   #include ZDZ_SYSTEM_FILE(mutex.inc)
//
// which names win32/mutex.inc on Windows and posix/mutex.inc elsewhere.
#ifndef ZEDEDOZE_PLATFORM_SYSTEMFILE_H
#define ZEDEDOZE_PLATFORM_SYSTEMFILE_H

#define ZDZ_SYSTEM_FILE_TEXT(path) #path
#define ZDZ_SYSTEM_FILE_PATH(path) ZDZ_SYSTEM_FILE_TEXT(path)
#if defined(_WIN32)
#define ZDZ_SYSTEM_FILE(file) ZDZ_SYSTEM_FILE_PATH(win32/file)
#else
#define ZDZ_SYSTEM_FILE(file) ZDZ_SYSTEM_FILE_PATH(posix/file)
#endif

#endif
