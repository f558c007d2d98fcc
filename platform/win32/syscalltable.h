// win32/syscalltable.h - the Windows entries of the replaceable system call
// table (see systemcalls.h), and the typed accessors the win32/*.inc files
// call them by.
//
// X(name, type): the system function zdz::w32::name (win32api.h) of the
// given type. An entry holds null while the system's own function is in
// use, so the table needs no constructor.
#ifndef ZEDEDOZE_PLATFORM_WIN32_SYSCALLTABLE_H
#define ZEDEDOZE_PLATFORM_WIN32_SYSCALLTABLE_H

#include "systemcalls.h"
#include "win32/win32api.h"

#define ZDZ_SYSTEM_CALLS(X)                                                              \
    X(LoadLibraryA, void*(ZDZ_WINAPI*)(const char*))                                     \
    X(LoadLibraryW, void*(ZDZ_WINAPI*)(const wchar_t*))                                  \
    X(GetProcAddress, zdz::w32::Proc(ZDZ_WINAPI*)(void*, const char*))                   \
    X(FreeLibrary, BOOL(ZDZ_WINAPI*)(void*))                                             \
    X(_beginthreadex, std::uintptr_t(__cdecl*)(void*, unsigned int, unsigned int(ZDZ_WINAPI*)(void*), \
                                               void*, unsigned int, unsigned int*))       \
    X(CreateMutexA, HANDLE(ZDZ_WINAPI*)(void*, BOOL, const char*))                       \
    X(InitializeCriticalSectionAndSpinCount, BOOL(ZDZ_WINAPI*)(zdz::w32::CriticalSection*, DWORD)) \
    X(TlsAlloc, DWORD(ZDZ_WINAPI*)())                                                    \
    X(Sleep, void(ZDZ_WINAPI*)(DWORD))                                                   \
    X(_write, int(__cdecl*)(int, const void*, unsigned int))

// The system's own function of an entry.
#define ZDZ_SYSCALL_SYSTEM_FUNCTION(name) (&::zdz::w32::name)

#include "syscallaccess.h"

#endif
