// lightlock_test.cpp - light locks: ownership, re-entry, exclusion and a
// failed initialisation.
#include "lightlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "syscall_faults.h"
#include "thread.h"

namespace {

// A ready lock, deleted when the test ends.
class LightLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitializeLightLock(&m_lock), TRUE); }
    void TearDown() override { DeleteLightLock(&m_lock); }

    // What an enter (and the leave after it) gives on a new thread, which
    // has never held a light lock.
    BOOL enterElsewhere()
    {
        BOOL entered = FALSE;
        std::thread([&] {
            entered = EnterLightLock(&m_lock);
            if (entered)
                LeaveLightLock(&m_lock);
        }).join();
        return entered;
    }
    // What a leave gives on a new thread, and its last error.
    std::pair<BOOL, DWORD> leaveElsewhere()
    {
        std::pair<BOOL, DWORD> result;
        std::thread([&] {
            SetLastError(0);
            result.first = LeaveLightLock(&m_lock);
            result.second = GetLastError();
        }).join();
        return result;
    }

    LIGHT_LOCK m_lock;
};

TEST_F(LightLockTest, OwnerMayEnterAgainAndEachEnterNeedsItsLeave)
{
    const int kDepth = 3;
    for (int i = 0; i < kDepth; ++i)
        ASSERT_EQ(EnterLightLock(&m_lock), TRUE);
    for (int i = 0; i < kDepth; ++i) {
        EXPECT_EQ(leaveElsewhere(), std::make_pair(FALSE, (DWORD)ERROR_NOT_OWNER)) << "holds left: " << kDepth - i;
        EXPECT_EQ(LeaveLightLock(&m_lock), TRUE);
    }
    SetLastError(0);
    EXPECT_EQ(LeaveLightLock(&m_lock), FALSE) << "every hold was released";
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
    EXPECT_EQ(enterElsewhere(), TRUE);
}

TEST_F(LightLockTest, LeaveIsRefusedToEveryThreadButTheHolder)
{
    // Neither this thread (it has held one before) nor a fresh thread may
    // leave a free lock; nor may a fresh thread leave a held one.
    ASSERT_EQ(EnterLightLock(&m_lock), TRUE);
    ASSERT_EQ(LeaveLightLock(&m_lock), TRUE);
    EXPECT_EQ(LeaveLightLock(&m_lock), FALSE);
    EXPECT_EQ(leaveElsewhere(), std::make_pair(FALSE, (DWORD)ERROR_NOT_OWNER));
    ASSERT_EQ(EnterLightLock(&m_lock), TRUE);
    EXPECT_EQ(leaveElsewhere(), std::make_pair(FALSE, (DWORD)ERROR_NOT_OWNER));
    EXPECT_EQ(LeaveLightLock(&m_lock), TRUE);
}

TEST_F(LightLockTest, ExcludesOtherThreadsAndHandsOnEveryHold)
{
    const int kThreads = 8;
    const int kRounds = 20000;
    long counter = 0; // guarded by the lock only
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                if (!EnterLightLock(&m_lock))
                    return;
                // Re-entered now and then, so holds and hand-over mix.
                const bool again = i % 7 == 0 && EnterLightLock(&m_lock);
                ++counter;
                if (again)
                    LeaveLightLock(&m_lock);
                LeaveLightLock(&m_lock);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, (long)kThreads * kRounds);
}

// Taken while the process has one thread (plain stores), the lock must
// still exclude the threads started while it is held, and its leave, by
// then in a threaded process, must wake the one asleep on it.
TEST_F(LightLockTest, HeldFromASingleThreadedProcessIntoAThreadedOne)
{
    if (!IsProcessSingleThreaded())
        GTEST_SKIP() << "the process has had a second thread already";
    ASSERT_EQ(EnterLightLock(&m_lock), TRUE);
    std::atomic<bool> entered{false};
    std::thread other([&] {
        if (EnterLightLock(&m_lock)) {
            entered = true;
            LeaveLightLock(&m_lock);
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(entered.load()) << "entered a lock held by another thread";
    EXPECT_EQ(LeaveLightLock(&m_lock), TRUE);
    other.join(); // hangs if the leave did not wake it
    EXPECT_TRUE(entered.load());
}

TEST(LightLock, FailedInitialisationRefusesEnterAndLeaveOnly)
{
#if !defined(_WIN32)
    GTEST_SKIP() << "the lock is a futex word here: its initialisation takes nothing from the system";
#endif
    LIGHT_LOCK lock;
    {
        FailMutexCreations fail(1);
        SetLastError(0);
        EXPECT_EQ(InitializeLightLock(&lock), FALSE);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    }
    SetLastError(0);
    EXPECT_EQ(EnterLightLock(&lock), FALSE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
    EXPECT_EQ(LeaveLightLock(&lock), FALSE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_OWNER);
    DeleteLightLock(&lock); // ignored

    // The failure was one system call's, not the lock's for good.
    ASSERT_EQ(InitializeLightLock(&lock), TRUE);
    EXPECT_EQ(EnterLightLock(&lock), TRUE);
    EXPECT_EQ(LeaveLightLock(&lock), TRUE);
    DeleteLightLock(&lock);
}

} // namespace
