// win32/win32api.h - the system's own Win32 and C run-time calls that the
// platform layer's win32/*.inc files make, declared in zdz::w32.
//
// The platform headers give the rest of the library Win32-named calls of
// its own (with the same names, types and results on every system), so
// <windows.h> cannot be seen beside them: its types and macros would clash,
// and its macros would rename the library's own members. The few system
// calls used are declared here instead, with the system's calling
// convention; they are always called qualified (w32::CreateMutexA), as an
// unqualified name means the library's own call. Only files under
// platform/win32 include this header; through win32/tlsinline.h (the inline
// part of tls.h) its declarations reach the units that use tls.h, and through
// win32/lightlockinline.h those that use lightlock.h.
#ifndef ZEDEDOZE_PLATFORM_WIN32_WIN32API_H
#define ZEDEDOZE_PLATFORM_WIN32_WIN32API_H

#include <cstddef>
#include <cstdint>

#include "win32types.h"

#define ZDZ_WINAPI __stdcall
#define ZDZ_WINIMPORT __declspec(dllimport)

namespace zdz::w32 {

// The system's BOOL, DWORD and LONG are 32 bits as the library's are, and a
// handle is one pointer: the library's types are passed as they are.
extern "C" {

// Errors.
ZDZ_WINIMPORT DWORD ZDZ_WINAPI GetLastError();

// Handles, mutexes, threads.
ZDZ_WINIMPORT BOOL ZDZ_WINAPI CloseHandle(HANDLE handle);
ZDZ_WINIMPORT HANDLE ZDZ_WINAPI CreateMutexA(void* attributes, BOOL initialOwner, const char* name);
ZDZ_WINIMPORT BOOL ZDZ_WINAPI ReleaseMutex(HANDLE mutex);
ZDZ_WINIMPORT DWORD ZDZ_WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);
ZDZ_WINIMPORT DWORD ZDZ_WINAPI GetCurrentThreadId();
[[noreturn]] ZDZ_WINIMPORT void ZDZ_WINAPI ExitThread(DWORD exitCode);
ZDZ_WINIMPORT void ZDZ_WINAPI Sleep(DWORD milliseconds);
ZDZ_WINIMPORT BOOL ZDZ_WINAPI SwitchToThread();

// Critical sections: the system's record, as <windows.h> lays it out.
struct CriticalSection {
    void* debugInfo;
    LONG lockCount;
    LONG recursionCount;
    HANDLE owningThread;
    HANDLE lockSemaphore;
    std::uintptr_t spinCount;
};
ZDZ_WINIMPORT BOOL ZDZ_WINAPI InitializeCriticalSectionAndSpinCount(CriticalSection* section, DWORD spinCount);
ZDZ_WINIMPORT void ZDZ_WINAPI EnterCriticalSection(CriticalSection* section);
ZDZ_WINIMPORT void ZDZ_WINAPI LeaveCriticalSection(CriticalSection* section);
ZDZ_WINIMPORT void ZDZ_WINAPI DeleteCriticalSection(CriticalSection* section);

// Waiting on an address (Windows 8 and later; synchronization.lib).
ZDZ_WINIMPORT BOOL ZDZ_WINAPI WaitOnAddress(volatile void* address, void* compareAddress, SIZE_T addressSize,
                                            DWORD milliseconds);
ZDZ_WINIMPORT void ZDZ_WINAPI WakeByAddressSingle(void* address);
ZDZ_WINIMPORT void ZDZ_WINAPI WakeByAddressAll(void* address);

// Thread-local storage.
ZDZ_WINIMPORT DWORD ZDZ_WINAPI TlsAlloc();
ZDZ_WINIMPORT void* ZDZ_WINAPI TlsGetValue(DWORD index);
ZDZ_WINIMPORT BOOL ZDZ_WINAPI TlsSetValue(DWORD index, void* value);
ZDZ_WINIMPORT BOOL ZDZ_WINAPI TlsFree(DWORD index);

// Modules.
typedef std::intptr_t(ZDZ_WINAPI* Proc)();
ZDZ_WINIMPORT void* ZDZ_WINAPI LoadLibraryA(const char* file);
ZDZ_WINIMPORT void* ZDZ_WINAPI LoadLibraryW(const wchar_t* file);
ZDZ_WINIMPORT Proc ZDZ_WINAPI GetProcAddress(void* module, const char* name);
ZDZ_WINIMPORT BOOL ZDZ_WINAPI FreeLibrary(void* module);
ZDZ_WINIMPORT BOOL ZDZ_WINAPI GetModuleHandleExA(DWORD flags, const char* name, void** module);
ZDZ_WINIMPORT DWORD ZDZ_WINAPI GetModuleFileNameA(void* module, char* buffer, DWORD size);
ZDZ_WINIMPORT unsigned int ZDZ_WINAPI SetErrorMode(unsigned int mode);

// The registry (advapi32).
ZDZ_WINIMPORT LONG ZDZ_WINAPI RegOpenKeyExA(void* key, const char* subKey, DWORD options, DWORD desired,
                                            void** result);
ZDZ_WINIMPORT LONG ZDZ_WINAPI RegQueryValueExA(void* key, const char* name, DWORD* reserved, DWORD* type,
                                               unsigned char* data, DWORD* size);
ZDZ_WINIMPORT LONG ZDZ_WINAPI RegCloseKey(void* key);

// The C run-time's threads and file descriptors (as <process.h> and <io.h>
// declare them).
ZDZ_WINIMPORT std::uintptr_t __cdecl _beginthreadex(void* security, unsigned int stackSize,
                                                    unsigned int(ZDZ_WINAPI* start)(void*), void* parameter,
                                                    unsigned int flags, unsigned int* threadId);
ZDZ_WINIMPORT int __cdecl _write(int fd, const void* bytes, unsigned int count);

} // extern "C"

} // namespace zdz::w32

#endif
