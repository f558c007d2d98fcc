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

ISTATUS ICriticalSection::lock()
{
    return WaitForSingleObject(m_hMutex, INFINITE) == WAIT_FAILED ? IFAILURE : ISUCCESS;
}

ISTATUS ICriticalSection::unlock()
{
    return ReleaseMutex(m_hMutex) ? ISUCCESS : IFAILURE;
}

ICSGuard::ICSGuard(ICriticalSection& section)
    : m_pSection(&section), m_bLocked(section.lock() == ISUCCESS)
{
}

ICSGuard::~ICSGuard()
{
    // An unlock after a failed lock would release a hold this guard never had.
    if (m_bLocked)
        m_pSection->unlock();
}

ICSGuard& ICSGuard::operator=(const ICSGuard&)
{
    return *this;
}
