// threads_bench.cpp - the mutex and the interlocked counters beside a bare
// std::mutex and std::atomic, uncontended and with 1 to 64 threads; thread
// creation beside std::thread; thread-specific storage beside pthread keys.
#include <zededoze/ithreadmgr.h>
#include <zededoze/isync.h>
#include <zededoze/itss.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

namespace {

// Shared by the threads of one contended run. Every lock and every counter
// sits on a cache line of its own, for ours and the anchors alike (our
// mutex's lock word is on the heap, away from the data, by construction).
template <class T>
struct alignas(64) Line {
    T m_value{};
};
struct Shared {
    Line<IThreadMutex> m_ours;
    Line<std::mutex> m_std;
    Line<int> m_nOursValue;
    Line<int> m_nStdValue;
    Line<int> m_nCounter;
    Line<std::atomic<int>> m_nAtomic;
};
Shared g_shared;

// The C library takes its mutexes without atomic instructions while the
// process has a single thread; these variants measure after a thread existed.
void makeProcessThreaded()
{
    std::thread([] {}).join();
}

void BM_IThreadMutexLockUnlock(benchmark::State& state)
{
    IThreadMutex mutex;
    int value = 0;
    for (auto _ : state) {
        mutex.lock();
        benchmark::DoNotOptimize(++value);
        mutex.unlock();
    }
}

void BM_StdMutexLockUnlock(benchmark::State& state)
{
    std::mutex mutex;
    int value = 0;
    for (auto _ : state) {
        mutex.lock();
        benchmark::DoNotOptimize(++value);
        mutex.unlock();
    }
}

void BM_IInterlockedIncrement(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(IInterlockedIncrement(&value));
}

void BM_StdMutexIncrement(benchmark::State& state)
{
    std::mutex mutex;
    int value = 0;
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(mutex);
        benchmark::DoNotOptimize(++value);
    }
}

void BM_StdAtomicIncrement(benchmark::State& state)
{
    std::atomic<int> value{0};
    for (auto _ : state)
        benchmark::DoNotOptimize(value.fetch_add(1) + 1);
}

void BM_IThreadMutexContended(benchmark::State& state)
{
    for (auto _ : state) {
        g_shared.m_ours.m_value.lock();
        benchmark::DoNotOptimize(++g_shared.m_nOursValue.m_value);
        g_shared.m_ours.m_value.unlock();
    }
}

void BM_StdMutexContended(benchmark::State& state)
{
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(g_shared.m_std.m_value);
        benchmark::DoNotOptimize(++g_shared.m_nStdValue.m_value);
    }
}

void BM_IInterlockedContended(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(IInterlockedIncrement(&g_shared.m_nCounter.m_value));
}

void BM_StdAtomicContended(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_shared.m_nAtomic.m_value.fetch_add(1) + 1);
}

void* nothing(void*)
{
    return nullptr;
}

// Threads started and joined: one at a time (range 1) or in batches, all of
// a batch started before the first is joined. Time per iteration is one
// batch.
void BM_IThreadManagerSpawnJoin(benchmark::State& state)
{
    const int batch = (int)state.range(0);
    IThreadManager manager;
    std::vector<IThreadHandle> handles(batch);
    for (auto _ : state) {
        for (IThreadHandle& handle : handles)
            if (manager.spawn(&nothing, handle, nullptr, IFALSE) != ISUCCESS)
                state.SkipWithError("spawn failed");
        for (IThreadHandle& handle : handles)
            manager.join(handle, nullptr);
    }
}

void BM_StdThreadCreateJoin(benchmark::State& state)
{
    const int batch = (int)state.range(0);
    std::vector<std::thread> threads(batch);
    for (auto _ : state) {
        for (std::thread& thread : threads)
            thread = std::thread(&nothing, nullptr);
        for (std::thread& thread : threads)
            thread.join();
    }
}

// One set and one get of the calling thread's value.
void BM_ITssSetGet(benchmark::State& state)
{
    ITss tss;
    int value = 0;
    for (auto _ : state) {
        tss.set(&value);
        benchmark::DoNotOptimize(tss.get());
    }
}

void BM_PthreadKeySetGet(benchmark::State& state)
{
    pthread_key_t key;
    pthread_key_create(&key, nullptr);
    int value = 0;
    for (auto _ : state) {
        pthread_setspecific(key, &value);
        benchmark::DoNotOptimize(pthread_getspecific(key));
    }
    pthread_key_delete(key);
}

template <void (*Body)(benchmark::State&)>
void threadedProcess(benchmark::State& state)
{
    makeProcessThreaded();
    Body(state);
}

} // namespace

BENCHMARK(BM_IThreadMutexLockUnlock);
BENCHMARK(BM_StdMutexLockUnlock);
BENCHMARK(BM_IInterlockedIncrement);
BENCHMARK(BM_StdMutexIncrement);
BENCHMARK(BM_StdAtomicIncrement);
// The same, uncontended, once the process has had a second thread.
BENCHMARK(threadedProcess<BM_IThreadMutexLockUnlock>)->Name("BM_IThreadMutexLockUnlock/threaded_process");
BENCHMARK(threadedProcess<BM_StdMutexLockUnlock>)->Name("BM_StdMutexLockUnlock/threaded_process");
BENCHMARK(threadedProcess<BM_IInterlockedIncrement>)->Name("BM_IInterlockedIncrement/threaded_process");
BENCHMARK(threadedProcess<BM_StdMutexIncrement>)->Name("BM_StdMutexIncrement/threaded_process");
BENCHMARK(threadedProcess<BM_StdAtomicIncrement>)->Name("BM_StdAtomicIncrement/threaded_process");
// Per-iteration wall time of all threads together: the inverse of
// throughput. Ours and the anchors alternate at each thread count, and run
// long enough that the scheduler's moods average out.
#define ZDZ_CONTENDED(threads)                                                             \
    BENCHMARK(BM_IThreadMutexContended)->Threads(threads)->UseRealTime()->MinTime(1.0);  \
    BENCHMARK(BM_StdMutexContended)->Threads(threads)->UseRealTime()->MinTime(1.0);      \
    BENCHMARK(BM_IInterlockedContended)->Threads(threads)->UseRealTime()->MinTime(1.0);  \
    BENCHMARK(BM_StdAtomicContended)->Threads(threads)->UseRealTime()->MinTime(1.0)
ZDZ_CONTENDED(2);
ZDZ_CONTENDED(4);
ZDZ_CONTENDED(8);
// The mutex alone at the other counts, up to many more threads than cores.
#define ZDZ_MUTEX_CONTENDED(threads)                                                       \
    BENCHMARK(BM_IThreadMutexContended)->Threads(threads)->UseRealTime()->MinTime(1.0);  \
    BENCHMARK(BM_StdMutexContended)->Threads(threads)->UseRealTime()->MinTime(1.0)
ZDZ_MUTEX_CONTENDED(1);
ZDZ_MUTEX_CONTENDED(16);
ZDZ_MUTEX_CONTENDED(32);
ZDZ_MUTEX_CONTENDED(64);

// Most of a thread's start and join is the kernel's, and how soon the other
// processor wakes varies by a few per cent between repetitions: more of them
// keep the medians steady.
BENCHMARK(BM_IThreadManagerSpawnJoin)->Arg(1)->Arg(64)->UseRealTime()->Repetitions(15);
BENCHMARK(BM_StdThreadCreateJoin)->Arg(1)->Arg(64)->UseRealTime()->Repetitions(15);
BENCHMARK(BM_ITssSetGet);
BENCHMARK(BM_PthreadKeySetGet);

BENCHMARK_MAIN();
