// thread_test.cpp - thread handles and waiting on an address, as the
// threading library uses them.
#include "thread.h"
#include "waitaddr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <set>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

LPVOID returnArg(LPVOID arg)
{
    return arg;
}

struct Unwound {
    std::atomic<bool>* m_pFlag;
    ~Unwound() { *m_pFlag = true; }
};

LPVOID exitEarly(LPVOID arg)
{
    Unwound guard{static_cast<std::atomic<bool>*>(arg)};
    ExitThread(reinterpret_cast<LPVOID>(std::uintptr_t(77)));
}

TEST(Thread, ExitValueIsTheResultOrWhatExitThreadWasGiven)
{
    int value = 0;
    HANDLE thread = CreateThread(nullptr, 0, &returnArg, &value, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0); // ended stays ended
    LPVOID exit = nullptr;
    EXPECT_EQ(GetExitCodeThread(thread, &exit), TRUE);
    EXPECT_EQ(exit, &value);
    EXPECT_EQ(CloseHandle(thread), TRUE);

    std::atomic<bool> unwound{false};
    thread = CreateThread(nullptr, 64 * 1024, &exitEarly, &unwound, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(GetExitCodeThread(thread, &exit), TRUE);
    EXPECT_EQ(exit, reinterpret_cast<LPVOID>(std::uintptr_t(77)));
    EXPECT_TRUE(unwound.load()) << "ExitThread unwinds the stack";
    EXPECT_EQ(CloseHandle(thread), TRUE);
}

TEST(Thread, ARunningThreadTimesOutAndIsStillActive)
{
    std::atomic<bool> go{false};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID arg) -> LPVOID {
            while (!static_cast<std::atomic<bool>*>(arg)->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return nullptr;
        },
        &go, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    const auto start = Clock::now();
    EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
    LPVOID exit = nullptr;
    EXPECT_EQ(GetExitCodeThread(thread, &exit), TRUE);
    EXPECT_EQ(exit, reinterpret_cast<LPVOID>(std::uintptr_t(STILL_ACTIVE)));
    go = true;
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(CloseHandle(thread), TRUE);
}

TEST(Thread, ClosingARunningThreadLetsItRunOn)
{
    std::atomic<int> ran{0};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID arg) -> LPVOID {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++*static_cast<std::atomic<int>*>(arg);
            return nullptr;
        },
        &ran, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(CloseHandle(thread), TRUE);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (ran.load() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ran.load(), 1);
}

TEST(Thread, RefusedArgumentsAndHandles)
{
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateThread(nullptr, 0, &returnArg, nullptr, 4), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    std::uint32_t notAHandle[4] = {};
    LPVOID exit = nullptr;
    EXPECT_EQ(GetExitCodeThread(notAHandle, &exit), FALSE);
    EXPECT_EQ(WaitForSingleObject(notAHandle, 0), WAIT_FAILED);
    EXPECT_EQ(CloseHandle(nullptr), FALSE);
}

TEST(Thread, CurrentIdsDifferBetweenLiveThreads)
{
    const DWORD mine = GetCurrentThreadId();
    DWORD other = mine;
    std::thread([&] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(other, mine);
    EXPECT_EQ(GetCurrentThreadId(), mine);
    EXPECT_FALSE(IsProcessSingleThreaded()); // the test runner has made threads by now
}

TEST(WaitOnAddress, ReturnsAtOnceWhenChangedAndTimesOutWhenNot)
{
    std::uint32_t word = 5;
    std::uint32_t seen = 4;
    EXPECT_EQ(WaitOnAddress(&word, &seen, sizeof seen, INFINITE), TRUE);
    seen = 5;
    SetLastError(0);
    const auto start = Clock::now();
    EXPECT_EQ(WaitOnAddress(&word, &seen, sizeof seen, 30), FALSE);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_TIMEOUT);
    std::uint64_t wide = 0;
    EXPECT_EQ(WaitOnAddress(&wide, &wide, sizeof wide, 0), FALSE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST(WaitOnAddress, WakeReachesEverySleeper)
{
    std::atomic<std::uint32_t> word{0};
    std::atomic<int> woken{0};
    const int kSleepers = 4;
    std::thread sleepers[kSleepers];
    for (auto& sleeper : sleepers)
        sleeper = std::thread([&] {
            std::uint32_t seen = 0;
            while (word.load() == seen)
                WaitOnAddress(&word, &seen, sizeof seen, INFINITE);
            ++woken;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    word.store(1);
    WakeByAddressAll(&word);
    for (auto& sleeper : sleepers)
        sleeper.join();
    EXPECT_EQ(woken.load(), kSleepers);
}

} // namespace
