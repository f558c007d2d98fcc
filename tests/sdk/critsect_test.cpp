// critsect_test.cpp - the critical section, its guard and the catalog lock.
#include "critsect.h"
#include "mutex.h"
#include "sdkstatics.h"

#include "assert_recorder.h"
#include "syscall_faults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

// Another thread that takes and releases a section; joined when it goes, so
// the section must be free by then.
class Contender {
public:
    // The flag is set while the section is held, so seeing it true proves that lock() returned.
    // The thread starts at once, during construction.
    explicit Contender(ICriticalSection& section)
        : m_thread([this, &section] {
              section.lock();
              m_bEntered = true;
              section.unlock();
          })
    {
    }
    // The join has no time limit. If the destroying thread still held the section, the contender
    // would wait for it and the test would hang.
    ~Contender() { m_thread.join(); }

    // Whether the contender got in within milliseconds.
    bool enteredWithin(int milliseconds) const
    {
        // A steady clock keeps changes of the system time out of the wait. The flag is polled
        // every millisecond and read once more at the end, so an entry just at the deadline still
        // counts.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!m_bEntered && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_bEntered;
    }

private:
    // Declared before m_thread, because members are built in that order: the thread may write the
    // flag as soon as it starts.
    std::atomic<bool> m_bEntered{false};
    std::thread m_thread;
};

// A passing test waits this time in full, so it is short. kFree is just an upper limit, since
// enteredWithin returns as soon as the flag is set.
const int kBlocked = 50;  // ms a blocked contender is given to show it is not blocked
const int kFree = 5000;   // ms a free contender is given to get in

TEST(CriticalSection, HolderMayLockAgainAndOthersWaitUntilTheLastUnlock)
{
    AssertRecorder asserts;
    ICriticalSection section;
    ASSERT_EQ(section.lock(), ISUCCESS);
    ASSERT_EQ(section.lock(), ISUCCESS);
    EXPECT_EQ(section.unlock(), ISUCCESS);

    // Two locks less one unlock leave one hold, so the contender must wait here although unlock()
    // has already succeeded once.
    Contender other(section);
    EXPECT_FALSE(other.enteredWithin(kBlocked)) << "one hold is still left";
    EXPECT_EQ(section.unlock(), ISUCCESS);
    EXPECT_TRUE(other.enteredWithin(kFree));
    EXPECT_TRUE(asserts.none());
}

TEST(CriticalSection, UnlockWithoutHoldingFails)
{
    ICriticalSection section;
    EXPECT_EQ(section.unlock(), IFAILURE);
    ASSERT_EQ(section.lock(), ISUCCESS);
    // Starts as ISUCCESS, so the failure must come from the other thread's call.
    ISTATUS elsewhere = ISUCCESS;
    std::thread([&] { elsewhere = section.unlock(); }).join();
    EXPECT_EQ(elsewhere, IFAILURE);
    // The refused unlock from the other thread must not have dropped this thread's hold, or this
    // call would fail.
    EXPECT_EQ(section.unlock(), ISUCCESS);
}

TEST(CriticalSection, FailedCreationIsAssertedAndLockingFails)
{
#if !defined(_WIN32)
    GTEST_SKIP() << "the lock is a futex word here: only its allocation can fail (AllocationFailure.SynchronisationObjects)";
#endif
    AssertRecorder asserts;
    // Has to be in place before the section is constructed, since the creation that fails happens
    // in its constructor.
    FailMutexCreations fail(1);
    ICriticalSection section;
    EXPECT_EQ(asserts.units(), Units({"critsect"}));
    EXPECT_EQ(section.lock(), IFAILURE);
    EXPECT_EQ(section.unlock(), IFAILURE);
    { ICSGuard guard(section); } // neither crashes nor unlocks what it never held
    // Still a single entry: the failing lock, unlock and guard add no asserts of their own.
    EXPECT_EQ(asserts.units(), Units({"critsect"}));
}

TEST(CSGuard, HoldsTheSectionForItsScopeAlsoWhenUnwinding)
{
    ICriticalSection section;
    {
        // Declared outside the guard's scope so that the join comes after the release. Declared
        // after the guard in the same scope, it would be destroyed first and wait for ever.
        std::unique_ptr<Contender> other;
        {
            ICSGuard guard(section);
            other.reset(new Contender(section));
            EXPECT_FALSE(other->enteredWithin(kBlocked));
        }
        EXPECT_TRUE(other->enteredWithin(kFree));
    }
    try {
        ICSGuard guard(section);
        throw std::runtime_error("engine failure");
    } catch (const std::runtime_error&) {
    }
    // The temporary contender lives until the end of this statement and is joined there. It gets
    // in because unwinding destroyed the guard before the handler ran.
    EXPECT_TRUE(Contender(section).enteredWithin(kFree));
}

TEST(CSGuard, CopyAssignmentTakesAndReleasesNothing)
{
    AssertRecorder asserts;
    ICriticalSection first;
    ICriticalSection second;
    {
        std::unique_ptr<Contender> onFirst;
        std::unique_ptr<Contender> onSecond;
        {
            ICSGuard a(first);
            ICSGuard b(second);
            // If b took over a's section here, first would be unlocked twice and second never.
            b = a;
            onFirst.reset(new Contender(first));
            onSecond.reset(new Contender(second));
            EXPECT_FALSE(onFirst->enteredWithin(kBlocked));
            EXPECT_FALSE(onSecond->enteredWithin(kBlocked)) << "b still holds its own section";
        }
        EXPECT_TRUE(onFirst->enteredWithin(kFree));
        EXPECT_TRUE(onSecond->enteredWithin(kFree));
    }
    // A section that was still held by this thread would unlock successfully, so the failure shows
    // that no hold is left.
    EXPECT_EQ(first.unlock(), IFAILURE) << "each section was released exactly once";
    EXPECT_EQ(second.unlock(), IFAILURE);
    EXPECT_TRUE(asserts.none());
}

TEST(MsgCatalogLock, IsBuiltAtLoadAndUsable)
{
    ASSERT_EQ(s_msgCatalogLock.lock(), ISUCCESS);
    Contender other(s_msgCatalogLock);
    EXPECT_FALSE(other.enteredWithin(kBlocked));
    // Must come before the end of the test, where the contender is joined. The lock is also shared
    // with other code, so no hold may outlive the test.
    EXPECT_EQ(s_msgCatalogLock.unlock(), ISUCCESS);
    EXPECT_TRUE(other.enteredWithin(kFree));
}

} // namespace
