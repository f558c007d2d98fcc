// handle.h - the calls every kind of handle takes: waiting on it and closing
// it. The kinds are mutexes (mutex.h) and threads (thread.h).
#ifndef ZEDEDOZE_PLATFORM_HANDLE_H
#define ZEDEDOZE_PLATFORM_HANDLE_H

#include "win32types.h"

// Waits up to milliseconds (INFINITE: without limit; 0: a single look) for
// the object. A mutex is taken: WAIT_OBJECT_0, or WAIT_ABANDONED when taken
// from an owner thread that ended without releasing it. A thread is waited
// for until it has ended: WAIT_OBJECT_0 then, and at once on every later
// wait. WAIT_TIMEOUT when the time ran out; WAIT_FAILED with
// ERROR_INVALID_HANDLE for a null handle or one of no known kind.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Closes the handle. A mutex is freed (it must not be closed while another
// thread waits on it); a thread goes on running, and its resources are
// freed by the system when it ends. FALSE with ERROR_INVALID_HANDLE for a
// null handle or one of no known kind. A closed handle must not be used
// again.
BOOL CloseHandle(HANDLE handle);

#endif
