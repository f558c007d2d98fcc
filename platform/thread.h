// thread.h - threads of the host system with the Win32 calls' shape.
//
//   HANDLE thread = CreateThread(nullptr, 0, &work, &job, 0);
//   if (thread) {
//       WaitForSingleObject(thread, INFINITE); // until work has ended
//       LPVOID result = nullptr;
//       GetExitCodeThread(thread, &result);
//       CloseHandle(thread);
//   }
//
// One difference from Win32: a thread's exit value is pointer-sized (the
// start routine's result, or what it gave ExitThread), not a 32-bit code.
#ifndef ZEDEDOZE_PLATFORM_THREAD_H
#define ZEDEDOZE_PLATFORM_THREAD_H

#include "handle.h"
#include "win32types.h"

typedef LPVOID (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

// Starts start(parameter) in a new thread. stackSize 0 takes the system's
// default; flags must be 0 (ERROR_NOT_SUPPORTED otherwise). Null with
// ERROR_NOT_ENOUGH_MEMORY when the system cannot start a thread (a test
// makes that happen through the pthread_create entry of systemcalls.h), and with
// ERROR_INVALID_PARAMETER for a null start. attributes is ignored. The
// handle is waited for with WaitForSingleObject and closed with CloseHandle;
// closing it before the thread ended lets the thread run on, its resources
// freed once it has ended (on POSIX systems, by a later CreateThread, or at
// the process's end if it ends by then or within a tenth of a second after,
// as its stack may be one the platform keeps for the next threads). Several
// threads may wait on one thread handle; a
// wait with a time limit that comes while another waits without one may
// last past its limit. A thread handle must not be waited on and closed at
// once.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags);

// The thread's exit value once it has ended; (LPVOID)STILL_ACTIVE while it
// runs (as on Win32, a value a thread should not exit with). FALSE with
// ERROR_INVALID_HANDLE for a handle that is not a thread's.
BOOL GetExitCodeThread(HANDLE thread, LPVOID* exitValue);

// Ends the calling thread with exitValue. The calling thread's stack is
// unwound: the destructors of its objects run, as when a C++ exception
// passes through (so code that catches everything must rethrow).
[[noreturn]] void ExitThread(LPVOID exitValue);

// The calling thread's system identifier: unique among the live threads of
// the process, and reused by the system once a thread has ended.
DWORD GetCurrentThreadId();

// True while the process has never had a second thread: no other thread can
// race, so locks may use plain stores (as the C library's own do). Cheap
// enough for a lock's fast path.
inline bool IsProcessSingleThreaded();

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(threadinline.h)

#endif
