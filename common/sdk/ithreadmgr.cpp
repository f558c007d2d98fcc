// ithreadmgr.cpp - IThreadManager and IThreadHandle over the threading library.
#include <zededoze/ithreadmgr.h>

#include <new>

#include "sdkassert.h"
#include "tyk/tykthread.h"

IThreadHandle::IThreadHandle() : m_pHandle(new (std::nothrow) TYKThreadHandle{0, 0})
{
    ZDZ_ASSERT(m_pHandle != nullptr);
}

IThreadHandle::IThreadHandle(const IThreadHandle& other)
    : m_pHandle(new (std::nothrow) TYKThreadHandle(*other.m_pHandle))
{
    ZDZ_ASSERT(m_pHandle != nullptr);
}

IThreadHandle::~IThreadHandle()
{
    delete m_pHandle;
    m_pHandle = nullptr;
}

IThreadManager::IThreadManager() : m_pManager(new (std::nothrow) TYKThreadManager)
{
    ZDZ_ASSERT(m_pManager != nullptr);
}

IThreadManager::~IThreadManager()
{
    delete m_pManager;
    m_pManager = nullptr;
}

ISTATUS IThreadManager::spawn(void* (*entry)(void*), IThreadHandle& handle, void* arg, IBOOLEAN suspended)
{
    const long flags = suspended != IFALSE ? TYKThreadManager::CREATE_SUSPENDED : 0;
    return (ISTATUS)m_pManager->spawn(entry, *handle.m_pHandle, arg, flags);
}

ISTATUS IThreadManager::waitAll(unsigned int seconds, unsigned int microseconds, IBOOLEAN reap)
{
    TYKTimeValue deadline(seconds, microseconds);
    deadline += TYKOS::getTimeOfDay();
    return (ISTATUS)m_pManager->waitAll(&deadline, (int)reap);
}

ISTATUS IThreadManager::join(const IThreadHandle& handle, void** result)
{
    return (ISTATUS)m_pManager->join(*handle.m_pHandle, result);
}

ISTATUS IThreadManager::suspendThread(const IThreadHandle& handle)
{
    return (ISTATUS)m_pManager->suspendThread(*handle.m_pHandle);
}

IBOOLEAN IThreadManager::testSuspend(const IThreadHandle& handle)
{
    return (IBOOLEAN)m_pManager->testSuspend(*handle.m_pHandle);
}

ISTATUS IThreadManager::resumeThread(const IThreadHandle& handle)
{
    return (ISTATUS)m_pManager->resumeThread(*handle.m_pHandle);
}

IBOOLEAN IThreadManager::testResume(const IThreadHandle& handle)
{
    return (IBOOLEAN)m_pManager->testResume(*handle.m_pHandle);
}

ISTATUS IThreadManager::cancelThread(const IThreadHandle& handle, IBOOLEAN resume)
{
    return (ISTATUS)m_pManager->cancelThread(*handle.m_pHandle, (int)resume);
}

IBOOLEAN IThreadManager::testCancel(const IThreadHandle& handle)
{
    return (IBOOLEAN)m_pManager->testCancel(*handle.m_pHandle);
}

IBOOLEAN IThreadManager::isManageThread(const IThreadHandle& handle)
{
    return (IBOOLEAN)m_pManager->isManageThread(*handle.m_pHandle);
}

unsigned int IThreadManager::getNumActiveThreads() const
{
    return m_pManager->getNumActiveThreads();
}

IThreadHandle IThreadManager::getThreadSelf()
{
    IThreadHandle self;
    const TYKThreadHandle record = TYKThreadManager::getThreadSelf();
    if (self.m_pHandle)
        *self.m_pHandle = record;
    return IThreadHandle(self);
}

void IThreadManager::setWaitOnExit(IBOOLEAN wait)
{
    m_pManager->setWaitOnExit((int)wait);
}

IBOOLEAN IThreadManager::getWaitOnExit()
{
    return (IBOOLEAN)m_pManager->getWaitOnExit();
}
