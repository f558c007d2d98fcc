// syscall_faults.cpp - failing replacements of the platform's system calls.
#include "syscall_faults.h"

#include <atomic>
#include <cerrno>

#include <cstdint>
#include <mutex>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <time.h>
#endif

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

std::mutex g_sleepLock;
std::vector<unsigned long long> g_sleeps;

#if defined(_WIN32)

// The Windows entries (platform/win32/syscalltable.h).
const char kMutexCall[] = "CreateMutexA";
const char kThreadCall[] = "_beginthreadex";

HANDLE WINAPI failingMutexInit(void* attributes, BOOL initialOwner, const char* name)
{
    if (takeFailure(g_nMutexFailures)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return zdz::sys::systemAs<HANDLE WINAPI(void*, BOOL, const char*)>(kMutexCall)(attributes, initialOwner, name);
}

// Critical sections count as mutexes: the one failure count serves both.
const char kSectionCall[] = "InitializeCriticalSectionAndSpinCount";

BOOL WINAPI failingSectionInit(CRITICAL_SECTION* section, DWORD spinCount)
{
    if (takeFailure(g_nMutexFailures)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return zdz::sys::systemAs<BOOL WINAPI(CRITICAL_SECTION*, DWORD)>(kSectionCall)(section, spinCount);
}

void failMutexCreations(bool on)
{
    if (on) {
        zdz::sys::replace(kMutexCall, &failingMutexInit);
        zdz::sys::replace(kSectionCall, &failingSectionInit);
    } else {
        zdz::sys::reset(kSectionCall);
        zdz::sys::reset(kMutexCall);
    }
}

typedef unsigned int(__stdcall* ThreadStart)(void*);
std::uintptr_t __cdecl failingThreadCreate(void* security, unsigned int stack, ThreadStart start, void* arg,
                                          unsigned int flags, unsigned int* id)
{
    if (takeFailure(g_nThreadFailures)) {
        errno = EAGAIN;
        return 0;
    }
    return zdz::sys::systemAs<std::uintptr_t __cdecl(void*, unsigned int, ThreadStart, void*, unsigned int,
                                                     unsigned int*)>(kThreadCall)(security, stack, start, arg,
                                                                                  flags, id);
}

// Sleep itself is the entry: timed sleeps are recorded, a yield (0) and
// INFINITE go to the system as they are.
void WINAPI recordingSleep(DWORD milliseconds)
{
    if (milliseconds == 0 || milliseconds == INFINITE) {
        zdz::sys::systemAs<void WINAPI(DWORD)>("Sleep")(milliseconds);
        return;
    }
    std::lock_guard<std::mutex> lock(g_sleepLock);
    g_sleeps.push_back(milliseconds);
}

void recordSleeps(bool on)
{
    if (on)
        zdz::sys::replace("Sleep", &recordingSleep);
    else
        zdz::sys::reset("Sleep");
}

#else

const char kMutexCall[] = "pthread_mutex_init";
const char kThreadCall[] = "pthread_create";

int failingMutexInit(pthread_mutex_t* mutex, const pthread_mutexattr_t* attributes)
{
    if (takeFailure(g_nMutexFailures))
        return ENOMEM;
    return zdz::sys::systemAs<int(pthread_mutex_t*, const pthread_mutexattr_t*)>("pthread_mutex_init")(mutex,
                                                                                                     attributes);
}

void failMutexCreations(bool on)
{
    if (on)
        zdz::sys::replace(kMutexCall, &failingMutexInit);
    else
        zdz::sys::reset(kMutexCall);
}

int failingThreadCreate(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* arg)
{
    if (takeFailure(g_nThreadFailures))
        return EAGAIN;
    return zdz::sys::systemAs<int(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create")(
        thread, attributes, start, arg);
}

const long long kStillSeconds = 1000; // the clock while sleeps are recorded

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

void recordSleeps(bool on)
{
    if (on) {
        zdz::sys::replace("clock_gettime", &stillClock);
        zdz::sys::replace("clock_nanosleep", &recordingSleep);
    } else {
        zdz::sys::reset("clock_nanosleep");
        zdz::sys::reset("clock_gettime");
    }
}

#endif

} // namespace

FailMutexCreations::FailMutexCreations(unsigned int count)
{
    g_nMutexFailures.store(count);
    failMutexCreations(true);
}

FailMutexCreations::~FailMutexCreations()
{
    failMutexCreations(false);
    g_nMutexFailures.store(0);
}

FailThreadCreations::FailThreadCreations(unsigned int count)
{
    g_nThreadFailures.store(count);
    zdz::sys::replace(kThreadCall, &failingThreadCreate);
}

FailThreadCreations::~FailThreadCreations()
{
    zdz::sys::reset(kThreadCall);
    g_nThreadFailures.store(0);
}

RecordSleeps::RecordSleeps()
{
    taken();
    recordSleeps(true);
}

RecordSleeps::~RecordSleeps()
{
    recordSleeps(false);
}

std::vector<unsigned long long> RecordSleeps::taken()
{
    std::lock_guard<std::mutex> lock(g_sleepLock);
    std::vector<unsigned long long> sleeps;
    sleeps.swap(g_sleeps);
    return sleeps;
}
