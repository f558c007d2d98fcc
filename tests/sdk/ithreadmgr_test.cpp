// ithreadmgr_test.cpp - IThreadManager and IThreadHandle.
#include <zededoze/ithreadmgr.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <pthread.h>

#include "assert_recorder.h"
#include "syscall_faults.h"
#include "thread.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A gate the test opens; threads block on it.
class Gate {
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bOpen = true;
        m_changed.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_bOpen; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bOpen = false;
};

// Polls until pred holds or a generous limit passes.
template <class Pred>
bool eventually(Pred pred)
{
    const auto limit = Clock::now() + std::chrono::seconds(20);
    while (!pred()) {
        if (Clock::now() > limit)
            return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

void* returnArg(void* arg)
{
    return arg;
}

void* passGate(void* gate)
{
    static_cast<Gate*>(gate)->pass();
    return gate;
}

struct Worker {
    IThreadManager* m_pManager;
    std::atomic<long> m_nSteps{0};
    std::atomic<bool> m_bStarted{false};
};

// Steps until cancelled, honouring suspension at each step.
void* cooperate(void* raw)
{
    Worker& worker = *static_cast<Worker*>(raw);
    worker.m_bStarted = true;
    IThreadHandle self = worker.m_pManager->getThreadSelf();
    for (;;) {
        worker.m_pManager->testSuspend(self);
        if (worker.m_pManager->testCancel(self))
            break;
        ++worker.m_nSteps;
        std::this_thread::yield();
    }
    return &worker;
}

class ThreadManagerTest : public testing::Test {
protected:
    AssertRecorder m_asserts;
    IThreadManager m_manager;
    void TearDown() override { EXPECT_TRUE(m_asserts.none()); }
};

TEST_F(ThreadManagerTest, SpawnAndJoinHandBackTheResult)
{
    int token = 0;
    IThreadHandle handle;
    ASSERT_EQ(m_manager.spawn(&returnArg, handle, &token, IFALSE), ISUCCESS);
    EXPECT_NE(handle.getTYKHandle().m_nThread, 0u);
    void* result = nullptr;
    EXPECT_EQ(m_manager.join(handle, &result), ISUCCESS);
    EXPECT_EQ(result, &token);

    // Joined once: the thread is forgotten.
    result = nullptr;
    EXPECT_EQ(m_manager.join(handle, &result), IFAILURE);
    EXPECT_EQ(result, nullptr);

    IThreadHandle other;
    ASSERT_EQ(m_manager.spawn(&returnArg, other, &token, IFALSE), ISUCCESS);
    EXPECT_EQ(m_manager.join(other, nullptr), ISUCCESS); // result dropped
}

TEST_F(ThreadManagerTest, ForeignHandlesAreRefused)
{
    IThreadManager elsewhere;
    Gate gate;
    IThreadHandle theirs;
    ASSERT_EQ(elsewhere.spawn(&passGate, theirs, &gate, IFALSE), ISUCCESS);
    const IThreadHandle none;
    const IThreadHandle self = m_manager.getThreadSelf();
    const IThreadHandle* handles[] = {&theirs, &none, &self};
    for (const IThreadHandle* handle : handles) {
        EXPECT_EQ(m_manager.isManageThread(*handle), IFALSE);
        EXPECT_EQ(m_manager.suspendThread(*handle), IFAILURE);
        EXPECT_EQ(m_manager.resumeThread(*handle), IFAILURE);
        EXPECT_EQ(m_manager.cancelThread(*handle, ITRUE), IFAILURE);
        EXPECT_EQ(m_manager.testSuspend(*handle), IFALSE);
        EXPECT_EQ(m_manager.testResume(*handle), IFALSE);
        EXPECT_EQ(m_manager.testCancel(*handle), IFALSE);
        EXPECT_EQ(m_manager.join(*handle, nullptr), IFAILURE);
    }
    EXPECT_EQ(elsewhere.isManageThread(theirs), ITRUE);
    gate.open();
    EXPECT_EQ(elsewhere.join(theirs, nullptr), ISUCCESS);
}

TEST_F(ThreadManagerTest, AThreadCannotJoinItself)
{
    struct Self {
        IThreadManager* m_pManager;
        ISTATUS m_status = ISUCCESS;
    } self{&m_manager};
    IThreadHandle handle;
    ASSERT_EQ(m_manager.spawn(
                  [](void* raw) -> void* {
                      Self& s = *static_cast<Self*>(raw);
                      s.m_status = s.m_pManager->join(s.m_pManager->getThreadSelf(), nullptr);
                      return nullptr;
                  },
                  handle, &self, IFALSE),
              ISUCCESS);
    ASSERT_EQ(m_manager.join(handle, nullptr), ISUCCESS);
    EXPECT_EQ(self.m_status, IFAILURE);
}

TEST_F(ThreadManagerTest, ThreadCreatedSuspendedRunsOnlyAfterResume)
{
    std::atomic<bool> ran{false};
    IThreadHandle handle;
    ASSERT_EQ(m_manager.spawn(
                  [](void* flag) -> void* {
                      static_cast<std::atomic<bool>*>(flag)->store(true);
                      return flag;
                  },
                  handle, &ran, ITRUE),
              ISUCCESS);
    std::this_thread::sleep_for(milliseconds(100));
    EXPECT_FALSE(ran);
    EXPECT_EQ(m_manager.getNumActiveThreads(), 1u);
    EXPECT_EQ(m_manager.isManageThread(handle), ITRUE);
    EXPECT_EQ(m_manager.testSuspend(handle), ITRUE); // asked from outside: does not park
    EXPECT_EQ(m_manager.testResume(handle), IFALSE);

    EXPECT_EQ(m_manager.resumeThread(handle), ISUCCESS);
    void* result = nullptr;
    EXPECT_EQ(m_manager.join(handle, &result), ISUCCESS);
    EXPECT_TRUE(ran);
    EXPECT_EQ(result, &ran);
}

TEST_F(ThreadManagerTest, SuspendResumeAndCancelAtTheCooperativePoints)
{
    Worker worker{&m_manager};
    IThreadHandle handle;
    ASSERT_EQ(m_manager.spawn(&cooperate, handle, &worker, IFALSE), ISUCCESS);
    ASSERT_TRUE(eventually([&] { return worker.m_nSteps > 10; }));
    EXPECT_EQ(m_manager.testSuspend(handle), IFALSE);
    EXPECT_EQ(m_manager.testResume(handle), ITRUE);
    EXPECT_EQ(m_manager.testCancel(handle), IFALSE);

    EXPECT_EQ(m_manager.suspendThread(handle), ISUCCESS);
    EXPECT_EQ(m_manager.testSuspend(handle), ITRUE);
    EXPECT_EQ(m_manager.testResume(handle), IFALSE);
    std::this_thread::sleep_for(milliseconds(50)); // let it reach its next testSuspend
    const long parkedAt = worker.m_nSteps;
    std::this_thread::sleep_for(milliseconds(200));
    EXPECT_LE(worker.m_nSteps - parkedAt, 1); // at most the step it was in

    EXPECT_EQ(m_manager.resumeThread(handle), ISUCCESS);
    EXPECT_EQ(m_manager.testResume(handle), ITRUE);
    const long resumedAt = worker.m_nSteps;
    EXPECT_TRUE(eventually([&] { return worker.m_nSteps > resumedAt + 10; }));

    EXPECT_EQ(m_manager.cancelThread(handle, IFALSE), ISUCCESS);
    EXPECT_EQ(m_manager.testCancel(handle), ITRUE);
    void* result = nullptr;
    EXPECT_EQ(m_manager.join(handle, &result), ISUCCESS); // it ended itself
    EXPECT_EQ(result, &worker);
}

TEST_F(ThreadManagerTest, CancelWithResumeLetsASuspendedThreadEnd)
{
    const IBOOLEAN createdSuspended[] = {IFALSE, ITRUE};
    for (const IBOOLEAN suspended : createdSuspended) {
        SCOPED_TRACE(suspended);
        Worker worker{&m_manager};
        IThreadHandle handle;
        ASSERT_EQ(m_manager.spawn(&cooperate, handle, &worker, suspended), ISUCCESS);
        EXPECT_EQ(m_manager.suspendThread(handle), ISUCCESS);
        EXPECT_EQ(m_manager.cancelThread(handle, ITRUE), ISUCCESS);
        EXPECT_EQ(m_manager.join(handle, nullptr), ISUCCESS);
        EXPECT_TRUE(worker.m_bStarted);
    }
}

TEST_F(ThreadManagerTest, WaitAllSucceedsWhenAllEndedAndFailsAtItsDeadline)
{
    EXPECT_EQ(m_manager.waitAll(0, 0, IFALSE), ISUCCESS); // no threads at all

    Gate gate;
    IThreadHandle first, second;
    ASSERT_EQ(m_manager.spawn(&passGate, first, &gate, IFALSE), ISUCCESS);
    ASSERT_EQ(m_manager.spawn(&passGate, second, &gate, IFALSE), ISUCCESS);

    EXPECT_EQ(m_manager.waitAll(0, 0, IFALSE), IFAILURE); // the deadline is now
    const auto start = Clock::now();
    EXPECT_EQ(m_manager.waitAll(0, 300000, IFALSE), IFAILURE);
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, milliseconds(290));
    EXPECT_LT(elapsed, std::chrono::seconds(10));

    gate.open();
    EXPECT_EQ(m_manager.waitAll(20, 0, IFALSE), ISUCCESS);
    EXPECT_EQ(m_manager.getNumActiveThreads(), 0u);
    EXPECT_EQ(m_manager.join(first, nullptr), ISUCCESS); // still joinable without reap
    EXPECT_EQ(m_manager.waitAll(0, 0, ITRUE), ISUCCESS);  // reaps second
    EXPECT_EQ(m_manager.join(second, nullptr), IFAILURE);
}

// Reaping does not wait for the whole wait to succeed: what has ended is
// joined and forgotten even while another thread lives on.
TEST_F(ThreadManagerTest, WaitAllReapsTheEndedAlsoWhenItFails)
{
    const int kEnded = 20;
    IThreadHandle ended[kEnded];
    for (IThreadHandle& handle : ended)
        ASSERT_EQ(m_manager.spawn(&returnArg, handle, nullptr, IFALSE), ISUCCESS);
    Gate gate;
    IThreadHandle living;
    ASSERT_EQ(m_manager.spawn(&passGate, living, &gate, IFALSE), ISUCCESS);
    ASSERT_TRUE(eventually([&] { return m_manager.getNumActiveThreads() == 1; }));

    EXPECT_EQ(m_manager.waitAll(0, 0, ITRUE), IFAILURE);
    for (IThreadHandle& handle : ended)
        EXPECT_EQ(m_manager.join(handle, nullptr), IFAILURE) << "reaped already";
    EXPECT_EQ(m_manager.isManageThread(living), ITRUE);
    gate.open();
    void* result = nullptr;
    EXPECT_EQ(m_manager.join(living, &result), ISUCCESS);
    EXPECT_EQ(result, &gate);
}

void* exitThroughThePlatform(void* value)
{
    ExitThread(value);
}

#if !defined(_WIN32)
void* exitThroughPthreads(void* value)
{
    pthread_exit(value);
}
#endif

// A thread that leaves through the platform's thread exit has ended like
// one whose entry returned, and join hands back the value it exited with.
TEST_F(ThreadManagerTest, AThreadThatExitsHasEndedAndJoinGivesItsExitValue)
{
    int token = 0;
    // On Windows the platform's thread exit is the only one: a winpthreads
    // exit from a thread the system started ends it without unwinding.
#if defined(_WIN32)
    for (void* (*entry)(void*) : {&exitThroughThePlatform}) {
#else
    for (void* (*entry)(void*) : {&exitThroughThePlatform, &exitThroughPthreads}) {
#endif
        IThreadHandle handle;
        ASSERT_EQ(m_manager.spawn(entry, handle, &token, IFALSE), ISUCCESS);
        EXPECT_TRUE(eventually([&] { return m_manager.isManageThread(handle) == IFALSE; }));
        EXPECT_EQ(m_manager.getNumActiveThreads(), 0u);
        EXPECT_EQ(m_manager.waitAll(5, 0, IFALSE), ISUCCESS);
        void* result = nullptr;
        EXPECT_EQ(m_manager.join(handle, &result), ISUCCESS);
        EXPECT_EQ(result, &token);
    }
}

// A thread that can no longer be created leaves the manager as it was.
TEST_F(ThreadManagerTest, AFailedCreationIsRefusedAndCountsNothing)
{
    IThreadHandle handle;
    {
        FailThreadCreations fail(1);
        EXPECT_EQ(m_manager.spawn(&returnArg, handle, nullptr, IFALSE), IFAILURE);
    }
    EXPECT_EQ(handle.getTYKHandle().m_nThread, 0u);
    EXPECT_EQ(m_manager.getNumActiveThreads(), 0u);
    EXPECT_EQ(m_manager.waitAll(0, 0, ITRUE), ISUCCESS);
    ASSERT_EQ(m_manager.spawn(&returnArg, handle, nullptr, IFALSE), ISUCCESS);
    EXPECT_EQ(m_manager.join(handle, nullptr), ISUCCESS);
}

TEST_F(ThreadManagerTest, ActiveThreadsCountedAsTheyComeAndGo)
{
    const int kThreads = 3;
    Gate gates[kThreads];
    IThreadHandle handles[kThreads];
    for (int i = 0; i < kThreads; ++i) {
        ASSERT_EQ(m_manager.spawn(&passGate, handles[i], &gates[i], IFALSE), ISUCCESS);
        EXPECT_EQ(m_manager.getNumActiveThreads(), (unsigned)i + 1);
    }
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_manager.isManageThread(handles[i]), ITRUE);
        gates[i].open();
        EXPECT_TRUE(eventually([&] { return m_manager.isManageThread(handles[i]) == IFALSE; }));
        EXPECT_EQ(m_manager.getNumActiveThreads(), (unsigned)(kThreads - i - 1));
        for (int j = i + 1; j < kThreads; ++j)
            EXPECT_EQ(m_manager.isManageThread(handles[j]), ITRUE);
    }
    EXPECT_EQ(m_manager.waitAll(0, 0, ITRUE), ISUCCESS);
}

// A joined thread's record is kept for the next spawn: its old handle must
// still name nothing once the record serves another thread.
TEST_F(ThreadManagerTest, AJoinedHandleStaysRefusedWhenItsRecordServesTheNextThread)
{
    IThreadHandle first;
    ASSERT_EQ(m_manager.spawn(&returnArg, first, nullptr, IFALSE), ISUCCESS);
    ASSERT_EQ(m_manager.join(first, nullptr), ISUCCESS);

    Gate gate;
    IThreadHandle second;
    ASSERT_EQ(m_manager.spawn(&passGate, second, &gate, IFALSE), ISUCCESS);
    EXPECT_NE(second.getTYKHandle().m_nThread, first.getTYKHandle().m_nThread);
    EXPECT_EQ(m_manager.isManageThread(first), IFALSE);
    EXPECT_EQ(m_manager.suspendThread(first), IFAILURE);
    EXPECT_EQ(m_manager.cancelThread(first, IFALSE), IFAILURE);
    EXPECT_EQ(m_manager.isManageThread(second), ITRUE);
    EXPECT_EQ(m_manager.testCancel(second), IFALSE);
    gate.open(); // a join that took the old handle for the new thread must not hang
    EXPECT_EQ(m_manager.join(first, nullptr), IFAILURE);
    void* result = nullptr;
    EXPECT_EQ(m_manager.join(second, &result), ISUCCESS);
    EXPECT_EQ(result, &gate);
}

TEST_F(ThreadManagerTest, HandlesCopyTheirRecords)
{
    const IThreadHandle none;
    EXPECT_EQ(none.getTYKHandle().m_nThread, 0u);
    EXPECT_EQ(none.getTYKHandle().m_nManager, 0u);

    IThreadHandle* original = new IThreadHandle;
    int token = 0;
    ASSERT_EQ(m_manager.spawn(&returnArg, *original, &token, IFALSE), ISUCCESS);
    const TYKThreadHandle words = original->getTYKHandle();
    IThreadHandle copy(*original);
    EXPECT_NE(&copy.getTYKHandle(), &original->getTYKHandle());
    delete original;
    EXPECT_EQ(copy.getTYKHandle().m_nThread, words.m_nThread);
    EXPECT_EQ(copy.getTYKHandle().m_nManager, words.m_nManager);
    EXPECT_EQ(m_manager.join(copy, nullptr), ISUCCESS);
}

TEST_F(ThreadManagerTest, ThreadSelfNamesTheCallingThread)
{
    const IThreadHandle a = m_manager.getThreadSelf();
    const IThreadHandle b = m_manager.getThreadSelf();
    EXPECT_NE(&a.getTYKHandle(), &b.getTYKHandle()); // a record each
    EXPECT_EQ(a.getTYKHandle().m_nThread, b.getTYKHandle().m_nThread);
    EXPECT_NE(a.getTYKHandle().m_nThread, 0u);
    EXPECT_EQ(a.getTYKHandle().m_nManager, 0u); // no manager started this thread

    struct Seen {
        IThreadManager* m_pManager;
        TYKThreadHandle m_words;
    } seen{&m_manager, {0, 0}};
    IThreadHandle handle;
    ASSERT_EQ(m_manager.spawn(
                  [](void* raw) -> void* {
                      Seen& s = *static_cast<Seen*>(raw);
                      s.m_words = s.m_pManager->getThreadSelf().getTYKHandle();
                      return nullptr;
                  },
                  handle, &seen, IFALSE),
              ISUCCESS);
    ASSERT_EQ(m_manager.join(handle, nullptr), ISUCCESS);
    EXPECT_EQ(seen.m_words.m_nThread, handle.getTYKHandle().m_nThread);
    EXPECT_EQ(seen.m_words.m_nManager, handle.getTYKHandle().m_nManager);
    EXPECT_NE(seen.m_words.m_nManager, 0u);
}

TEST(ThreadManagerExit, WaitsForRunningThreadsByDefault)
{
    std::atomic<bool> done{false};
    {
        IThreadManager manager;
        EXPECT_EQ(manager.getWaitOnExit(), ITRUE);
        IThreadHandle handle;
        ASSERT_EQ(manager.spawn(
                      [](void* flag) -> void* {
                          std::this_thread::sleep_for(milliseconds(100));
                          static_cast<std::atomic<bool>*>(flag)->store(true);
                          return nullptr;
                      },
                      handle, &done, IFALSE),
                  ISUCCESS);
    }
    EXPECT_TRUE(done);
}

TEST(ThreadManagerExit, WithoutWaitTheThreadsRunOn)
{
    auto gate = std::make_shared<Gate>();
    std::atomic<bool> done{false};
    struct Job {
        Gate* m_pGate;
        std::atomic<bool>* m_pDone;
    } job{gate.get(), &done};
    {
        IThreadManager manager;
        manager.setWaitOnExit(IFALSE);
        EXPECT_EQ(manager.getWaitOnExit(), IFALSE);
        IThreadHandle handle;
        ASSERT_EQ(manager.spawn(
                      [](void* raw) -> void* {
                          Job& j = *static_cast<Job*>(raw);
                          j.m_pGate->pass();
                          j.m_pDone->store(true);
                          return nullptr;
                      },
                      handle, &job, IFALSE),
                  ISUCCESS);
    } // returns although the thread is blocked
    EXPECT_FALSE(done);
    gate->open();
    EXPECT_TRUE(eventually([&] { return done.load(); }));
}

TEST(ThreadManagerExit, DiscardsUnstartedAndReleasesParkedThreads)
{
    std::atomic<bool> ran{false};
    Worker* worker = nullptr;
    {
        IThreadManager manager;
        worker = new Worker{&manager};
        IThreadHandle unstarted, parked;
        ASSERT_EQ(manager.spawn(
                      [](void* flag) -> void* {
                          static_cast<std::atomic<bool>*>(flag)->store(true);
                          return nullptr;
                      },
                      unstarted, &ran, ITRUE),
                  ISUCCESS);
        ASSERT_EQ(manager.spawn(&cooperate, parked, worker, IFALSE), ISUCCESS);
        ASSERT_TRUE(eventually([&] { return worker->m_nSteps > 0; }));
        ASSERT_EQ(manager.suspendThread(parked), ISUCCESS);
    } // would wait for ever if either were left as it was
    EXPECT_FALSE(ran);
    delete worker;
}

} // namespace
