// tyksync.h - the threading library's statuses, time values, mutex and condition.
//
// TYKThreadMutex is error-checking: a relock by its owner or an unlock by a
// thread that does not hold it is refused with TYK_SYNC_ERROR instead of
// deadlocking. Its uncontended paths are inline (one atomic exchange each
// way, plain stores while the process has a single thread, as the C
// library's own mutexes do); waiting sleeps on the lock word.
#ifndef ZEDEDOZE_TYK_TYKSYNC_H
#define ZEDEDOZE_TYK_TYKSYNC_H

#include <atomic>
#include <cstdint>

#include "thread.h"

#define TYK_SINGLE_THREADED() IsProcessSingleThreaded()

enum TYKSyncStatus {
    TYK_SYNC_SUCCESS = 0,
    TYK_SYNC_BUSY = 1,    // tryacquire: another thread holds the mutex
    TYK_SYNC_TIMEOUT = 2, // a timed wait ended without a signal
    TYK_SYNC_ERROR = 3    // misuse: relock by the owner, release by a non-owner, ...
};

// Whole seconds and microseconds. Used both as an interval and as a point on
// the getTimeOfDay clock, depending on the operation.
class TYKTimeValue {
public:
    TYKTimeValue() : m_nSec(0), m_nUsec(0) {}
    TYKTimeValue(std::uint32_t sec, std::uint32_t usec) : m_nSec(sec), m_nUsec(usec) {}

    std::uint32_t sec() const { return m_nSec; }
    std::uint32_t usec() const { return m_nUsec; }

    // Normalises the microseconds into seconds; a sum beyond the range of
    // the seconds saturates, so a far deadline never wraps into the past.
    TYKTimeValue& operator+=(const TYKTimeValue& other);

    // Total microseconds, normalised.
    std::uint64_t toMicroseconds() const
    {
        return (std::uint64_t)m_nSec * 1000000u + m_nUsec;
    }

private:
    std::uint32_t m_nSec;  // whole seconds
    std::uint32_t m_nUsec; // microseconds, may exceed a million until normalised
};

bool operator<(const TYKTimeValue& a, const TYKTimeValue& b);

class TYKOS {
public:
    // The wall clock, seconds and microseconds since 1970-01-01 UTC.
    static TYKTimeValue getTimeOfDay();
};

namespace tyk {

// Identity of the calling thread for the mutex's owner check: a number from
// a 64-bit counter, handed out at the thread's first lock, never 0 and never
// reused within the process's life. A thread that ends holding a mutex thus
// leaves it held by nobody living: no later thread can pass for its holder.
// (The thread pointer or the system's thread id would be cheaper but are
// handed to the next new thread.)
#if defined(__GNUC__) && !defined(_WIN32) // Windows keeps its TLS elsewhere
#define TYK_FAST_TLS __attribute__((tls_model("initial-exec")))
#else
#define TYK_FAST_TLS
#endif
extern constinit thread_local std::uint64_t t_nMutexThread TYK_FAST_TLS; // 0 until assigned
std::uint64_t assignMutexThread();
inline std::uint64_t currentThreadId()
{
    const std::uint64_t number = t_nMutexThread;
    return number != 0 ? number : assignMutexThread();
}

// Sleeps while *word == expected, up to timeoutUs microseconds (a negative
// value waits without limit; the platform counts whole milliseconds, rounded
// up). May return spuriously; returns false only when the time ran out.
bool waitOnWord(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::int64_t timeoutUs);
// Wakes one sleeper on word (count 1) or all of them (any other count).
void wakeWord(std::atomic<std::uint32_t>& word, int count);

} // namespace tyk

// Cache lines of its own: the facade always puts the mutex on the heap,
// where its caller cannot keep other hot data away from the lock word.
class alignas(64) TYKThreadMutex {
public:
    TYKThreadMutex() = default;
    TYKThreadMutex(const TYKThreadMutex&) = delete;
    TYKThreadMutex& operator=(const TYKThreadMutex&) = delete;

    // The fast paths need no stack frame: everything else (a thread's first
    // lock, a relock by the owner, a taken mutex) is a tail call out of line.
    TYKSyncStatus acquire()
    {
        const std::uint64_t self = tyk::t_nMutexThread;
        if (self != 0) [[likely]] {
            // No other thread can race while the process has one; creating
            // the second thread orders everything done before it.
            if (TYK_SINGLE_THREADED()) {
                if (m_nState.load(std::memory_order_relaxed) == kFree) {
                    m_nState.store(kLocked, std::memory_order_relaxed);
                    m_nOwner.store(self, std::memory_order_relaxed);
                    return TYK_SYNC_SUCCESS;
                }
            } else if (takeFree()) {
                m_nOwner.store(self, std::memory_order_relaxed);
                return TYK_SYNC_SUCCESS;
            }
        }
        return acquireSlow();
    }

    TYKSyncStatus tryacquire()
    {
        const std::uint64_t self = tyk::currentThreadId();
        if (!takeFree())
            return m_nOwner.load(std::memory_order_relaxed) == self ? TYK_SYNC_ERROR : TYK_SYNC_BUSY;
        m_nOwner.store(self, std::memory_order_relaxed);
        return TYK_SYNC_SUCCESS;
    }

    TYKSyncStatus release()
    {
        // A thread without a number has never held a mutex.
        const std::uint64_t self = tyk::t_nMutexThread;
        if (self == 0 || m_nOwner.load(std::memory_order_relaxed) != self)
            return TYK_SYNC_ERROR;
        m_nOwner.store(0, std::memory_order_relaxed);
        if (TYK_SINGLE_THREADED()) {
            m_nState.store(kFree, std::memory_order_relaxed); // nobody can be asleep on it
            return TYK_SYNC_SUCCESS;
        }
        if (m_nState.exchange(kFree, std::memory_order_release) == kContended)
            return wakeOne();
        return TYK_SYNC_SUCCESS;
    }

    bool isHeldBySelf() const
    {
        const std::uint64_t self = tyk::t_nMutexThread;
        return self != 0 && m_nOwner.load(std::memory_order_relaxed) == self;
    }

private:
    enum : std::uint32_t { kFree = 0, kLocked = 1, kContended = 2 };

    bool takeFree()
    {
        std::uint32_t expected = kFree;
        return m_nState.compare_exchange_strong(expected, kLocked, std::memory_order_acquire,
                                                std::memory_order_relaxed);
    }
    TYKSyncStatus acquireSlow();
    void acquireContended();
    TYKSyncStatus wakeOne(); // after a release that found sleepers; gives success

    std::atomic<std::uint32_t> m_nState{kFree}; // kFree, kLocked or kContended (sleepers may wait)
    // currentThreadId() of the holder, 0 when free. On a line of its own:
    // waiters that retry the lock word do not pull the holder's owner
    // bookkeeping away from it (measured: with more threads than cores a
    // shared line cost a tenth of the throughput).
    alignas(64) std::atomic<std::uint64_t> m_nOwner{0};
};

// A condition bound to one TYKThreadMutex, which the waiter must hold.
// Waits may end without a signal, as with POSIX conditions.
class TYKCondition {
public:
    explicit TYKCondition(TYKThreadMutex& mutex) : m_rMutex(mutex) {}
    TYKCondition(const TYKCondition&) = delete;
    TYKCondition& operator=(const TYKCondition&) = delete;

    // interval null: waits without limit. Otherwise waits at most that long
    // and gives TYK_SYNC_TIMEOUT when it passed without a signal. A caller
    // that does not hold the mutex gets TYK_SYNC_ERROR at once.
    TYKSyncStatus wait(const TYKTimeValue* interval = nullptr);
    void signal();
    void broadcast();

private:
    TYKThreadMutex& m_rMutex;                // the mutex waiters hold
    std::atomic<std::uint32_t> m_nSequence{0}; // bumped by every signal and broadcast
    std::atomic<std::uint32_t> m_nWaiters{0};  // threads inside wait, so idle signals skip the kernel
};

#endif
