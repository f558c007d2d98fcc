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

#include "win32types.h"

// A new mutex, owned by the calling thread when initialOwner is TRUE. Named
// (cross-process) mutexes are not supported: a non-null name gives null with
// ERROR_NOT_SUPPORTED. Null with ERROR_NOT_ENOUGH_MEMORY when no mutex can be
// made. attributes is ignored.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);

// Waits up to milliseconds (INFINITE: without limit; 0: a single try) for the
// mutex and takes it. WAIT_OBJECT_0 when taken, WAIT_ABANDONED when taken from
// an owner thread that ended without releasing it, WAIT_TIMEOUT when the time
// ran out, WAIT_FAILED (ERROR_INVALID_HANDLE) for a null handle or one that is
// not a mutex.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Releases one hold of the calling thread. FALSE with ERROR_NOT_OWNER when the
// caller does not own the mutex, ERROR_INVALID_HANDLE for a bad handle.
BOOL ReleaseMutex(HANDLE handle);

// Closes the handle and frees the mutex. FALSE with ERROR_INVALID_HANDLE for a
// null handle or one that is not a mutex. A closed handle must not be used
// again, and a mutex must not be closed while another thread waits on it.
BOOL CloseHandle(HANDLE handle);

// Test builds: the next count calls of CreateMutexA fail as when no memory is
// left, so callers' handling of a failed creation can be exercised.
void platformFailMutexCreations(unsigned int count);

#endif
