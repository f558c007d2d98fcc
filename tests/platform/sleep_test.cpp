// sleep_test.cpp - Sleep lasts its time, signals or not.
#include "sleep.h"

#include <gtest/gtest.h>

#include "syscall_faults.h"

#include <atomic>
#include <chrono>
#include <thread>

#if !defined(_WIN32)
#include <pthread.h>
#include <signal.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

#if !defined(_WIN32)
void onSignal(int) {}
#endif

TEST(Sleep, LastsTheWholeTimeThoughSignalsInterruptIt)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no POSIX signals: nothing interrupts the system's Sleep";
#else
    struct sigaction action = {};
    action.sa_handler = &onSignal; // no SA_RESTART: every signal interrupts the sleep
    struct sigaction previous;
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    std::atomic<bool> done{false};
    const pthread_t sleeper = pthread_self();
    std::thread interrupter([&] {
        while (!done) {
            pthread_kill(sleeper, SIGUSR1);
            std::this_thread::sleep_for(milliseconds(5));
        }
    });
    const auto start = Clock::now();
    Sleep(300);
    const auto elapsed = Clock::now() - start;
    done = true;
    interrupter.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(elapsed, milliseconds(300));
    EXPECT_LT(elapsed, std::chrono::seconds(10));
#endif
}

TEST(Sleep, ZeroOnlyYields)
{
    const auto start = Clock::now();
    Sleep(0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST(Sleep, AsksTheSystemForTheTimeAndTheTableCanBeUndone)
{
    {
        RecordSleeps sleeps;
        Sleep(123456);
        Sleep(1);
        Sleep(0xFFFFFFFEu); // the longest finite sleep, some 49.7 days
        EXPECT_EQ(sleeps.taken(), (std::vector<unsigned long long>{123456, 1, 0xFFFFFFFEull}));
    }
    const auto start = Clock::now();
    Sleep(20);
    EXPECT_GE(Clock::now() - start, milliseconds(20)); // the system's sleep again
}

} // namespace
