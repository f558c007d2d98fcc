// sleep.cpp - Sleep and its test seam; the system's implementation follows.
#include "sleep.h"

#include <atomic>

namespace {

void systemSleep(DWORD milliseconds);

// Constant-initialized: a Sleep during static construction already finds null here.
constinit std::atomic<zdz::SleepFunction> g_sleep{nullptr};

} // namespace

void Sleep(DWORD milliseconds)
{
    // Loaded once, so the pointer tested is the pointer called, even when another thread swaps it
    // in between.
    const zdz::SleepFunction replacement = g_sleep.load(std::memory_order_acquire);
    if (replacement)
        replacement(milliseconds);
    else
        systemSleep(milliseconds);
}

zdz::SleepFunction zdz::setSleepFunction(SleepFunction function)
{
    return g_sleep.exchange(function, std::memory_order_acq_rel);
}

#include "posix/sleep.inc"
