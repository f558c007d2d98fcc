// tyksync.cpp - time values, the wall clock, and the waiting paths of the
// mutex and the condition.
#include "tyk/tyksync.h"

#include <chrono>
#include <limits>

#include "waitaddr.h"

TYKTimeValue& TYKTimeValue::operator+=(const TYKTimeValue& other)
{
    const std::uint64_t usec = (std::uint64_t)m_nUsec + other.m_nUsec;
    const std::uint64_t sec = (std::uint64_t)m_nSec + other.m_nSec + usec / 1000000u;
    const std::uint64_t maxSec = std::numeric_limits<std::uint32_t>::max();
    if (sec > maxSec) {
        m_nSec = (std::uint32_t)maxSec;
        m_nUsec = 999999u;
    } else {
        m_nSec = (std::uint32_t)sec;
        m_nUsec = (std::uint32_t)(usec % 1000000u);
    }
    return *this;
}

bool operator<(const TYKTimeValue& a, const TYKTimeValue& b)
{
    return a.toMicroseconds() < b.toMicroseconds();
}

TYKTimeValue TYKOS::getTimeOfDay()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    if (us <= 0)
        return TYKTimeValue();
    return TYKTimeValue((std::uint32_t)(us / 1000000), (std::uint32_t)(us % 1000000));
}

namespace tyk {

constinit thread_local std::uint64_t t_nMutexThread TYK_FAST_TLS = 0;

std::uint64_t assignMutexThread()
{
    static constinit std::atomic<std::uint64_t> s_nLast{0};
    t_nMutexThread = s_nLast.fetch_add(1, std::memory_order_relaxed) + 1;
    return t_nMutexThread;
}

bool waitOnWord(std::atomic<std::uint32_t>& word, std::uint32_t expected, std::int64_t timeoutUs)
{
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t),
                  "the system waits on the atomic's own word");
    DWORD milliseconds = INFINITE;
    if (timeoutUs >= 0) {
        // Rounded up: a wait never ends before its time. The longest finite
        // wait is one below INFINITE.
        const std::int64_t ms = (timeoutUs + 999) / 1000;
        milliseconds = ms >= (std::int64_t)INFINITE ? INFINITE - 1 : (DWORD)ms;
    }
    if (WaitOnAddress(&word, &expected, sizeof expected, milliseconds))
        return true;
    return GetLastError() != ERROR_TIMEOUT;
}

void wakeWord(std::atomic<std::uint32_t>& word, int count)
{
    if (count == 1)
        WakeByAddressSingle(&word);
    else
        WakeByAddressAll(&word);
}

} // namespace tyk

TYKSyncStatus TYKThreadMutex::acquireSlow()
{
    // Here when the calling thread had no number yet, or when the fast path
    // found the mutex taken: the word is read before another exchange is
    // tried on a line that is likely contended.
    const std::uint64_t self = tyk::currentThreadId();
    if (m_nState.load(std::memory_order_relaxed) == kFree) {
        if (TYK_SINGLE_THREADED()) {
            m_nState.store(kLocked, std::memory_order_relaxed);
            m_nOwner.store(self, std::memory_order_relaxed);
            return TYK_SYNC_SUCCESS;
        }
        if (takeFree()) {
            m_nOwner.store(self, std::memory_order_relaxed);
            return TYK_SYNC_SUCCESS;
        }
    }
    // Only this thread ever stores its own id, so a relaxed read is exact.
    // It is read only once the lock is found taken: the fast path leaves the
    // owner's line to the holder.
    if (m_nOwner.load(std::memory_order_relaxed) == self)
        return TYK_SYNC_ERROR;
    acquireContended();
    m_nOwner.store(self, std::memory_order_relaxed);
    return TYK_SYNC_SUCCESS;
}

TYKSyncStatus TYKThreadMutex::wakeOne()
{
    tyk::wakeWord(m_nState, 1);
    return TYK_SYNC_SUCCESS;
}

void TYKThreadMutex::acquireContended()
{
    // No spinning: measured here, spinning waiters only slow the holder down
    // by pulling its cache line away. Once anyone sleeps the word stays
    // kContended, so the releasing thread knows to wake one.
    if (m_nState.load(std::memory_order_relaxed) == kContended)
        tyk::waitOnWord(m_nState, kContended, -1);
    while (m_nState.exchange(kContended, std::memory_order_acquire) != kFree)
        tyk::waitOnWord(m_nState, kContended, -1);
}

TYKSyncStatus TYKCondition::wait(const TYKTimeValue* interval)
{
    if (!m_rMutex.isHeldBySelf())
        return TYK_SYNC_ERROR;

    using Clock = std::chrono::steady_clock;
    // Far intervals are clamped to about a century, well beyond any real wait.
    const std::int64_t maxUs = (std::int64_t)100 * 365 * 24 * 3600 * 1000000;
    std::int64_t timeoutUs = -1;
    if (interval) {
        const std::uint64_t us = interval->toMicroseconds();
        timeoutUs = us > (std::uint64_t)maxUs ? maxUs : (std::int64_t)us;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::microseconds(timeoutUs < 0 ? 0 : timeoutUs);

    // The sequence is read under the mutex: a signal sent after the mutex is
    // released changes it, and the kernel then refuses to put us to sleep.
    // Waiters are counted before the sequence is read and signals bump the
    // sequence before reading the count (both sequentially consistent), so a
    // signal that sees no waiter has changed the sequence this wait reads.
    m_nWaiters.fetch_add(1);
    const std::uint32_t sequence = m_nSequence.load();
    m_rMutex.release();

    TYKSyncStatus status = TYK_SYNC_SUCCESS;
    for (;;) {
        std::int64_t leftUs = -1;
        if (timeoutUs >= 0) {
            leftUs = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
            if (leftUs <= 0) {
                status = TYK_SYNC_TIMEOUT;
                break;
            }
        }
        if (!tyk::waitOnWord(m_nSequence, sequence, leftUs)) {
            status = TYK_SYNC_TIMEOUT;
            break;
        }
        // Every signal and broadcast changes the sequence: a wake-up that
        // leaves it unchanged (a signal handler ran) is not one.
        if (m_nSequence.load(std::memory_order_relaxed) != sequence)
            break;
    }

    m_nWaiters.fetch_sub(1);
    m_rMutex.acquire();
    return status;
}

void TYKCondition::signal()
{
    m_nSequence.fetch_add(1);
    if (m_nWaiters.load() != 0)
        tyk::wakeWord(m_nSequence, 1);
}

void TYKCondition::broadcast()
{
    m_nSequence.fetch_add(1);
    if (m_nWaiters.load() != 0)
        tyk::wakeWord(m_nSequence, -1);
}
