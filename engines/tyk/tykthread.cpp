// tykthread.cpp - the thread manager over the platform's threads.
//
// The platform's threads rather than std::thread: creation must report
// failure as a status, and the library throws nothing.
#include "tyk/tykthread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "thread.h"

namespace {

// Numbers of threads and managers, handed out once each. 0 means "none", so
// a wrap-around skips it.
constinit std::atomic<std::uint32_t> g_nLastThread{0};
constinit std::atomic<std::uint32_t> g_nLastManager{0};

std::uint32_t nextNumber(std::atomic<std::uint32_t>& last)
{
    std::uint32_t number;
    do {
        number = last.fetch_add(1, std::memory_order_relaxed) + 1;
    } while (number == 0);
    return number;
}

// The calling thread's identity, set when a manager starts it or on the
// first getThreadSelf of any other thread.
thread_local TYKThreadHandle t_self = {0, 0};

} // namespace

struct TYKThreadManager::Record {
    std::uint32_t m_nNumber = 0;   // word 0 of the thread's handles
    Entry m_pEntry = nullptr;      // what the thread runs
    void* m_pArg = nullptr;        // its argument
    void* m_pResult = nullptr;     // what the entry returned
    HANDLE m_hThread = nullptr;    // the platform thread, for join and detach
    bool m_bAwaitingStart = false; // created suspended, entry not yet run
    bool m_bSuspended = false;     // marked by suspendThread or the creation flag
    bool m_bCancelled = false;     // marked by cancelThread
    bool m_bDiscarded = false;     // the manager went before the entry ran
    bool m_bEnded = false;         // the entry returned (or was discarded)
    bool m_bJoining = false;       // someone is joining or reaping it
};

struct TYKThreadManager::State {
    std::atomic<int> m_nRefs{1};        // the manager and each running thread
    std::uint32_t m_nNumber = 0;        // word 1 of this manager's handles
    mutable std::mutex m_mutex;         // guards everything below
    std::condition_variable m_changed;  // any record changed
    std::map<std::uint32_t, std::unique_ptr<Record>> m_records; // not yet joined
    unsigned int m_nActive = 0;         // records not ended
    bool m_bWaitOnExit = true;          // the destructor waits for running threads

    Record* find(const TYKThreadHandle& handle) const
    {
        if (handle.m_nManager != m_nNumber)
            return nullptr;
        const auto it = m_records.find(handle.m_nThread);
        return it == m_records.end() ? nullptr : it->second.get();
    }
    Record* findLive(const TYKThreadHandle& handle) const
    {
        Record* record = find(handle);
        return record && !record->m_bEnded ? record : nullptr;
    }
    void release()
    {
        if (m_nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
};

namespace {

struct StartArgs {
    TYKThreadManager::State* m_pState;   // one reference, released at the end
    TYKThreadManager::Record* m_pRecord; // owned by the state
};

void* threadMain(void* raw)
{
    StartArgs args = *static_cast<StartArgs*>(raw);
    delete static_cast<StartArgs*>(raw);
    TYKThreadManager::State& state = *args.m_pState;
    TYKThreadManager::Record& record = *args.m_pRecord;
    t_self.m_nThread = record.m_nNumber;
    t_self.m_nManager = state.m_nNumber;

    bool run;
    {
        std::unique_lock<std::mutex> lock(state.m_mutex);
        state.m_changed.wait(lock, [&] { return !record.m_bSuspended || record.m_bDiscarded; });
        run = !record.m_bDiscarded;
        record.m_bAwaitingStart = false;
    }
    void* result = run ? record.m_pEntry(record.m_pArg) : nullptr;
    {
        std::lock_guard<std::mutex> lock(state.m_mutex);
        record.m_pResult = result;
        record.m_bEnded = true;
        --state.m_nActive;
    }
    state.m_changed.notify_all();
    state.release();
    return nullptr;
}

} // namespace

TYKThreadManager::TYKThreadManager() : m_pState(new (std::nothrow) State)
{
    if (m_pState)
        m_pState->m_nNumber = nextNumber(g_nLastManager);
}

TYKThreadManager::~TYKThreadManager()
{
    if (!m_pState)
        return;
    State& state = *m_pState;
    std::vector<std::pair<Record*, bool>> threads; // record, join (or detach)
    {
        std::lock_guard<std::mutex> lock(state.m_mutex);
        for (auto& entry : state.m_records) {
            Record& record = *entry.second;
            if (record.m_bJoining)
                continue;
            if (record.m_bAwaitingStart && record.m_bSuspended) {
                record.m_bDiscarded = true;
            } else if (record.m_bSuspended) {
                // Nobody could resume it once the manager is gone.
                record.m_bCancelled = true;
                record.m_bSuspended = false;
            }
            record.m_bJoining = true;
            const bool join = state.m_bWaitOnExit || record.m_bEnded || record.m_bDiscarded;
            threads.emplace_back(&record, join);
        }
    }
    state.m_changed.notify_all();
    for (const auto& thread : threads) {
        if (thread.second)
            WaitForSingleObject(thread.first->m_hThread, INFINITE);
        CloseHandle(thread.first->m_hThread);
    }
    state.release();
}

int TYKThreadManager::spawn(Entry entry, TYKThreadHandle& handle, void* arg, long flags)
{
    if (!m_pState || !entry)
        return -1;
    State& state = *m_pState;
    std::unique_ptr<Record> owned(new (std::nothrow) Record);
    StartArgs* args = new (std::nothrow) StartArgs{&state, owned.get()};
    if (!owned || !args) {
        delete args;
        return -1;
    }
    Record& record = *owned;
    record.m_nNumber = nextNumber(g_nLastThread);
    record.m_pEntry = entry;
    record.m_pArg = arg;
    record.m_bSuspended = (flags & CREATE_SUSPENDED) != 0;
    record.m_bAwaitingStart = record.m_bSuspended;

    std::lock_guard<std::mutex> lock(state.m_mutex);
    try {
        state.m_records.emplace(record.m_nNumber, std::move(owned));
    } catch (const std::bad_alloc&) {
        delete args;
        return -1;
    }
    state.m_nRefs.fetch_add(1, std::memory_order_relaxed);
    record.m_hThread = CreateThread(nullptr, 0, &threadMain, args, 0);
    if (!record.m_hThread) {
        state.m_nRefs.fetch_sub(1, std::memory_order_relaxed);
        state.m_records.erase(record.m_nNumber);
        delete args;
        return -1;
    }
    ++state.m_nActive;
    handle.m_nThread = record.m_nNumber;
    handle.m_nManager = state.m_nNumber;
    return 0;
}

int TYKThreadManager::waitAll(const TYKTimeValue* deadline, int reap)
{
    if (!m_pState)
        return -1;
    State& state = *m_pState;
    std::unique_lock<std::mutex> lock(state.m_mutex);
    while (state.m_nActive != 0) {
        if (!deadline) {
            state.m_changed.wait(lock);
            continue;
        }
        const TYKTimeValue now = TYKOS::getTimeOfDay();
        if (!(now < *deadline))
            return -1;
        // The wall clock may be set while we wait: wake at least once a
        // second to measure the rest against it again.
        const std::uint64_t leftUs = deadline->toMicroseconds() - now.toMicroseconds();
        state.m_changed.wait_for(lock, std::chrono::microseconds(std::min<std::uint64_t>(leftUs, 1000000)));
    }
    if (!reap)
        return 0;
    std::vector<Record*> ended;
    for (auto& entry : state.m_records) {
        if (entry.second->m_bEnded && !entry.second->m_bJoining) {
            entry.second->m_bJoining = true;
            ended.push_back(entry.second.get());
        }
    }
    lock.unlock();
    for (Record* record : ended) {
        WaitForSingleObject(record->m_hThread, INFINITE);
        CloseHandle(record->m_hThread);
    }
    lock.lock();
    for (Record* record : ended)
        state.m_records.erase(record->m_nNumber);
    return 0;
}

int TYKThreadManager::join(const TYKThreadHandle& handle, void** result)
{
    if (!m_pState)
        return -1;
    State& state = *m_pState;
    std::unique_lock<std::mutex> lock(state.m_mutex);
    Record* record = state.find(handle);
    if (!record || record->m_bJoining || record->m_nNumber == t_self.m_nThread)
        return -1;
    record->m_bJoining = true;
    const HANDLE thread = record->m_hThread;
    lock.unlock();
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    lock.lock();
    if (result)
        *result = record->m_pResult;
    state.m_records.erase(record->m_nNumber);
    return 0;
}

int TYKThreadManager::suspendThread(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return -1;
    std::lock_guard<std::mutex> lock(m_pState->m_mutex);
    Record* record = m_pState->findLive(handle);
    if (!record)
        return -1;
    record->m_bSuspended = true;
    return 0;
}

int TYKThreadManager::testSuspend(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return 0;
    State& state = *m_pState;
    std::unique_lock<std::mutex> lock(state.m_mutex);
    Record* record = state.findLive(handle);
    if (!record || !record->m_bSuspended)
        return 0;
    if (record->m_nNumber == t_self.m_nThread) {
        state.m_changed.wait(lock, [&] { return !record->m_bSuspended; });
    }
    return 1;
}

int TYKThreadManager::resumeThread(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_pState->m_mutex);
        Record* record = m_pState->findLive(handle);
        if (!record)
            return -1;
        record->m_bSuspended = false;
    }
    m_pState->m_changed.notify_all();
    return 0;
}

int TYKThreadManager::testResume(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return 0;
    std::lock_guard<std::mutex> lock(m_pState->m_mutex);
    Record* record = m_pState->findLive(handle);
    return record && !record->m_bSuspended ? 1 : 0;
}

int TYKThreadManager::cancelThread(const TYKThreadHandle& handle, int resume)
{
    if (!m_pState)
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_pState->m_mutex);
        Record* record = m_pState->findLive(handle);
        if (!record)
            return -1;
        record->m_bCancelled = true;
        if (resume)
            record->m_bSuspended = false;
    }
    m_pState->m_changed.notify_all();
    return 0;
}

int TYKThreadManager::testCancel(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return 0;
    std::lock_guard<std::mutex> lock(m_pState->m_mutex);
    Record* record = m_pState->find(handle);
    return record && record->m_bCancelled ? 1 : 0;
}

int TYKThreadManager::isManageThread(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return 0;
    std::lock_guard<std::mutex> lock(m_pState->m_mutex);
    return m_pState->findLive(handle) ? 1 : 0;
}

unsigned int TYKThreadManager::getNumActiveThreads() const
{
    if (!m_pState)
        return 0;
    std::lock_guard<std::mutex> lock(m_pState->m_mutex);
    return m_pState->m_nActive;
}

TYKThreadHandle TYKThreadManager::getThreadSelf()
{
    if (t_self.m_nThread == 0)
        t_self.m_nThread = nextNumber(g_nLastThread);
    return t_self;
}

void TYKThreadManager::setWaitOnExit(int wait)
{
    if (!m_pState)
        return;
    std::lock_guard<std::mutex> lock(m_pState->m_mutex);
    m_pState->m_bWaitOnExit = wait != 0;
}

int TYKThreadManager::getWaitOnExit() const
{
    if (!m_pState)
        return 0;
    std::lock_guard<std::mutex> lock(m_pState->m_mutex);
    return m_pState->m_bWaitOnExit ? 1 : 0;
}
