// mutex.cpp - Win32 mutex handles; the system part is in posix/mutex.inc.
#include "mutex.h"

#include <atomic>

namespace {

std::atomic<unsigned int> s_nFailCreations{0};

// Consumes one injected failure, if any is pending.
bool takeInjectedFailure()
{
    unsigned int pending = s_nFailCreations.load(std::memory_order_relaxed);
    while (pending != 0) {
        if (s_nFailCreations.compare_exchange_weak(pending, pending - 1, std::memory_order_relaxed))
            return true;
    }
    return false;
}

} // namespace

void platformFailMutexCreations(unsigned int count)
{
    s_nFailCreations.store(count, std::memory_order_relaxed);
}

#include "posix/mutex.inc"
