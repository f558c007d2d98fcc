// ithreadmgr_process.cpp - destroying a thread manager while its threads
// still create and suspend threads, waiting for threads that end as the
// wait begins, and joining a thread whose creation fails.
//
// A fault here hangs the destructor or leaves threads running that use the
// test's memory, so each suite runs in a process of its own
// (ithreadmgr_process.cmake) under a watchdog that ends the process with a
// failure when the scenario does not finish in time.
#include <zededoze/ithreadmgr.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "systemcalls.h"
#include "tyk/tykthread.h"

namespace {

using std::chrono::milliseconds;

// Ends the process with status 3 unless disarmed (by going out of scope)
// within the time given: a hang becomes a failure with a message.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit, const char* what)
        : m_thread([this, limit, what] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_changed.wait_for(lock, limit, [this] { return m_bDisarmed; })) {
                  std::fprintf(stderr, "watchdog: %s did not finish within %lld s\n", what,
                               (long long)limit.count());
                  std::fflush(stderr);
                  _exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDisarmed = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bDisarmed = false;
    std::thread m_thread; // last: starts once the rest is built
};

const std::chrono::seconds kLimit(30); // generous for sanitizer builds

struct Spawner {
    IThreadManager* m_pManager;
    std::atomic<int> m_nSpawned{0};  // workers spawn accepted
    std::atomic<int> m_nRefused{0};  // workers spawn refused
    std::atomic<int> m_nFinished{0}; // workers whose entry ran to its end
};

void* worker(void* raw)
{
    std::this_thread::sleep_for(milliseconds(50));
    ++static_cast<Spawner*>(raw)->m_nFinished;
    return nullptr;
}

// Starts ten workers, one every 10 ms, through the manager being destroyed.
void* spawnWorkers(void* raw)
{
    Spawner& spawner = *static_cast<Spawner*>(raw);
    for (int i = 0; i < 10; ++i) {
        IThreadHandle handle;
        if (spawner.m_pManager->spawn(&worker, handle, &spawner, IFALSE) == ISUCCESS)
            ++spawner.m_nSpawned;
        else
            ++spawner.m_nRefused;
        std::this_thread::sleep_for(milliseconds(10));
    }
    return nullptr;
}

// The destructor waits also for the threads created while it waits: when
// it returns, every worker that was accepted has run to its end.
TEST(DestroyWhileSpawning, EveryAcceptedWorkerHasEndedWhenTheDestructorReturns)
{
    Watchdog dog(kLimit, "destroying the manager while a thread spawns");
    Spawner spawner;
    IThreadManager* manager = new IThreadManager;
    spawner.m_pManager = manager;
    IThreadHandle creator;
    ASSERT_EQ(manager->spawn(&spawnWorkers, creator, &spawner, IFALSE), ISUCCESS);
    while (spawner.m_nSpawned.load() == 0)
        std::this_thread::sleep_for(milliseconds(1));
    delete manager;
    EXPECT_EQ(spawner.m_nSpawned.load() + spawner.m_nRefused.load(), 10);
    EXPECT_EQ(spawner.m_nFinished.load(), spawner.m_nSpawned.load()) << "workers still running";
    EXPECT_EQ(spawner.m_nSpawned.load(), 10) << "with wait-on-exit, threads may spawn until they end";
}

struct Pair {
    IThreadManager* m_pManager;
    IThreadHandle m_stepper;
    std::atomic<bool> m_bStepperStarted{false};
    std::atomic<bool> m_bDestroying{false};
    std::atomic<int> m_nSuspendStatus{-1};
};

// Steps for about 300 ms, testing for suspension at every step, then ends.
void* stepper(void* raw)
{
    Pair& pair = *static_cast<Pair*>(raw);
    IThreadHandle self = pair.m_pManager->getThreadSelf();
    pair.m_bStepperStarted = true;
    for (int i = 0; i < 300; ++i) {
        pair.m_pManager->testSuspend(self);
        std::this_thread::sleep_for(milliseconds(1));
    }
    return nullptr;
}

// Suspends the stepper once the manager's destruction has begun, then ends.
void* suspender(void* raw)
{
    Pair& pair = *static_cast<Pair*>(raw);
    while (!pair.m_bDestroying.load())
        std::this_thread::sleep_for(milliseconds(1));
    std::this_thread::sleep_for(milliseconds(50)); // well inside the destructor
    pair.m_nSuspendStatus = pair.m_pManager->suspendThread(pair.m_stepper);
    return nullptr;
}

// Nobody could resume a thread suspended once destruction began: the
// suspension is refused, and the destructor does not wait for ever.
TEST(SuspendDuringDestruction, IsRefusedAndTheDestructorReturns)
{
    Watchdog dog(kLimit, "destroying the manager after a suspension made during its destruction");
    Pair pair;
    IThreadManager* manager = new IThreadManager;
    pair.m_pManager = manager;
    ASSERT_EQ(manager->spawn(&stepper, pair.m_stepper, &pair, IFALSE), ISUCCESS);
    while (!pair.m_bStepperStarted.load())
        std::this_thread::sleep_for(milliseconds(1));
    IThreadHandle other;
    ASSERT_EQ(manager->spawn(&suspender, other, &pair, IFALSE), ISUCCESS);
    pair.m_bDestroying = true;
    delete manager;
    EXPECT_EQ(pair.m_nSuspendStatus.load(), IFAILURE);
}

// Ends after a few hundred spins, so that it ends about when waitAll
// begins to wait.
void* spinBriefly(void* raw)
{
    const unsigned spins = (unsigned)(std::uintptr_t)raw;
    volatile unsigned sink = 0;
    for (unsigned i = 0; i < spins; ++i)
        sink = i;
    (void)sink;
    return nullptr;
}

// An ending thread wakes a waitAll only when one waits: a wake-up lost in
// the race between the two leaves the wait without limit asleep for ever.
TEST(WaitAllWakeUps, AnUnlimitedWaitSeesEveryThreadThatEndsAsItBegins)
{
    Watchdog dog(kLimit, "waiting without limit for threads that end as the wait begins");
    TYKThreadManager manager;
    for (unsigned round = 0; round < 3000; ++round) {
        for (unsigned i = 0; i < 2; ++i) {
            TYKThreadHandle handle = {0, 0};
            ASSERT_EQ(manager.spawn(&spinBriefly, handle, (void*)(std::uintptr_t)((round * 37 + i * 101) % 2000), 0), 0);
        }
        ASSERT_EQ(manager.waitAll(nullptr, round % 2), 0) << "round " << round;
        ASSERT_EQ(manager.getNumActiveThreads(), 0u) << "round " << round;
    }
    EXPECT_EQ(manager.waitAll(nullptr, 1), 0);
}

#if !defined(_WIN32)
// A join given a thread's number while spawn is still creating it (a guess:
// spawn has not handed the handle out) waits for the creation. When the
// creation fails, the join must give -1 and leave no record behind, not
// wait on a record the next spawn takes for another thread.
std::atomic<bool> g_bInCreation{false};
std::atomic<bool> g_bJoinerWaiting{false};

int failAfterTheJoinerWaits(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)
{
    g_bInCreation = true;
    while (!g_bJoinerWaiting)
        std::this_thread::sleep_for(milliseconds(1));
    std::this_thread::sleep_for(milliseconds(100)); // into its wait
    return EAGAIN;
}

void* returnArg(void* arg)
{
    return arg;
}

TEST(JoinDuringAFailedCreation, IsRefusedAndTheNextThreadIsUntouched)
{
    Watchdog dog(kLimit, "joining a thread whose creation fails");
    TYKThreadManager manager;
    TYKThreadHandle first = {0, 0};
    ASSERT_EQ(manager.spawn(&returnArg, first, nullptr, 0), 0);
    ASSERT_EQ(manager.join(first, nullptr), 0);

    // Nothing else numbers threads meanwhile: the failing spawn takes the
    // next number.
    const TYKThreadHandle guessed = {first.m_nThread + 1, first.m_nManager};
    int joined = 1;
    std::thread joiner([&] {
        while (!g_bInCreation)
            std::this_thread::sleep_for(milliseconds(1));
        g_bJoinerWaiting = true;
        joined = manager.join(guessed, nullptr);
    });
    ASSERT_TRUE(zdz::sys::replace("pthread_create", &failAfterTheJoinerWaits));
    TYKThreadHandle failed = {0, 0};
    EXPECT_EQ(manager.spawn(&returnArg, failed, nullptr, 0), -1);
    zdz::sys::reset("pthread_create");
    joiner.join();
    EXPECT_EQ(joined, -1);
    EXPECT_EQ(manager.getNumActiveThreads(), 0u);

    int token = 0;
    TYKThreadHandle next = {0, 0};
    ASSERT_EQ(manager.spawn(&returnArg, next, &token, 0), 0);
    void* result = nullptr;
    EXPECT_EQ(manager.join(next, &result), 0);
    EXPECT_EQ(result, &token);
    EXPECT_EQ(manager.join(guessed, nullptr), -1);
    EXPECT_EQ(manager.waitAll(nullptr, 1), 0);
}
#endif

} // namespace
