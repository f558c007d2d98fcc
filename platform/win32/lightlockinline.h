// win32/lightlockinline.h - the inline part of lightlock.h on Windows: a
// light lock is the system's critical section and its owner's record.
//
// The owner and its count of holds, kept beside the section, serve
// re-entry and refuse a leave by any other thread (which the system's
// section leaves undefined) before it reaches the system.
#ifndef ZEDEDOZE_PLATFORM_WIN32_LIGHTLOCKINLINE_H
#define ZEDEDOZE_PLATFORM_WIN32_LIGHTLOCKINLINE_H

#include <limits.h>

#include <atomic>

#include "win32/win32api.h"

struct LIGHT_LOCK {
    zdz::w32::CriticalSection m_section; // valid only while m_bReady
    std::atomic<DWORD> m_nOwner;         // the holding thread's id, 0 (no thread's) when free
    unsigned int m_nHolds;               // the owner's holds; only the owner touches it
    bool m_bReady;                       // whether InitializeLightLock made m_section
};

inline BOOL EnterLightLock(LIGHT_LOCK* lock)
{
    const DWORD self = zdz::w32::GetCurrentThreadId();
    // Only this thread can have stored its own id, so this test needs no
    // lock.
    if (lock->m_nOwner.load(std::memory_order_relaxed) == self) {
        if (lock->m_nHolds == UINT_MAX) {
            SetLastError(ERROR_INVALID_HANDLE); // the holds would overflow
            return FALSE;
        }
        ++lock->m_nHolds;
        return TRUE;
    }
    if (!lock->m_bReady) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    zdz::w32::EnterCriticalSection(&lock->m_section);
    lock->m_nOwner.store(self, std::memory_order_relaxed);
    lock->m_nHolds = 1;
    return TRUE;
}

inline BOOL LeaveLightLock(LIGHT_LOCK* lock)
{
    if (lock->m_nOwner.load(std::memory_order_relaxed) != zdz::w32::GetCurrentThreadId()) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--lock->m_nHolds != 0)
        return TRUE;
    lock->m_nOwner.store(0, std::memory_order_relaxed);
    zdz::w32::LeaveCriticalSection(&lock->m_section);
    return TRUE;
}

#endif
