// ithreadmgr.cpp - IThreadManager and IThreadHandle over the threading library.
#include <zededoze/ithreadmgr.h>

#include <new>

#include "sdkassert.h"
#include "tyk/tykthread.h"

namespace {

// A handle whose record could not be made stands for no thread at all.
const TYKThreadHandle kNoThread = {0, 0};

// Lets the methods below pass a handle on without testing its record. The result refers either to
// the handle's own record or to the shared constant, so it is for reading only and must not
// outlive the handle.
const TYKThreadHandle& recordOf(const TYKThreadHandle* record)
{
    return record ? *record : kNoThread;
}

} // namespace

// A failed allocation does not throw: the object exists with a null record, which recordOf later
// reads as {0, 0}, the same value a fresh handle holds.
IThreadHandle::IThreadHandle() : m_pHandle(new (std::nothrow) TYKThreadHandle{0, 0})
{
    ZDZ_ASSERT(m_pHandle != nullptr);
}

// Each handle owns a separate record, so both destructors can delete. Copying a handle that has no
// record yields one holding {0, 0}.
IThreadHandle::IThreadHandle(const IThreadHandle& other)
    : m_pHandle(new (std::nothrow) TYKThreadHandle(recordOf(other.m_pHandle)))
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
    ZDZ_ASSERT(entry != nullptr);
    if (!entry)
        return IFAILURE;
    if (!m_pManager || !handle.m_pHandle)
        return IFAILURE; // creation failed and was asserted then
    const long flags = suspended != IFALSE ? TYKThreadManager::CREATE_SUSPENDED : 0;
    return (ISTATUS)m_pManager->spawn(entry, *handle.m_pHandle, arg, flags);
}

ISTATUS IThreadManager::waitAll(unsigned int seconds, unsigned int microseconds, IBOOLEAN reap)
{
    if (!m_pManager)
        return IFAILURE;
    // The caller gives an interval but the engine is passed a point in time, so the current time
    // is added: 5 seconds asked for at time 100 becomes a deadline of 105. Zero for both arguments
    // gives a deadline of now, not an endless wait.
    TYKTimeValue deadline(seconds, microseconds);
    deadline += TYKOS::getTimeOfDay();
    return (ISTATUS)m_pManager->waitAll(&deadline, (int)reap);
}

ISTATUS IThreadManager::join(const IThreadHandle& handle, void** result)
{
    if (!m_pManager)
        return IFAILURE;
    // A handle without a record is still passed on, as {0, 0}, and the engine's status for it is
    // returned unchanged.
    return (ISTATUS)m_pManager->join(recordOf(handle.m_pHandle), result);
}

ISTATUS IThreadManager::suspendThread(const IThreadHandle& handle)
{
    if (!m_pManager)
        return IFAILURE;
    return (ISTATUS)m_pManager->suspendThread(recordOf(handle.m_pHandle));
}

// IFALSE is also the answer when there is no manager, so it does not by itself prove that the
// thread exists and is not suspended. The other test methods share this.
IBOOLEAN IThreadManager::testSuspend(const IThreadHandle& handle)
{
    if (!m_pManager)
        return IFALSE;
    return (IBOOLEAN)m_pManager->testSuspend(recordOf(handle.m_pHandle));
}

ISTATUS IThreadManager::resumeThread(const IThreadHandle& handle)
{
    if (!m_pManager)
        return IFAILURE;
    return (ISTATUS)m_pManager->resumeThread(recordOf(handle.m_pHandle));
}

IBOOLEAN IThreadManager::testResume(const IThreadHandle& handle)
{
    if (!m_pManager)
        return IFALSE;
    return (IBOOLEAN)m_pManager->testResume(recordOf(handle.m_pHandle));
}

ISTATUS IThreadManager::cancelThread(const IThreadHandle& handle, IBOOLEAN resume)
{
    if (!m_pManager)
        return IFAILURE;
    return (ISTATUS)m_pManager->cancelThread(recordOf(handle.m_pHandle), (int)resume);
}

IBOOLEAN IThreadManager::testCancel(const IThreadHandle& handle)
{
    if (!m_pManager)
        return IFALSE;
    return (IBOOLEAN)m_pManager->testCancel(recordOf(handle.m_pHandle));
}

IBOOLEAN IThreadManager::isManageThread(const IThreadHandle& handle)
{
    if (!m_pManager)
        return IFALSE;
    return (IBOOLEAN)m_pManager->isManageThread(recordOf(handle.m_pHandle));
}

unsigned int IThreadManager::getNumActiveThreads() const
{
    if (!m_pManager)
        return 0;
    return m_pManager->getNumActiveThreads();
}

// Uses no member of the manager, so it works even when the engine manager could not be made.
IThreadHandle IThreadManager::getThreadSelf()
{
    IThreadHandle self;
    const TYKThreadHandle record = TYKThreadManager::getThreadSelf();
    // If this allocation failed, the copy returned below holds {0, 0} and stands for no thread.
    if (self.m_pHandle)
        *self.m_pHandle = record;
    // The copy constructor makes a second record for the caller, since self deletes its own on
    // return.
    return IThreadHandle(self);
}

// Without a manager the setting is dropped silently, and getWaitOnExit then answers IFALSE
// whatever was set.
void IThreadManager::setWaitOnExit(IBOOLEAN wait)
{
    if (m_pManager)
        m_pManager->setWaitOnExit((int)wait);
}

IBOOLEAN IThreadManager::getWaitOnExit()
{
    if (!m_pManager)
        return IFALSE;
    return (IBOOLEAN)m_pManager->getWaitOnExit();
}
