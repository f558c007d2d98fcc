// tyksync_test.cpp - time values, the clock, and the engine's mutex and
// condition where the facade cannot show them.
#include "tyk/tykguard.h"
#include "tyk/tyksync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <pthread.h>
#include <signal.h>
#endif

#include "assert_recorder.h"

namespace {

using Clock = std::chrono::steady_clock;

// Tests time arithmetic, the wall clock, the mutex, the condition and the scoped guard directly on
// the engine's classes. The threaded tests count failures in atomics and check them after joining,
// and timed waits use real time. The guard test watches the assertions reported by way of
// AssertRecorder.
TEST(TYKTimeValue, SumNormalisesMicrosecondsAndSaturates)
{
    struct Case {
        TYKTimeValue a, b;
        std::uint32_t sec, usec;
    };
    // First row: 500000 + 600000 microseconds carry one second, so 1 + 2 + 1 = 4 seconds and
    // 100000 remain. In the last row the seconds just fit, and it is the carry from 999999 + 1
    // that forces the largest value.
    const Case cases[] = {
        {{1, 500000}, {2, 600000}, 4, 100000},
        {{0, 0}, {0, 0}, 0, 0},
        {{0, 2500000}, {0, 0}, 2, 500000},           // un-normalised input
        {{0xFFFFFFFFu, 0}, {1, 0}, 0xFFFFFFFFu, 999999}, // would wrap into the past
        {{0xFFFFFFF0u, 999999}, {15, 1}, 0xFFFFFFFFu, 999999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.sec() << "." << c.a.usec() << " + " << c.b.sec() << "." << c.b.usec());
        TYKTimeValue sum = c.a;
        sum += c.b;
        EXPECT_EQ(sum.sec(), c.sec);
        EXPECT_EQ(sum.usec(), c.usec);
    }
    EXPECT_TRUE(TYKTimeValue(1, 999999) < TYKTimeValue(2, 0));
    // One million microseconds count as one second, so the two values are equal and neither is
    // less.
    EXPECT_FALSE(TYKTimeValue(0, 1000000) < TYKTimeValue(1, 0));
}

TEST(TYKOS, TimeOfDayIsTheWallClock)
{
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const TYKTimeValue tod = TYKOS::getTimeOfDay();
    EXPECT_LT(tod.usec(), 1000000u);
    // The difference is taken signed, as the clock may be stepped either way between the readings;
    // five seconds of slack absorb a slow machine.
    EXPECT_LT(std::llabs((long long)tod.toMicroseconds() - (long long)now), 5 * 1000000LL);
}

TEST(TYKThreadMutex, ContendedHoldsAreExclusive)
{
    TYKThreadMutex mutex;
    long counter = 0;
    const int kThreads = 8, kRounds = 20000;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                failures += mutex.acquire() != TYK_SYNC_SUCCESS;
                ++counter;
                failures += mutex.release() != TYK_SYNC_SUCCESS;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, (long)kThreads * kRounds);
    EXPECT_EQ(failures.load(), 0);
}

#if !defined(_WIN32)
void onSignal(int) {}
#endif

// Signals interrupting a timed wait are not wake-ups: the wait still lasts
// its interval and reports the timeout.
TEST(TYKCondition, SignalsDoNotCutATimedWaitShort)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no POSIX signals to interrupt a wait on an address";
#else
    struct sigaction action = {};
    action.sa_handler = &onSignal; // no SA_RESTART: the kernel wait is interrupted
    struct sigaction previous;
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    TYKThreadMutex mutex;
    TYKCondition condition(mutex);
    std::atomic<bool> done{false};
    const pthread_t waiter = pthread_self();
    std::thread interrupter([&] {
        while (!done) {
            pthread_kill(waiter, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    ASSERT_EQ(mutex.acquire(), TYK_SYNC_SUCCESS);
    const TYKTimeValue interval(0, 300000);
    const auto start = Clock::now();
    const TYKSyncStatus status = condition.wait(&interval);
    const auto elapsed = Clock::now() - start;
    done = true;
    interrupter.join();
    EXPECT_EQ(status, TYK_SYNC_TIMEOUT);
    EXPECT_GE(elapsed, std::chrono::milliseconds(290));
    EXPECT_EQ(mutex.release(), TYK_SYNC_SUCCESS);
    sigaction(SIGUSR1, &previous, nullptr);
#endif
}

// Many rounds of hand-over: a lost wake-up would leave one side waiting
// until its (long) interval and fail the round.
TEST(TYKCondition, PingPongLosesNoWakeUp)
{
    TYKThreadMutex mutex;
    TYKCondition condition(mutex);
    int turn = 0; // even: main's turn, odd: the partner's
    const int kRounds = 2000;
    std::atomic<int> timeouts{0};
    auto play = [&](int parity) {
        const TYKTimeValue interval(10, 0);
        for (int i = 0; i < kRounds; ++i) {
            mutex.acquire();
            // The turn is tested again after every wake-up, since waking does not prove that it
            // changed.
            while (turn % 2 != parity)
                if (condition.wait(&interval) == TYK_SYNC_TIMEOUT) {
                    ++timeouts;
                    // A timed-out round still takes its turn, so both loops finish and the test
                    // fails by its count instead of hanging.
                    break;
                }
            ++turn;
            condition.signal();
            mutex.release();
        }
    };
    std::thread partner(play, 1);
    play(0);
    partner.join();
    EXPECT_EQ(turn, 2 * kRounds);
    EXPECT_EQ(timeouts.load(), 0);
}

TEST(TYKGuard, FailedAcquireAndReleaseAreAssertedUnderItsHeader)
{
    TYKThreadMutex mutex;
    {
        AssertRecorder asserts;
        { TYKGuard<TYKThreadMutex> guard(mutex); }
        EXPECT_TRUE(asserts.none());
    }
    AssertRecorder asserts;
    ASSERT_EQ(mutex.acquire(), TYK_SYNC_SUCCESS);
    {
        // The refused acquire is asserted once, yet the destructor still releases, which frees the
        // hold taken above.
        TYKGuard<TYKThreadMutex> guard(mutex); // relock by the holder: refused
        EXPECT_EQ(asserts.units(), Units({"tykguard"}));
    } // releases the outer hold
    // Nothing is held any more, so a direct release fails; it returns the error without adding a
    // report.
    EXPECT_EQ(mutex.release(), TYK_SYNC_ERROR);
    { TYKGuard<TYKThreadMutex> guard(mutex); }
    // Still one report: the last guard found the mutex free.
    EXPECT_EQ(asserts.units(), Units({"tykguard"}));
}

} // namespace
