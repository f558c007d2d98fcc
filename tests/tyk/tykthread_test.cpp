// tykthread_test.cpp - the engine's thread numbering.
#include "tyk/tykthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

// Checks how threads are numbered: each spawned thread writes its own handle into memory the test
// owns, and the test compares it with the handle spawn returned. The memory is read only after the
// join, so it needs no lock.
void* reportSelf(void* out)
{
    *static_cast<TYKThreadHandle*>(out) = TYKThreadManager::getThreadSelf();
    return nullptr;
}

TEST(TYKThreadManager, ThreadNumbersAreNeverReused)
{
    TYKThreadManager first, second;
    std::set<std::uint32_t> numbers;
    std::set<std::uint32_t> managers;
    for (int i = 0; i < 40; ++i) {
        // Alternating managers shows that numbers are unique across managers, not just within one.
        TYKThreadManager& manager = i % 2 ? first : second;
        TYKThreadHandle handle = {0, 0};
        TYKThreadHandle seen = {0, 0};
        ASSERT_EQ(manager.spawn(&reportSelf, handle, &seen, 0), 0);
        ASSERT_EQ(manager.join(handle, nullptr), 0);
        EXPECT_EQ(seen.m_nThread, handle.m_nThread);
        EXPECT_EQ(seen.m_nManager, handle.m_nManager);
        EXPECT_NE(handle.m_nThread, 0u);
        // A set drops duplicates, so any reused number would leave fewer than 40 entries.
        numbers.insert(handle.m_nThread);
        managers.insert(handle.m_nManager);
    }
    EXPECT_EQ(numbers.size(), 40u); // one each, though at most one ran at a time
    EXPECT_EQ(managers.size(), 2u);
    EXPECT_EQ(managers.count(0), 0u);
}

TEST(TYKThreadManager, ThreadsNoManagerStartedHaveManagerZero)
{
    TYKThreadHandle mine = TYKThreadManager::getThreadSelf();
    TYKThreadHandle other = {0, 0};
    // The temporary thread is joined within the statement, so other is complete before it is read.
    std::thread([&] { other = TYKThreadManager::getThreadSelf(); }).join();
    EXPECT_EQ(mine.m_nManager, 0u);
    EXPECT_EQ(other.m_nManager, 0u);
    EXPECT_NE(mine.m_nThread, 0u);
    EXPECT_NE(other.m_nThread, 0u);
    EXPECT_NE(mine.m_nThread, other.m_nThread);
    EXPECT_EQ(TYKThreadManager::getThreadSelf().m_nThread, mine.m_nThread);
}

TEST(TYKThreadManager, RefusesWhatItCannotRun)
{
    TYKThreadManager manager;
    // Non-zero filler makes any write to the handle by the refused spawn visible.
    TYKThreadHandle handle = {7, 7};
    EXPECT_EQ(manager.spawn(nullptr, handle, nullptr, 0), -1);
    EXPECT_EQ(handle.m_nThread, 7u); // left alone
    EXPECT_EQ(manager.getNumActiveThreads(), 0u);
}

// Threads that start children while the manager's destructor waits for
// them: the destructor sees each creation through to its end, so every
// child runs and has ended once the destructor returns.
struct Tree {
    TYKThreadManager* m_pManager;
    std::atomic<int> m_nRan{0};
    std::atomic<int> m_nSpawnFailures{0};
};

void* branch(void* raw)
{
    Tree& tree = *static_cast<Tree*>(raw);
    tree.m_nRan.fetch_add(1);
    return nullptr;
}

void* root(void* raw)
{
    Tree& tree = *static_cast<Tree*>(raw);
    tree.m_nRan.fetch_add(1);
    for (int i = 0; i < 8; ++i) {
        TYKThreadHandle child = {0, 0};
        if (tree.m_pManager->spawn(&branch, child, &tree, 0) != 0)
            tree.m_nSpawnFailures.fetch_add(1);
    }
    return nullptr;
}

TEST(TYKThreadManager, DestructorWaitsForThreadsStartedWhileItWaits)
{
    for (int round = 0; round < 20; ++round) {
        Tree tree;
        {
            TYKThreadManager manager;
            tree.m_pManager = &manager;
            for (int i = 0; i < 4; ++i) {
                TYKThreadHandle handle = {0, 0};
                ASSERT_EQ(manager.spawn(&root, handle, &tree, 0), 0);
            }
        } // the roots are still spawning
        ASSERT_EQ(tree.m_nSpawnFailures.load(), 0) << "round " << round;
        ASSERT_EQ(tree.m_nRan.load(), 4 + 4 * 8) << "round " << round;
    }
}

} // namespace
