// mutex_test.cpp - Win32 mutex semantics of the platform layer.
#include "mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "syscall_faults.h"

namespace {

// A mutex that is closed when the test ends, whatever happens in between:
// a recoverable one (CreateMutexA), or a light one where the parameter is
// true, which keeps every rule but recovery from an ended owner.
class MutexTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        m_hMutex = GetParam() ? CreateLightMutex() : CreateMutexA(nullptr, FALSE, nullptr);
        ASSERT_NE(m_hMutex, nullptr);
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a fatal failure in SetUp, so the handle may still be null
        // here.
        if (m_hMutex != nullptr) {
            EXPECT_EQ(CloseHandle(m_hMutex), TRUE);
        }
    }
    // What a wait of milliseconds gives on another thread.
    DWORD waitElsewhere(DWORD milliseconds)
    {
        DWORD result = 0;
        // The wait needs a thread of its own because the test's thread may own the mutex, and an
        // owner's wait succeeds again. Joining at once keeps the captured locals alive for as long
        // as the thread uses them.
        std::thread([&] {
            result = WaitForSingleObject(m_hMutex, milliseconds);
            // Both results mean that this thread now owns the mutex. If it ended without a
            // release, the next wait on a recoverable mutex would report WAIT_ABANDONED, and a
            // light one would stay held.
            if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
                ReleaseMutex(m_hMutex);
        }).join();
        return result;
    }

    HANDLE m_hMutex = nullptr;
};

TEST_P(MutexTest, OwnerMayTakeItAgainAndReleasesEachHold)
{
    ASSERT_EQ(WaitForSingleObject(m_hMutex, INFINITE), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(m_hMutex, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ReleaseMutex(m_hMutex), TRUE);
    EXPECT_EQ(waitElsewhere(0), WAIT_TIMEOUT) << "one hold is left";
    EXPECT_EQ(ReleaseMutex(m_hMutex), TRUE);
    EXPECT_EQ(waitElsewhere(0), WAIT_OBJECT_0);

    SetLastError(0);
    EXPECT_EQ(ReleaseMutex(m_hMutex), FALSE) << "more releases than holds";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
}

TEST_P(MutexTest, OnlyTheOwnerMayRelease)
{
    ASSERT_EQ(WaitForSingleObject(m_hMutex, INFINITE), WAIT_OBJECT_0);
    BOOL released = TRUE;
    DWORD error = 0;
    std::thread([&] {
        released = ReleaseMutex(m_hMutex);
        // The last error belongs to the calling thread, so it has to be read here and not after
        // the join.
        error = GetLastError();
    }).join();
    EXPECT_EQ(released, FALSE);
    EXPECT_EQ(error, (DWORD)ERROR_NOT_OWNER);
    EXPECT_EQ(waitElsewhere(0), WAIT_TIMEOUT) << "the owner still holds it";
    EXPECT_EQ(ReleaseMutex(m_hMutex), TRUE);
}

TEST_P(MutexTest, TimedWaitEndsWhenTheTimeRunsOut)
{
    ASSERT_EQ(WaitForSingleObject(m_hMutex, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(waitElsewhere(30), WAIT_TIMEOUT);
    // One wait stays below a second and one goes beyond it.
    EXPECT_EQ(waitElsewhere(1100), WAIT_TIMEOUT);
    ASSERT_EQ(ReleaseMutex(m_hMutex), TRUE);
    EXPECT_EQ(waitElsewhere(30), WAIT_OBJECT_0);
}

TEST_P(MutexTest, TimedWaitTakesTheMutexWhenItIsReleasedInTime)
{
    ASSERT_EQ(WaitForSingleObject(m_hMutex, INFINITE), WAIT_OBJECT_0);
    std::atomic<bool> waiting{false};
    DWORD result = 0;
    std::thread waiter([&] {
        waiting = true;
        // The flag is set before the wait begins, so the release may come first or may find the
        // waiter asleep; either order must give WAIT_OBJECT_0. The limit of 10 seconds turns a
        // lost wake-up into a failed test instead of a hang.
        result = WaitForSingleObject(m_hMutex, 10000);
        if (result == WAIT_OBJECT_0)
            ReleaseMutex(m_hMutex);
    });
    while (!waiting)
        std::this_thread::yield();
    ReleaseMutex(m_hMutex);
    waiter.join();
    EXPECT_EQ(result, WAIT_OBJECT_0);
}

TEST(MutexCreate, InitialOwnerHoldsItAtOnce)
{
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    DWORD elsewhere = 0;
    std::thread([&] { elsewhere = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(elsewhere, WAIT_TIMEOUT);
    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    EXPECT_EQ(CloseHandle(mutex), TRUE);
}

TEST_P(MutexTest, MutexLeftHeldByAnEndedThreadIsAbandonedToTheNextWaiter)
{
    // The INFINITE wait below would not return for a light mutex, since nobody is left to release
    // it.
    if (GetParam())
        GTEST_SKIP() << "a light mutex is not recovered from an ended owner";
    std::thread([&] { ASSERT_EQ(WaitForSingleObject(m_hMutex, INFINITE), WAIT_OBJECT_0); }).join();
    // WAIT_ABANDONED still hands over ownership, so the mutex needs its release like after any
    // other successful wait.
    ASSERT_EQ(WaitForSingleObject(m_hMutex, INFINITE), WAIT_ABANDONED);
    EXPECT_EQ(waitElsewhere(0), WAIT_TIMEOUT) << "the waiter owns it now";
    EXPECT_EQ(ReleaseMutex(m_hMutex), TRUE);
    EXPECT_EQ(waitElsewhere(0), WAIT_OBJECT_0) << "and it works as before";
}

TEST(MutexHandles, BadHandlesFailWithInvalidHandle)
{
    // These are 8 * 4 = 32 zero bytes of real memory, so the second handle is neither null nor
    // dangling, yet no create call made it. The INFINITE wait must fail on it at once.
    struct NotAMutex { std::uint32_t word[8]; } other = {};
    const HANDLE bad[] = {nullptr, &other};
    for (HANDLE handle : bad) {
        SetLastError(0);
        EXPECT_EQ(WaitForSingleObject(handle, INFINITE), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_EQ(ReleaseMutex(handle), FALSE);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_EQ(CloseHandle(handle), FALSE);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    }
}

TEST(MutexCreate, NamedMutexesAreRefused)
{
    SetLastError(0);
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, "Global\\shared"), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
}

TEST(MutexCreate, InjectedFailureGivesNullOnceThenCreationWorks)
{
    // The lambda captures nothing and so converts to a plain function pointer, which gives
    // CreateMutexA the same signature as CreateLightMutex.
    HANDLE (*const creators[])() = {[] { return CreateMutexA(nullptr, FALSE, nullptr); }, &CreateLightMutex};
    for (auto create : creators) {
        {
            FailMutexCreations fail(1);
            SetLastError(0);
            EXPECT_EQ(create(), nullptr);
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
            HANDLE next = create(); // only one was to fail
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(CloseHandle(next), TRUE);
        }
        // By now the fault object is gone, so this creation also shows that nothing of it remains.
        HANDLE mutex = create();
        ASSERT_NE(mutex, nullptr);
        EXPECT_EQ(CloseHandle(mutex), TRUE);
    }
}

TEST_P(MutexTest, ExcludesOtherThreads)
{
    const int kThreads = 8;
    const int kRounds = 20000;
    long counter = 0; // guarded by the mutex only
    // inside and overlaps are plain ints, changed only between the wait and the release, so they
    // rely on the lock under test.
    int inside = 0;
    int overlaps = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                ASSERT_EQ(WaitForSingleObject(m_hMutex, INFINITE), WAIT_OBJECT_0);
                // A second thread in the section would raise inside to 2; the comparison then
                // yields true and adds 1 to overlaps.
                overlaps += ++inside != 1;
                ++counter;
                --inside;
                ReleaseMutex(m_hMutex);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // 8 * 20000 = 160000; an increment lost to a race would leave less.
    EXPECT_EQ(counter, (long)kThreads * kRounds);
    EXPECT_EQ(overlaps, 0);
}

// Bool() gives false and true, so each TEST_P runs once as Recoverable and once as Light; the
// plain TESTs of this file run once.
INSTANTIATE_TEST_SUITE_P(Kinds, MutexTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Light" : "Recoverable"; });

} // namespace
