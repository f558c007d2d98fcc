// critsect.cpp - the critical section and its guard over the platform light lock.
#include "critsect.h"

#include "sdkassert.h"

ICriticalSection::ICriticalSection()
{
    const BOOL made = InitializeLightLock(&m_lock);
    ZDZ_ASSERT(made);
}

ICriticalSection::~ICriticalSection()
{
    DeleteLightLock(&m_lock);
}

ICSGuard& ICSGuard::operator=(const ICSGuard&)
{
    return *this;
}
