// posix/lightlockinline.h - the inline part of lightlock.h on POSIX systems:
// a light lock is a plain pthread mutex and its owner's record.
//
// The mutex is not recursive: the owner and its count of holds, kept beside
// it, serve re-entry and refuse a leave by any other thread before it
// reaches the system, so the system's lock and unlock are the only calls on
// the common path.
#ifndef ZEDEDOZE_PLATFORM_POSIX_LIGHTLOCKINLINE_H
#define ZEDEDOZE_PLATFORM_POSIX_LIGHTLOCKINLINE_H

#include <limits.h>
#include <pthread.h>

#include <atomic>
#include <cstdint>

struct LIGHT_LOCK {
    pthread_mutex_t m_mutex;              // valid only while m_bReady
    std::atomic<std::uintptr_t> m_nOwner; // the holding thread's number, 0 when free; read by any thread
    unsigned int m_nHolds;                // the owner's holds; only the owner touches it
    bool m_bReady;                        // whether InitializeLightLock made m_mutex
};

namespace zdz::platform {

// The calling thread's number, 0 until it first enters a light lock: a
// number never reused, where pthread_self() values are reused as soon as a
// thread is joined.
extern constinit thread_local std::uintptr_t t_nLightLockThread ZDZ_PLATFORM_FAST_TLS;
std::uintptr_t assignLightLockThread();

inline std::uintptr_t lightLockThread()
{
    const std::uintptr_t self = t_nLightLockThread;
    return self != 0 ? self : assignLightLockThread();
}

} // namespace zdz::platform

inline BOOL EnterLightLock(LIGHT_LOCK* lock)
{
    const std::uintptr_t self = zdz::platform::lightLockThread();
    // Only this thread can have stored its own number, so this test needs
    // no lock.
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
    // Sleeps at once when another thread holds it: with the short holds of
    // these locks, a spin first costs more than it saves.
    if (pthread_mutex_lock(&lock->m_mutex) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    lock->m_nOwner.store(self, std::memory_order_relaxed);
    lock->m_nHolds = 1;
    return TRUE;
}

inline BOOL LeaveLightLock(LIGHT_LOCK* lock)
{
    // A thread without a number has never held a light lock.
    const std::uintptr_t self = zdz::platform::t_nLightLockThread;
    if (self == 0 || lock->m_nOwner.load(std::memory_order_relaxed) != self) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--lock->m_nHolds != 0)
        return TRUE;
    lock->m_nOwner.store(0, std::memory_order_relaxed);
    pthread_mutex_unlock(&lock->m_mutex);
    return TRUE;
}

#endif
