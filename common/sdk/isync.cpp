// isync.cpp - IThreadMutex, ISleep and the interlocked counters.
#include <zededoze/isync.h>

#include <new>

#include "sdkassert.h"
#include "sdkstatics.h"
#include "sleep.h"
#include "tyk/tykguard.h"
#include "tyk/tyksync.h"

// Statuses pass from the threading library unchanged, so the enumerations
// must agree member for member; the counters rely on 32-bit int.
int isyncBuildChecks()
{
    ZDZ_ASSERT((int)IThreadMutex::IMUTEX_SUCCESS == (int)TYK_SYNC_SUCCESS &&
               (int)IThreadMutex::IMUTEX_BUSY == (int)TYK_SYNC_BUSY &&
               (int)IThreadMutex::IMUTEX_TIMEOUT == (int)TYK_SYNC_TIMEOUT &&
               (int)IThreadMutex::IMUTEX_ERROR == (int)TYK_SYNC_ERROR);
    ZDZ_ASSERT(sizeof(IThreadMutex) == sizeof(TYKThreadMutex*));
    ZDZ_ASSERT(sizeof(int) == 4);
    return 0;
}

IThreadMutex::IThreadMutex() : m_pMutex(new (std::nothrow) TYKThreadMutex)
{
    ZDZ_ASSERT(m_pMutex != nullptr);
}

IThreadMutex::~IThreadMutex()
{
    delete m_pMutex;
}

IThreadMutex::EThreadMutexStatus IThreadMutex::lock()
{
    if (!m_pMutex)
        return IMUTEX_ERROR; // creation failed and was asserted then
    return (EThreadMutexStatus)m_pMutex->acquire();
}

IThreadMutex::EThreadMutexStatus IThreadMutex::tryLock()
{
    if (!m_pMutex)
        return IMUTEX_ERROR;
    return (EThreadMutexStatus)m_pMutex->tryacquire();
}

IThreadMutex::EThreadMutexStatus IThreadMutex::unlock()
{
    if (!m_pMutex)
        return IMUTEX_ERROR;
    return (EThreadMutexStatus)m_pMutex->release();
}

void ISleep(int count, EGranularity unit)
{
    if (count <= 0)
        return;
    if (unit == IMILLISECONDS)
        Sleep((DWORD)count);
    else
        Sleep((DWORD)count * 1000u);
}

int IInterlockedIncrement(int* value)
{
    ZDZ_ASSERT(value != nullptr);
    if (!value)
        return 0;
    TYKGuard<TYKThreadMutex> guard(s_counterMutex);
    // Unsigned arithmetic gives the two's-complement wrap without overflow.
    *value = (int)((unsigned int)*value + 1u);
    return *value;
}

int IInterlockedDecrement(int* value)
{
    ZDZ_ASSERT(value != nullptr);
    if (!value)
        return 0;
    TYKGuard<TYKThreadMutex> guard(s_counterMutex);
    *value = (int)((unsigned int)*value - 1u);
    return *value;
}
