// syscall_faults.cpp - failing replacements of the platform's system calls.
#include "syscall_faults.h"

#include <atomic>
#include <cerrno>

#include <mutex>

#include <pthread.h>
#include <time.h>

#include "platform/systemcalls.h"

namespace {

std::atomic<unsigned int> g_nMutexFailures{0};
std::atomic<unsigned int> g_nThreadFailures{0};

// Consumes one pending failure, if any.
bool takeFailure(std::atomic<unsigned int>& pending)
{
    unsigned int left = pending.load();
    while (left != 0)
        if (pending.compare_exchange_weak(left, left - 1))
            return true;
    return false;
}

int failingMutexInit(pthread_mutex_t* mutex, const pthread_mutexattr_t* attributes)
{
    if (takeFailure(g_nMutexFailures))
        return ENOMEM;
    return zdz::sys::systemAs<int(pthread_mutex_t*, const pthread_mutexattr_t*)>("pthread_mutex_init")(mutex,
                                                                                                     attributes);
}

int failingThreadCreate(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* arg)
{
    if (takeFailure(g_nThreadFailures))
        return EAGAIN;
    return zdz::sys::systemAs<int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create")(
        thread, attributes, start, arg);
}

const long long kStillSeconds = 1000; // the clock while sleeps are recorded

std::mutex g_sleepLock;
std::vector<unsigned long long> g_sleeps;

int stillClock(clockid_t clock, timespec* now)
{
    if (clock != CLOCK_MONOTONIC)
        return zdz::sys::systemAs<int(clockid_t, timespec*)>("clock_gettime")(clock, now);
    now->tv_sec = kStillSeconds;
    now->tv_nsec = 0;
    return 0;
}

int recordingSleep(clockid_t, int, const timespec* wake, timespec*)
{
    const long long ns = (wake->tv_sec - kStillSeconds) * 1000000000LL + wake->tv_nsec;
    std::lock_guard<std::mutex> lock(g_sleepLock);
    g_sleeps.push_back((unsigned long long)(ns / 1000000));
    return 0;
}

} // namespace

FailMutexCreations::FailMutexCreations(unsigned int count)
{
    g_nMutexFailures.store(count);
    zdz::sys::replace("pthread_mutex_init", &failingMutexInit);
}

FailMutexCreations::~FailMutexCreations()
{
    zdz::sys::reset("pthread_mutex_init");
    g_nMutexFailures.store(0);
}

FailThreadCreations::FailThreadCreations(unsigned int count)
{
    g_nThreadFailures.store(count);
    zdz::sys::replace("pthread_create", &failingThreadCreate);
}

FailThreadCreations::~FailThreadCreations()
{
    zdz::sys::reset("pthread_create");
    g_nThreadFailures.store(0);
}

RecordSleeps::RecordSleeps()
{
    taken();
    zdz::sys::replace("clock_gettime", &stillClock);
    zdz::sys::replace("clock_nanosleep", &recordingSleep);
}

RecordSleeps::~RecordSleeps()
{
    zdz::sys::reset("clock_nanosleep");
    zdz::sys::reset("clock_gettime");
}

std::vector<unsigned long long> RecordSleeps::taken()
{
    std::lock_guard<std::mutex> lock(g_sleepLock);
    std::vector<unsigned long long> sleeps;
    sleeps.swap(g_sleeps);
    return sleeps;
}
