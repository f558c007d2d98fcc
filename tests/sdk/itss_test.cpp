// itss_test.cpp - ITss: values apart per thread and per object, and an object
// made when no index is left.
#include <zededoze/itss.h>

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include <unistd.h>

#include "assert_recorder.h"
#include "tls.h"

namespace {

TEST(ITss, FreshObjectReadsNullInEveryThreadEvenOlderOnes)
{
    std::atomic<ITss*> shared{nullptr};
    void* seenByOlder = &shared;
    std::thread older([&] { // started before the object exists
        ITss* tss;
        while (!(tss = shared.load()))
            std::this_thread::yield();
        seenByOlder = tss->get();
    });
    AssertRecorder asserts;
    ITss tss;
    tss.set(&tss); // this thread's value does not leak into the others
    shared = &tss;
    older.join();
    EXPECT_EQ(seenByOlder, nullptr);
    void* seenByNewer = &tss;
    std::thread([&] { seenByNewer = tss.get(); }).join();
    EXPECT_EQ(seenByNewer, nullptr);
    EXPECT_EQ(tss.get(), &tss);
    EXPECT_TRUE(asserts.none());
}

TEST(ITss, EachThreadReadsItsOwnValue)
{
    ITss tss;
    const int kThreads = 4;
    int values[kThreads];
    void* seen[kThreads] = {};
    std::barrier allSet(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            tss.set(&values[i]);
            allSet.arrive_and_wait(); // every thread has set before any reads
            seen[i] = tss.get();
        });
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(seen[i], &values[i]) << "thread " << i;
}

TEST(ITss, ObjectsKeepSeparateValuesAndFreeNothing)
{
    int* owned = new int(42);
    ITss first;
    {
        ITss second;
        first.set(owned);
        EXPECT_EQ(second.get(), nullptr);
        second.set(&first);
        EXPECT_EQ(first.get(), owned);
        EXPECT_EQ(second.get(), &first);
        second.set(nullptr);
        EXPECT_EQ(second.get(), nullptr);
        second.set(owned);
    } // the value it held is not freed
    EXPECT_EQ(*owned, 42);
    EXPECT_EQ(first.get(), owned);
    delete owned;
}

// In a child process, so the process running the other tests keeps its keys.
TEST(ITssDeathTest, ObjectMadeWithNoIndexLeftReadsNullAndIgnoresSet)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int keys = 0;
            while (TlsAlloc() != TLS_OUT_OF_INDEXES && keys < 100000)
                ++keys;
            AssertRecorder asserts;
            int code = 0;
            {
                ITss tss;
                if (asserts.units() != Units({"itss"}))
                    code |= 1;
                int value = 0;
                tss.set(&value);
                if (tss.get() != nullptr)
                    code |= 2;
                void* other = &value;
                std::thread([&] { other = tss.get(); }).join();
                if (other != nullptr)
                    code |= 4;
            }
            if (asserts.count("itss") != 1) // nothing reported after construction
                code |= 8;
            _exit(keys > 0 && keys < 100000 ? code : 16);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
