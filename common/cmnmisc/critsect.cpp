// critsect.cpp - the critical section and its guard over the platform mutex.
#include "critsect.h"

#include "mutex.h"
#include "sdkassert.h"

ICriticalSection::ICriticalSection()
    : m_hMutex(CreateLightMutex())
{
    ZDZ_ASSERT(m_hMutex != nullptr);
}

ICriticalSection::~ICriticalSection()
{
    if (m_hMutex != nullptr)
        CloseHandle(m_hMutex);
}

ICSGuard& ICSGuard::operator=(const ICSGuard&)
{
    return *this;
}
