// thread_test.cpp - thread handles and waiting on an address, as the
// threading library uses them.
#include "thread.h"
#include "waitaddr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <dlfcn.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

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

#if defined(__linux__)
// Threads of the default stack size run on stacks the platform maps and
// keeps for the next threads. Each test runs in a process of its own, so
// the cache starts empty.

struct StackSeen {
    void* m_pAddress = nullptr;
    size_t m_nSize = 0;
};

StackSeen stackOfThisThread()
{
    StackSeen seen;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstack(&attributes, &seen.m_pAddress, &seen.m_nSize);
        pthread_attr_destroy(&attributes);
    }
    return seen;
}

size_t defaultStackSize()
{
    pthread_attr_t attributes;
    size_t size = 0;
    if (pthread_getattr_default_np(&attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return size;
}

// The permissions /proc/self/maps shows for the mapping that ends at
// address, or that holds it; empty when there is none.
std::string permissionsOf(void* address, bool endingThere)
{
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions;
        fields >> range >> permissions;
        const std::uintptr_t start = std::stoull(range.substr(0, range.find('-')), nullptr, 16);
        const std::uintptr_t end = std::stoull(range.substr(range.find('-') + 1), nullptr, 16);
        if (endingThere ? end == at : start <= at && at < end)
            return permissions;
    }
    return std::string();
}

// True when /proc/self/maps shows an inaccessible mapping ending at address.
bool guardEndsAt(void* address)
{
    return permissionsOf(address, true).rfind("---", 0) == 0;
}

// Uses about a mebibyte of stack, as deep code would.
int recurse(int depth)
{
    volatile char frame[1024];
    frame[0] = (char)depth;
    return depth == 0 ? frame[0] : recurse(depth - 1) + frame[0];
}

LPVOID reportStack(LPVOID out)
{
    *static_cast<StackSeen*>(out) = stackOfThisThread();
    return nullptr;
}

LPVOID reportStackAndRecurse(LPVOID out)
{
    reportStack(out);
    return reinterpret_cast<LPVOID>(std::intptr_t(recurse(1000)));
}

TEST(ThreadStacks, DefaultThreadsGetTheDefaultSizeAboveAGuardAndReuseStacks)
{
    std::set<void*> addresses;
    for (int i = 0; i < 3; ++i) {
        StackSeen seen;
        HANDLE thread = CreateThread(nullptr, 0, &reportStackAndRecurse, &seen, 0);
        ASSERT_NE(thread, nullptr);
        ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        LPVOID exit = nullptr;
        EXPECT_EQ(GetExitCodeThread(thread, &exit), TRUE);
        EXPECT_EQ(exit, reinterpret_cast<LPVOID>(std::intptr_t(recurse(1000))));
        EXPECT_EQ(CloseHandle(thread), TRUE);
        EXPECT_GE(seen.m_nSize, defaultStackSize());
        EXPECT_TRUE(guardEndsAt(seen.m_pAddress)) << "no guard page below the stack";
        addresses.insert(seen.m_pAddress);
        EXPECT_EQ(zdz::platform::cachedThreadStacks(), 1);
    }
    EXPECT_EQ(addresses.size(), 1u) << "one at a time, each thread runs on the stack of the last";

    // A size asked for is the C library's to map, and is not cached.
    StackSeen small;
    HANDLE thread = CreateThread(nullptr, 256 * 1024, &reportStack, &small, 0);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(CloseHandle(thread), TRUE);
    EXPECT_LT(small.m_nSize, defaultStackSize());
    EXPECT_EQ(addresses.count(small.m_pAddress), 0u);
    EXPECT_EQ(zdz::platform::cachedThreadStacks(), 1);
}

struct Holder {
    std::atomic<bool>* m_pGo;
    std::atomic<int>* m_pIntact;
};

// Fills its stack with a pattern, waits, and counts itself intact when the
// pattern survived: a stack handed to another thread meanwhile would not.
LPVOID holdStack(LPVOID raw)
{
    const Holder& holder = *static_cast<Holder*>(raw);
    volatile unsigned char pattern[16 * 1024];
    for (size_t i = 0; i < sizeof pattern; ++i)
        pattern[i] = (unsigned char)(i * 7);
    while (!holder.m_pGo->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (size_t i = 0; i < sizeof pattern; ++i)
        if (pattern[i] != (unsigned char)(i * 7))
            return nullptr;
    holder.m_pIntact->fetch_add(1);
    return nullptr;
}

TEST(ThreadStacks, AtMostFourWaitAndThreadsClosedWhileRunningKeepTheirStacksUntilReaped)
{
    std::atomic<bool> go{false};
    std::atomic<int> intact{0};
    Holder holder{&go, &intact};
    std::vector<HANDLE> joined, closed;
    for (int i = 0; i < 6; ++i) {
        joined.push_back(CreateThread(nullptr, 0, &holdStack, &holder, 0));
        ASSERT_NE(joined.back(), nullptr);
    }
    for (int i = 0; i < 3; ++i) {
        HANDLE thread = CreateThread(nullptr, 0, &holdStack, &holder, 0);
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(CloseHandle(thread), TRUE);
    }
    EXPECT_EQ(zdz::platform::closedThreadsNotReaped(), 3);
    // Creations meanwhile try the closed threads, which still run.
    for (int i = 0; i < 4; ++i) {
        HANDLE thread = CreateThread(nullptr, 0, &returnArg, nullptr, 0);
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(CloseHandle(thread), TRUE);
    }
    EXPECT_EQ(zdz::platform::closedThreadsNotReaped(), 3);

    go = true;
    for (HANDLE thread : joined) {
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(CloseHandle(thread), TRUE);
    }
    EXPECT_EQ(zdz::platform::cachedThreadStacks(), 4);
    // Once ended, the closed threads are joined by later creations.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (zdz::platform::closedThreadsNotReaped() != 0 && Clock::now() < deadline) {
        HANDLE thread = CreateThread(nullptr, 0, &returnArg, nullptr, 0);
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(CloseHandle(thread), TRUE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(zdz::platform::closedThreadsNotReaped(), 0);
    EXPECT_EQ(intact.load(), 9);
    EXPECT_EQ(zdz::platform::cachedThreadStacks(), 4);
}

// A thread closed while it runs may fork: in the child it is the one thread
// left, on its own stack, which must not be handed to the next thread.
LPVOID closeSelfThenFork(LPVOID raw)
{
    const Holder& holder = *static_cast<Holder*>(raw);
    while (!holder.m_pGo->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const pid_t child = fork();
    if (child == 0) {
        // A thread started here must not land on this stack.
        HANDLE thread = CreateThread(nullptr, 0, &returnArg, nullptr, 0);
        const bool ran = thread && WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0 && CloseHandle(thread);
        _exit(ran ? 0 : 1);
    }
    int status = 0;
    const bool passed = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    holder.m_pIntact->store(passed ? 1 : -1); // the outcome: 1 when the child ran its thread and ended well
    return nullptr;
}

TEST(ThreadStacks, AClosedThreadThatForksKeepsItsStackInTheChild)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a child of a threaded fork may not start threads under ThreadSanitizer";
#endif
    std::atomic<bool> go{false};
    std::atomic<int> forked{0};
    Holder holder{&go, &forked};
    HANDLE forker = CreateThread(nullptr, 0, &closeSelfThenFork, &holder, 0);
    ASSERT_NE(forker, nullptr);
    EXPECT_EQ(CloseHandle(forker), TRUE);
    std::vector<HANDLE> threads;
    for (int i = 0; i < 4; ++i) { // the slots full, so a stack handed back is unmapped
        threads.push_back(CreateThread(nullptr, 0, &returnArg, nullptr, 0));
        ASSERT_NE(threads.back(), nullptr);
    }
    for (HANDLE thread : threads) {
        EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(CloseHandle(thread), TRUE);
    }
    go = true;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (forked.load() == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(forked.load(), 1) << "the child failed or crashed";
}

// Once an object that asks for an executable stack is loaded, threads run on
// the C library's stacks, which it makes executable; the platform's are not.
TEST(ThreadStacks, AnObjectAskingForAnExecutableStackGetsTheCLibrarysStacks)
{
    StackSeen before;
    HANDLE thread = CreateThread(nullptr, 0, &reportStack, &before, 0);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(CloseHandle(thread), TRUE);
    EXPECT_EQ(permissionsOf(before.m_pAddress, false).find('x'), std::string::npos);

    void* object = dlopen(ZDZ_EXECSTACK_OBJECT, RTLD_NOW);
    if (!object)
        GTEST_SKIP() << "the C library refuses the object: " << dlerror();
    StackSeen after;
    thread = CreateThread(nullptr, 0, &reportStack, &after, 0);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(CloseHandle(thread), TRUE);
    EXPECT_NE(permissionsOf(after.m_pAddress, false).find('x'), std::string::npos) << "the new thread's stack is not executable";
    EXPECT_NE(after.m_pAddress, before.m_pAddress);
}

// Only the forking thread lives on in a child process: the threads closed
// while they ran are gone there, their stacks with them.
TEST(ThreadStacks, AChildProcessHoldsNoClosedThreads)
{
    std::atomic<bool> go{false};
    std::atomic<int> intact{0};
    Holder holder{&go, &intact};
    HANDLE thread = CreateThread(nullptr, 0, &holdStack, &holder, 0);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(CloseHandle(thread), TRUE);
    ASSERT_EQ(zdz::platform::closedThreadsNotReaped(), 1);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
        _exit(zdz::platform::closedThreadsNotReaped() == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(zdz::platform::closedThreadsNotReaped(), 1) << "the parent's thread still runs";
    go = true;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (intact.load() == 0 && Clock::now() < deadline) // its last use of this frame
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(intact.load(), 1);
}
#endif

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
