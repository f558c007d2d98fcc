// critsect.cpp - the critical section and its guard over the platform light lock.
#include "critsect.h"

#include <new>

#include "sdkassert.h"

ICriticalSection::ICriticalSection() : m_hMutex(nullptr)
{
    LIGHT_LOCK* lock = new (std::nothrow) LIGHT_LOCK;
    if (lock && !InitializeLightLock(lock)) {
        delete lock;
        lock = nullptr;
    }
    m_hMutex = lock;
    ZDZ_ASSERT(m_hMutex != nullptr);
}

ICriticalSection::~ICriticalSection()
{
    if (LIGHT_LOCK* lock = lightLock()) {
        DeleteLightLock(lock);
        delete lock;
    }
}

ICSGuard& ICSGuard::operator=(const ICSGuard&)
{
    return *this;
}
