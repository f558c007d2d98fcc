// mutex.h - Win32 mutex handles over the host system's threads.
//
// The semantics are Win32's: a mutex is owned by one thread at a time, the
// owner may take it again (each wait is matched by one release), only the
// owner may release it, and a mutex whose owner thread ended while holding it
// is handed to the next waiter with WAIT_ABANDONED.
//
//   HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
//   if (WaitForSingleObject(mutex, INFINITE) == WAIT_OBJECT_0) {
//       ...
//       ReleaseMutex(mutex);
//   }
//   CloseHandle(mutex);
#ifndef ZEDEDOZE_PLATFORM_MUTEX_H
#define ZEDEDOZE_PLATFORM_MUTEX_H

#include "handle.h"
#include "win32types.h"

// A new mutex, owned by the calling thread when initialOwner is TRUE. Named
// (cross-process) mutexes are not supported: a non-null name gives null with
// ERROR_NOT_SUPPORTED. Null with ERROR_NOT_ENOUGH_MEMORY when no mutex can be
// made (a test makes that happen through the pthread_mutex_init entry of
// systemcalls.h). attributes is ignored.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);

// A mutex as CreateMutexA makes it (one owner, re-entry by the owner, release
// by the owner only; waited for, released and closed alike) but not recovered
// when its owner ends while holding it: later waits may block. For locks
// held over short code that cannot end the thread; a wait and release cost
// about a third of a recoverable mutex's (no robust-list bookkeeping in the
// C library). Null with ERROR_NOT_ENOUGH_MEMORY as for CreateMutexA.
HANDLE CreateLightMutex();

// WaitForSingleObject takes the mutex and CloseHandle frees it (handle.h).

// Releases one hold of the calling thread. FALSE with ERROR_NOT_OWNER when the
// caller does not own the mutex, ERROR_INVALID_HANDLE for a bad handle.
BOOL ReleaseMutex(HANDLE handle);

#endif
