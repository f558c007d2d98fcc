// icond_test.cpp - ICondition: errors, timed waits, signal and broadcast.
#include <zededoze/icond.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "assert_recorder.h"

namespace {

using Clock = std::chrono::steady_clock;

class ConditionTest : public testing::Test {
protected:
    AssertRecorder m_asserts;
    IThreadMutex m_mutex;
    // The condition is built on the mutex, so the mutex has to be declared before it.
    ICondition m_condition{m_mutex};
    bool m_bReady = false; // guarded by m_mutex
    int m_nWaiting = 0;    // guarded by m_mutex

    void TearDown() override { EXPECT_TRUE(m_asserts.none()); }

    // Waits, under the mutex, until n threads have announced they wait.
    void awaitWaiters(int n)
    {
        for (;;) {
            m_mutex.lock();
            // A waiter raises the count while it holds the mutex and gives the mutex up only
            // inside wait. Once this thread holds the mutex and sees the full count, all n waiters
            // are already waiting, and a signal sent afterwards cannot come too early.
            const bool all = m_nWaiting == n;
            m_mutex.unlock();
            if (all)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // A waiter's loop: generous timeout so a lost wake-up shows as TIMEOUT.
    ICondition::EConditionStatus waitUntilReady()
    {
        m_mutex.lock();
        ++m_nWaiting;
        // The flag is checked again after each wake-up, because a condition may wake without a
        // signal. The loop also ends on a timeout or an error, and that status is what the test
        // sees.
        ICondition::EConditionStatus status = ICondition::ICONDITION_SUCCESS;
        const unsigned int seconds = 30;
        while (!m_bReady && status == ICondition::ICONDITION_SUCCESS)
            status = m_condition.wait(seconds);
        m_mutex.unlock();
        return status;
    }
};

TEST_F(ConditionTest, WaitWithoutHoldingTheMutexIsAnError)
{
    // Neither form of wait may block here. Both must notice that the caller does not hold the
    // mutex.
    EXPECT_EQ(m_condition.wait(), ICondition::ICONDITION_ERROR);
    const unsigned int seconds = 1;
    EXPECT_EQ(m_condition.wait(seconds), ICondition::ICONDITION_ERROR);
}

TEST_F(ConditionTest, TimedWaitTimesOutAfterItsIntervalHoldingTheMutex)
{
    // An interval of 0 must time out at once and not be taken as a wait without limit.
    const unsigned int cases[] = {0, 1};
    for (const unsigned int seconds : cases) {
        SCOPED_TRACE(seconds);
        ASSERT_EQ(m_mutex.lock(), IThreadMutex::IMUTEX_SUCCESS);
        const auto start = Clock::now();
        const ICondition::EConditionStatus status = m_condition.wait(seconds);
        const auto elapsed = Clock::now() - start;
        EXPECT_EQ(status, ICondition::ICONDITION_TIMEOUT);
        // The wait may end up to 10 ms early by this clock. The upper bound is loose, so a busy
        // machine does not fail the test.
        EXPECT_GE(elapsed, std::chrono::seconds(seconds) - std::chrono::milliseconds(10));
        EXPECT_LT(elapsed, std::chrono::seconds(seconds + 10));
        EXPECT_EQ(m_mutex.unlock(), IThreadMutex::IMUTEX_SUCCESS); // held again on return
    }
}

TEST_F(ConditionTest, SignalWakesAWaiter)
{
    // Starting from an error shows that the success checked below was written by the waiter.
    ICondition::EConditionStatus status = ICondition::ICONDITION_ERROR;
    std::thread waiter([&] { status = waitUntilReady(); });
    awaitWaiters(1);
    m_mutex.lock();
    // The flag is set under the mutex, so a waiter cannot check it, miss the change and go to
    // sleep after the signal.
    m_bReady = true;
    m_condition.signal();
    m_mutex.unlock();
    waiter.join();
    EXPECT_EQ(status, ICondition::ICONDITION_SUCCESS);
}

// This wait has no timeout, so a lost signal would show as a hang in join and not as a status.
TEST_F(ConditionTest, UntimedWaitIsWokenBySignal)
{
    std::thread waiter([&] {
        m_mutex.lock();
        ++m_nWaiting;
        while (!m_bReady)
            EXPECT_EQ(m_condition.wait(), ICondition::ICONDITION_SUCCESS);
        m_mutex.unlock();
    });
    awaitWaiters(1);
    m_mutex.lock();
    m_bReady = true;
    m_condition.signal();
    m_mutex.unlock();
    waiter.join();
}

TEST_F(ConditionTest, BroadcastWakesEveryWaiter)
{
    const int kWaiters = 6;
    std::vector<ICondition::EConditionStatus> statuses(kWaiters, ICondition::ICONDITION_ERROR);
    std::vector<std::thread> waiters;
    // Each thread gets its own copy of i, because the loop changes the original. Each writes a
    // different element, so the statuses need no lock, and they are read after the joins.
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back([&, i] { statuses[i] = waitUntilReady(); });
    // All six must be waiting before the one broadcast, or a late thread would find the flag set
    // and succeed without being woken.
    awaitWaiters(kWaiters);
    m_mutex.lock();
    m_bReady = true;
    m_condition.broadcast(); // once: every waiter must wake from it
    m_mutex.unlock();
    for (auto& waiter : waiters)
        waiter.join();
    for (int i = 0; i < kWaiters; ++i)
        EXPECT_EQ(statuses[i], ICondition::ICONDITION_SUCCESS) << "waiter " << i;
}

TEST_F(ConditionTest, SignalsWithoutWaitersAreHarmless)
{
    m_condition.signal();
    m_condition.broadcast();
    // A later wait is not woken by them: signals are not stored.
    m_mutex.lock();
    const unsigned int seconds = 1;
    // A stored signal would end this wait with success, so the timeout proves that nothing was
    // kept.
    EXPECT_EQ(m_condition.wait(seconds), ICondition::ICONDITION_TIMEOUT);
    m_mutex.unlock();
}

} // namespace
