// isync.h - a mutex, a sleep call and counters changed under a lock.
//
// IThreadMutex is an error-checking mutex: a thread that locks a mutex it
// already holds, or unlocks one it does not hold, gets IMUTEX_ERROR back
// instead of a deadlock. Statuses are those of the threading library,
// passed through unchanged.
//
// A thread that ends while holding the mutex leaves it held for good. Its
// holder identity is a number never given to another thread, so no later
// thread passes for it: in every other thread lock waits for ever, tryLock
// gives IMUTEX_BUSY and unlock IMUTEX_ERROR. Unlike the platform's mutex
// handles (WAIT_ABANDONED), the lock is not handed to the next waiter: the
// data it guards may be half changed, there is no status to say so, and
// noticing a dead holder would cost the system's robust-mutex bookkeeping
// at every lock and unlock.
//
//   IThreadMutex mutex;
//   if (mutex.lock() == IThreadMutex::IMUTEX_SUCCESS) {
//       ++shared;
//       mutex.unlock();
//   }
//   int next = IInterlockedIncrement(&counter); // the value after the change
//   ISleep(250, IMILLISECONDS);
#ifndef ZEDEDOZE_ISYNC_H
#define ZEDEDOZE_ISYNC_H

#include "iframe.h"

class TYKThreadMutex;
class ICondition;

// An error-checking mutex; not copyable (see the file comment for what a
// holder that ends leaves behind).
class ZEDEDOZE_EXPORT IThreadMutex {
public:
    // What the mutex operations give back.
    enum EThreadMutexStatus {
        IMUTEX_SUCCESS = 0, // done
        IMUTEX_BUSY = 1,    // tryLock: another thread holds the mutex
        IMUTEX_TIMEOUT = 2, // not produced by the mutex itself
        IMUTEX_ERROR = 3    // misuse (relock by the holder, unlock by a non-holder), or no mutex was made
    };

    // Creates the mutex, unlocked. A failed creation is asserted (unit
    // isync); every operation of such an object gives IMUTEX_ERROR.
    IThreadMutex();
    // A mutex may be destroyed held or free, but never while a thread waits
    // in lock or a condition built on it is still used.
    ~IThreadMutex();
    IThreadMutex(const IThreadMutex&) = delete;
    IThreadMutex& operator=(const IThreadMutex&) = delete;

    // Waits until the mutex is free and takes it. IMUTEX_ERROR, at once, when
    // the calling thread holds it already.
    EThreadMutexStatus lock();
    // Takes the mutex if it is free: IMUTEX_BUSY when another thread holds
    // it, IMUTEX_ERROR when the calling thread does.
    EThreadMutexStatus tryLock();
    // Releases the mutex: IMUTEX_ERROR, changing nothing, when the calling
    // thread does not hold it.
    EThreadMutexStatus unlock();

private:
    friend class ICondition;
    TYKThreadMutex* m_pMutex; // owned; null only when creation failed
};

// Holds an IThreadMutex for a scope: locks it at construction and, when that
// lock succeeded, unlocks it at destruction (also when the scope is left by
// an exception of kit code).
//
//   IThreadMutex mutex;
//   {
//       IThreadMutexLock lock(mutex);
//       if (lock.isLocked()) ++shared;
//   }                                       // unlocked here
//
// A failed lock (IMUTEX_ERROR: the thread holds the mutex already, or the
// mutex was not made) leaves it alone; getStatus tells why.
class IThreadMutexLock {
public:
    // Locks mutex; isLocked and getStatus tell whether that succeeded.
    explicit IThreadMutexLock(IThreadMutex& mutex) : m_rMutex(mutex), m_eStatus(mutex.lock()) {}
    ~IThreadMutexLock()
    {
        if (m_eStatus == IThreadMutex::IMUTEX_SUCCESS)
            m_rMutex.unlock();
    }
    IThreadMutexLock(const IThreadMutexLock&) = delete;
    IThreadMutexLock& operator=(const IThreadMutexLock&) = delete;

    // Whether the lock was taken (and so is released by the destructor).
    bool isLocked() const { return m_eStatus == IThreadMutex::IMUTEX_SUCCESS; }
    // The status of the lock() call.
    IThreadMutex::EThreadMutexStatus getStatus() const { return m_eStatus; }

private:
    IThreadMutex& m_rMutex;                      // the mutex held, not owned
    IThreadMutex::EThreadMutexStatus m_eStatus;  // what lock() gave
};

// Unit of ISleep.
enum EGranularity { IMILLISECONDS = 0, ISECONDS = 1 };

// Suspends the calling thread for count milliseconds (IMILLISECONDS) or
// seconds (ISECONDS and any other unit value), the whole time even when a
// signal interrupts it. A count of 0 or less returns at once. count × 1000
// must fit an unsigned 32-bit number.
ZEDEDOZE_EXPORT void ISleep(int count, EGranularity unit);

// Add 1 to (subtract 1 from) *value and return the new value, with 32-bit
// wrap-around. One process-wide lock serialises every call of both on every
// counter; plain reads and writes of the same integer are not guarded. A
// null value is asserted under "isync" and gives 0.
ZEDEDOZE_EXPORT int IInterlockedIncrement(int* value);
ZEDEDOZE_EXPORT int IInterlockedDecrement(int* value);

#endif
