// posix/lightlockinline.h - the inline part of lightlock.h on POSIX systems:
// a light lock is a futex word and its owner's record.
//
// The word is 0 when free, 1 when held and 2 when held with threads that may
// sleep on it (waitaddr.h). Taking a free lock is one compare-and-swap and
// leaving one without sleepers one exchange, both inline; only a lock that
// is taken goes out of line to sleep. While the process has a single thread
// both are plain stores, as the C library's own locks do: no other thread
// can race, and creating the second thread orders everything before it.
// The owner and its count of holds, kept beside the word, serve re-entry
// and refuse a leave by any other thread.
// The word needs nothing from the system, so making the lock cannot fail.
#ifndef ZEDEDOZE_PLATFORM_POSIX_LIGHTLOCKINLINE_H
#define ZEDEDOZE_PLATFORM_POSIX_LIGHTLOCKINLINE_H

#include <limits.h>

#include <atomic>
#include <cstdint>

#include "thread.h"

struct LIGHT_LOCK {
    std::atomic<std::uint32_t> m_nWord;   // 0 free, 1 held, 2 held with possible sleepers
    std::atomic<std::uintptr_t> m_nOwner; // the holding thread's number, 0 when free; read by any thread
    unsigned int m_nHolds;                // the owner's holds; only the owner touches it
};

namespace zdz::platform {

// The calling thread's number, 0 until it first enters a light lock: a
// number never reused, where pthread_self() values are reused as soon as a
// thread is joined.
extern constinit thread_local std::uintptr_t t_nLightLockThread ZDZ_PLATFORM_FAST_TLS;
std::uintptr_t assignLightLockThread();
// Sleeps until the taken lock is handed to this thread.
void waitForLightLock(LIGHT_LOCK* lock);
// Wakes one thread sleeping on the lock just left.
void wakeLightLockWaiter(LIGHT_LOCK* lock);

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
    // Sleeps at once when another thread holds it: with the short holds of
    // these locks, a spin first costs more than it saves.
    std::uint32_t free = 0;
    if (IsProcessSingleThreaded() && lock->m_nWord.load(std::memory_order_relaxed) == 0)
        lock->m_nWord.store(1, std::memory_order_relaxed);
    else if (!lock->m_nWord.compare_exchange_strong(free, 1, std::memory_order_acquire, std::memory_order_relaxed))
        zdz::platform::waitForLightLock(lock);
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
    if (IsProcessSingleThreaded())
        lock->m_nWord.store(0, std::memory_order_relaxed); // nobody can sleep on it
    else if (lock->m_nWord.exchange(0, std::memory_order_release) == 2)
        zdz::platform::wakeLightLockWaiter(lock);
    return TRUE;
}

#endif
