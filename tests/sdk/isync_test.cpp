// isync_test.cpp - IThreadMutex statuses, the interlocked counters and ISleep.
#include <zededoze/isync.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <thread>
#include <vector>

#include "assert_recorder.h"
#include "syscall_faults.h"

namespace {

using Status = IThreadMutex::EThreadMutexStatus;

// Runs f on another thread and gives its result.
template <class F>
auto onOtherThread(F f) -> decltype(f())
{
    // The result is value-initialised first and then assigned by the thread, so f must return a
    // default-constructible, assignable type and not void. The join in the next statement makes
    // the write visible here and keeps the captured references alive long enough.
    decltype(f()) result{};
    std::thread([&] { result = f(); }).join();
    return result;
}

// One mutex goes through the whole sequence, so each expectation relies on the state left by the
// lines before it; moving a line changes what the later ones mean.
TEST(IThreadMutex, StatusesOfTheLibraryPassThrough)
{
    AssertRecorder asserts;
    IThreadMutex mutex;
    EXPECT_EQ(mutex.lock(), IThreadMutex::IMUTEX_SUCCESS);
    EXPECT_EQ(mutex.lock(), IThreadMutex::IMUTEX_ERROR);    // relock by the holder
    EXPECT_EQ(mutex.tryLock(), IThreadMutex::IMUTEX_ERROR); // likewise
    // Asked from another thread because the holder itself gets IMUTEX_ERROR, as just shown;
    // IMUTEX_BUSY is the answer to a thread that does not hold the mutex.
    EXPECT_EQ(onOtherThread([&] { return mutex.tryLock(); }), IThreadMutex::IMUTEX_BUSY);
    EXPECT_EQ(onOtherThread([&] { return mutex.unlock(); }), IThreadMutex::IMUTEX_ERROR);
    // The refused unlock changed nothing: still held here.
    EXPECT_EQ(onOtherThread([&] { return mutex.tryLock(); }), IThreadMutex::IMUTEX_BUSY);
    EXPECT_EQ(mutex.unlock(), IThreadMutex::IMUTEX_SUCCESS);
    EXPECT_EQ(mutex.unlock(), IThreadMutex::IMUTEX_ERROR); // not held any more
    // The status is saved before the unlock, and the unlock runs on the same thread, since one
    // from any other thread would be refused and leave the mutex held.
    EXPECT_EQ(onOtherThread([&] {
                  const Status status = mutex.tryLock();
                  mutex.unlock();
                  return status;
              }),
              IThreadMutex::IMUTEX_SUCCESS);
    EXPECT_TRUE(asserts.none());
}

TEST(IThreadMutex, ThreadsTimesRoundsEndExact)
{
    IThreadMutex mutex;
    // A plain long on purpose: the mutex alone keeps the increments apart, so a lapse in locking
    // can show as a total below 8 * 20000 = 160000.
    long counter = 0;
    const int kThreads = 8, kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                mutex.lock();
                ++counter;
                mutex.unlock();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, (long)kThreads * kRounds);
}

// Checks the returned value and the stored one separately, as either could be wrong alone.
TEST(IInterlocked, StepAndReturnTheNewValue)
{
    struct Case {
        int before;
        bool increment;
        int after;
    };
    const Case cases[] = {
        {5, true, 6},
        {0, false, -1},
        {-1, true, 0},
        {INT_MAX, true, INT_MIN}, // two's-complement wrap
        {INT_MIN, false, INT_MAX},
    };
    AssertRecorder asserts;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << (c.increment ? " + 1" : " - 1"));
        int value = c.before;
        EXPECT_EQ(c.increment ? IInterlockedIncrement(&value) : IInterlockedDecrement(&value), c.after);
        EXPECT_EQ(value, c.after);
    }
    EXPECT_TRUE(asserts.none());
}

// Either thread may come first, so the results are sorted before comparing. A function that
// stepped atomically but read the counter again for its result could give 2 to both.
TEST(IInterlocked, TwoThreadsFromZeroGetOneAndTwo)
{
    int counter = 0;
    int results[2] = {0, 0};
    std::thread a([&] { results[0] = IInterlockedIncrement(&counter); });
    std::thread b([&] { results[1] = IInterlockedIncrement(&counter); });
    a.join();
    b.join();
    std::sort(results, results + 2);
    EXPECT_EQ(results[0], 1);
    EXPECT_EQ(results[1], 2);
    EXPECT_EQ(counter, 2);
}

// The four odd threads raise mixed and the four even ones lower it, 40000 steps each way, so it
// ends at 0 only while kThreads is even. The other two counters end at 80000 and -80000.
TEST(IInterlocked, ThreadsTimesStepsEndExactOnEveryCounter)
{
    int up = 0, down = 0, mixed = 0;
    const int kThreads = 8, kSteps = 10000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kSteps; ++i) {
                IInterlockedIncrement(&up);
                IInterlockedDecrement(&down);
                if (t % 2)
                    IInterlockedIncrement(&mixed);
                else
                    IInterlockedDecrement(&mixed);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(up, kThreads * kSteps);
    EXPECT_EQ(down, -kThreads * kSteps);
    EXPECT_EQ(mixed, 0);
}

TEST(ISleep, AsksThePlatformForMilliseconds)
{
    struct Case {
        int count;
        int unit;
        std::vector<unsigned long long> asked;
    };
    const Case cases[] = {
        {0, IMILLISECONDS, {}},
        {0, ISECONDS, {}},
        {-5, IMILLISECONDS, {}},
        {-5, ISECONDS, {}},
        {3, IMILLISECONDS, {3}},
        {3, ISECONDS, {3000}},
        {3, 7, {3000}}, // an unlisted unit counts seconds
        {4294967, ISECONDS, {4294967000u}},
        {INT_MAX, IMILLISECONDS, {(unsigned long long)INT_MAX}},
    };
    RecordSleeps sleeps;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " in unit " << c.unit);
        ISleep(c.count, (EGranularity)c.unit);
        EXPECT_EQ(sleeps.taken(), c.asked);
    }
}

// Uses the real platform sleep. Only the lower bound is checked, because a busy machine may wake
// the thread late.
TEST(ISleep, SleepsAtLeastTheTime)
{
    const auto start = std::chrono::steady_clock::now();
    ISleep(50, IMILLISECONDS);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

} // namespace
