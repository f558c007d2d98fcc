// lightlock.h - light locks: a Win32 critical section's record and calls,
// for locks held over short code that cannot end the thread.
//
// A light lock is a record, not a handle: it lives where its user keeps it,
// and taking and releasing it are inline, a few instructions beside the
// system's own lock calls. It keeps the promises of a mutex handle
// (mutex.h) but one: the owner may take it again (each enter matched by one
// leave), only the owner may leave it, and a lock whose initialisation
// failed refuses every enter. A lock left held by a thread that ended is
// not recovered: later enters block.
//
//   LIGHT_LOCK lock;
//   if (InitializeLightLock(&lock)) {
//       if (EnterLightLock(&lock)) {
//           ...
//           LeaveLightLock(&lock);
//       }
//       DeleteLightLock(&lock);
//   }
//
// The record differs by system (posix/lightlockinline.h,
// win32/lightlockinline.h); only these calls touch its fields.
#ifndef ZEDEDOZE_PLATFORM_LIGHTLOCK_H
#define ZEDEDOZE_PLATFORM_LIGHTLOCK_H

#include "win32types.h"

struct LIGHT_LOCK;

// Makes lock ready. On Windows FALSE with ERROR_NOT_ENOUGH_MEMORY when the
// system could not make its critical section (a test makes that happen
// through the InitializeCriticalSectionAndSpinCount entry of systemcalls.h);
// the lock then refuses every enter and leave, and DeleteLightLock ignores
// it. Elsewhere the lock is a word in memory and this cannot fail.
BOOL InitializeLightLock(LIGHT_LOCK* lock);
// Frees what InitializeLightLock made; the lock must not be held.
void DeleteLightLock(LIGHT_LOCK* lock);

// Takes the lock, waiting without limit. FALSE with ERROR_INVALID_HANDLE for a lock that is not
// ready.
inline BOOL EnterLightLock(LIGHT_LOCK* lock);
// Releases one hold of the calling thread. FALSE with ERROR_NOT_OWNER when
// the caller does not hold the lock (also when it is not ready).
inline BOOL LeaveLightLock(LIGHT_LOCK* lock);

#if defined(_WIN32)
#include "win32/lightlockinline.h"
#else
#include "posix/lightlockinline.h"
#endif

#endif
