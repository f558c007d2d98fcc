// icond.cpp - ICondition over the threading library's condition.
#include <zededoze/icond.h>

#include <new>

#include "sdkassert.h"
#include "sdkstatics.h"
#include "tyk/tyksync.h"

// Statuses pass from the threading library unchanged; the timeout travels
// as the library's 32-bit seconds; the object is its two members.
int icondBuildChecks()
{
    ZDZ_ASSERT((int)ICondition::ICONDITION_SUCCESS == (int)TYK_SYNC_SUCCESS);
    ZDZ_ASSERT((int)ICondition::ICONDITION_BUSY == (int)TYK_SYNC_BUSY);
    ZDZ_ASSERT((int)ICondition::ICONDITION_TIMEOUT == (int)TYK_SYNC_TIMEOUT);
    ZDZ_ASSERT((int)ICondition::ICONDITION_ERROR == (int)TYK_SYNC_ERROR);
    ZDZ_ASSERT(sizeof(unsigned int) == sizeof(std::uint32_t));
    ZDZ_ASSERT(sizeof(ICondition) == sizeof(TYKCondition*) + sizeof(IThreadMutex*));
    return 0;
}

ICondition::ICondition(IThreadMutex& mutex) : m_pCondition(nullptr), m_rMutex(mutex)
{
    TYKThreadMutex* engineMutex = m_rMutex.m_pMutex;
    ZDZ_ASSERT(engineMutex != nullptr);
    if (engineMutex)
        m_pCondition = new (std::nothrow) TYKCondition(*engineMutex);
    ZDZ_ASSERT(m_pCondition != nullptr);
}

ICondition::~ICondition()
{
    delete m_pCondition;
    m_pCondition = nullptr;
}

ICondition::EConditionStatus ICondition::wait()
{
    if (!m_pCondition)
        return ICONDITION_ERROR; // creation failed and was asserted then
    return (EConditionStatus)m_pCondition->wait(nullptr);
}

ICondition::EConditionStatus ICondition::wait(const unsigned int& seconds)
{
    // An interval, not a deadline: the time of day is not added.
    if (!m_pCondition)
        return ICONDITION_ERROR;
    const TYKTimeValue interval(seconds, 0);
    return (EConditionStatus)m_pCondition->wait(&interval);
}

void ICondition::signal()
{
    if (m_pCondition)
        m_pCondition->signal();
}

void ICondition::broadcast()
{
    if (m_pCondition)
        m_pCondition->broadcast();
}
