// tykthread.cpp - the thread manager over the platform's threads.
//
// The platform's threads rather than std::thread: creation must report
// failure as a status, and the library throws nothing.
#include "tyk/tykthread.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "sdkassert.h"
#include "thread.h"

namespace {

// Numbers of threads and managers, handed out once each. 0 means "none", so
// a wrap-around skips it.
constinit std::atomic<std::uint32_t> g_nLastThread{0};
constinit std::atomic<std::uint32_t> g_nLastManager{0};

// fetch_add gives the old value, hence the + 1. After 4294967295 the sum wraps to 0, the loop runs
// again and hands out 1. Relaxed order is enough, since only the uniqueness of the number matters.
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
constinit thread_local TYKThreadHandle t_self TYK_FAST_TLS = {0, 0};

} // namespace

struct TYKThreadManager::Record {
    // Makes a new or reused record ready for a thread that spawn creates.
    void prepare(State& state, std::uint32_t number, Entry entry, void* arg, bool suspended)
    {
        m_pState = &state;
        m_nNumber = number;
        m_pEntry = entry;
        m_pArg = arg;
        m_hThread = nullptr;
        m_bCreating.store(true, std::memory_order_relaxed);
        m_bEnded.store(false, std::memory_order_relaxed);
        m_bAwaitingStart = suspended;
        m_bSuspended = suspended;
        m_bCancelled = false;
        m_bDiscarded = false;
        m_bJoining = false;
    }

    State* m_pState = nullptr;     // the manager's state, one reference held by the thread
    std::uint32_t m_nNumber = 0;   // word 0 of the thread's handles
    Entry m_pEntry = nullptr;      // what the thread runs
    void* m_pArg = nullptr;        // its argument
    HANDLE m_hThread = nullptr;    // the platform thread, once created
    // Until spawn has stored m_hThread (or its creation failed). Cleared
    // without the lock after a creation, so that a spawn takes it once;
    // whoever waits for it counts itself in State::m_nCreationWaiters first.
    std::atomic<bool> m_bCreating{true};
    // The entry returned or exited the thread (or was discarded). Set by the
    // thread without the lock, read under it; never cleared.
    std::atomic<bool> m_bEnded{false};
    bool m_bAwaitingStart = false; // created suspended, entry not yet run
    bool m_bSuspended = false;     // marked by suspendThread or the creation flag
    bool m_bCancelled = false;     // marked by cancelThread
    bool m_bDiscarded = false;     // the manager went before the entry ran
    bool m_bJoining = false;       // someone is joining or reaping it
};

namespace {

// The manager's lock: the threading library's own mutex, whose uncontended
// paths are a few inline instructions, in the shape std::unique_lock wants.
// A failure would be a relock or a stranger's release here: a broken
// invariant, asserted.
class StateMutex {
public:
    void lock()
    {
        const TYKSyncStatus status = m_mutex.acquire();
        ZDZ_ASSERT(status == TYK_SYNC_SUCCESS);
        (void)status;
    }
    void unlock()
    {
        const TYKSyncStatus status = m_mutex.release();
        ZDZ_ASSERT(status == TYK_SYNC_SUCCESS);
        (void)status;
    }
    TYKThreadMutex& mutex() { return m_mutex; }

private:
    TYKThreadMutex m_mutex;
};

using Lock = std::unique_lock<StateMutex>;

} // namespace

struct TYKThreadManager::State {
    using Records = std::map<std::uint32_t, Record>;

    std::uint32_t m_nNumber = 0;        // word 1 of this manager's handles
    mutable StateMutex m_mutex;         // guards everything below but the atomics
    TYKCondition m_changed{m_mutex.mutex()}; // a record changed, or a thread ended with m_nEndWaiters set
    Records m_records;                  // not yet joined; a record lives in its node
    // The node of the last record forgotten, reused by the next spawn: a
    // thread started and joined one at a time allocates nothing here.
    Records::node_type m_spare;
    // Records whose thread spawn is still creating; lowered without the lock
    // (see Record::m_bCreating).
    std::atomic<unsigned int> m_nCreating{0};
    // Threads waiting (lock held, then in m_changed) for a creation to end. A
    // spawn that finishes a creation reads it after clearing the record's
    // mark, and the waiter counts itself before testing the mark (all
    // sequentially consistent): either the spawn sees the waiter and wakes
    // it under the lock, or the waiter sees the creation finished.
    std::atomic<unsigned int> m_nCreationWaiters{0};
    bool m_bWaitOnExit = true;          // the destructor waits for running threads
    bool m_bDestroying = false;         // the destructor has begun

    // What an ending thread touches besides its record, together on a line
    // of their own: the thread takes no lock and wakes nobody unless someone
    // waits for ends (see EndOfThread).
    alignas(64) std::atomic<int> m_nRefs{1}; // the manager and each running thread
    std::atomic<unsigned int> m_nActive{0};  // records not ended; raised under the lock
    // Threads in waitAll, counted before they test m_nActive, as the
    // creation waiters are.
    std::atomic<unsigned int> m_nEndWaiters{0};

    Record* find(const TYKThreadHandle& handle) const
    {
        if (handle.m_nManager != m_nNumber)
            return nullptr;
        const auto it = m_records.find(handle.m_nThread);
        return it == m_records.end() ? nullptr : const_cast<Record*>(&it->second);
    }
    // True when the calling thread is the record's: both words of its
    // identity, as another manager's thread (or one no manager started) may
    // carry the same number once the counter has wrapped.
    bool isCallerOf(const Record& record) const
    {
        return t_self.m_nThread == record.m_nNumber && t_self.m_nManager == m_nNumber;
    }
    Record* findLive(const TYKThreadHandle& handle) const
    {
        Record* record = find(handle);
        return record && !record->m_bEnded.load() ? record : nullptr;
    }
    // A record for a new thread (lock held), in the spare node when there is
    // one; null when memory ran out. number is taken as it is unless a
    // record still holds it after the counter wrapped.
    Record* addRecord(std::uint32_t& number)
    {
        while (m_records.count(number) != 0)
            number = nextNumber(g_nLastThread);
        if (m_spare) {
            m_spare.key() = number;
            return &m_records.insert(std::move(m_spare)).position->second;
        }
        try {
            return &m_records.try_emplace(number).first->second;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    // Takes the record out (lock held); its node becomes the spare, or is
    // handed back to be freed once the lock is released.
    Records::node_type forget(std::uint32_t number)
    {
        Records::node_type node = m_records.extract(number);
        if (!m_spare)
            m_spare = std::move(node);
        return node;
    }
    // Waits (holding lock) until spawn has stored the record's thread.
    void awaitCreated(Lock& lock, const Record& record)
    {
        awaitCreation(lock, [&] { return !record.m_bCreating.load(); });
    }
    // Waits (holding lock) until every creation under way has ended.
    void awaitAllCreated(Lock& lock)
    {
        awaitCreation(lock, [&] { return m_nCreating.load() == 0; });
    }
    template <class Done>
    void awaitCreation(Lock& lock, Done done)
    {
        m_nCreationWaiters.fetch_add(1);
        waitUntil(lock, done);
        m_nCreationWaiters.fetch_sub(1);
    }
    // Waits (holding lock) for m_changed until done() holds.
    template <class Done>
    void waitUntil(Lock& lock, Done done)
    {
        ZDZ_ASSERT(lock.owns_lock());
        while (!done())
            m_changed.wait();
    }
    // Joins the record's thread (lock not held) and gives its exit value.
    static void* joinThread(HANDLE thread)
    {
        WaitForSingleObject(thread, INFINITE);
        void* exit = nullptr;
        GetExitCodeThread(thread, &exit);
        CloseHandle(thread);
        return exit;
    }
    void release()
    {
        if (m_nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
};

namespace {

// Marks the record ended when the thread leaves, whether its entry returned
// or the thread exited through the platform (the stack is unwound then).
// Only the record and the state's line of counters are touched, the lock
// only when a waitAll waits: the thread counts itself out before reading the
// waiters, and waitAll counts itself in before reading m_nActive (both
// sequentially consistent), so one of them sees the other. The wake-up is
// sent under the lock, which waitAll holds from its test until it sleeps.
class EndOfThread {
public:
    explicit EndOfThread(TYKThreadManager::Record& record) : m_rRecord(record) {}
    ~EndOfThread()
    {
        TYKThreadManager::State& state = *m_rRecord.m_pState;
        m_rRecord.m_bEnded.store(true);
        state.m_nActive.fetch_sub(1);
        if (state.m_nEndWaiters.load() != 0) {
            std::lock_guard<StateMutex> lock(state.m_mutex);
            state.m_changed.broadcast();
        }
        state.release();
    }
    EndOfThread(const EndOfThread&) = delete;
    EndOfThread& operator=(const EndOfThread&) = delete;

private:
    TYKThreadManager::Record& m_rRecord;
};

// The thread's exit value is what its entry returned, or what it gave the
// platform's thread exit: join takes it from the platform either way.
void* threadMain(void* raw)
{
    TYKThreadManager::Record& record = *static_cast<TYKThreadManager::Record*>(raw);
    TYKThreadManager::State& state = *record.m_pState;
    t_self.m_nThread = record.m_nNumber;
    t_self.m_nManager = state.m_nNumber;
    EndOfThread end(record);

    // Only this thread changes m_bAwaitingStart after creation, so the
    // threads not created suspended start without taking the lock.
    if (record.m_bAwaitingStart) {
        Lock lock(state.m_mutex);
        state.waitUntil(lock, [&] { return !record.m_bSuspended || record.m_bDiscarded; });
        record.m_bAwaitingStart = false;
        if (record.m_bDiscarded)
            return nullptr;
    }
    return record.m_pEntry(record.m_pArg);
}

} // namespace

TYKThreadManager::TYKThreadManager() : m_pState(new (std::nothrow) State)
{
    // If the allocation failed, m_pState stays null and the other methods answer with failure or 0
    // instead of throwing.
    if (m_pState)
        m_pState->m_nNumber = nextNumber(g_nLastManager);
}

TYKThreadManager::~TYKThreadManager()
{
    if (!m_pState)
        return;
    State& state = *m_pState;
    Lock lock(state.m_mutex);
    state.m_bDestroying = true; // no suspension parks from now on
    const bool wait = state.m_bWaitOnExit;
    // With wait-on-exit, threads may go on spawning while we wait: rounds
    // repeat until a round finds no thread left.
    for (;;) {
        state.awaitAllCreated(lock);
        std::vector<std::pair<Record*, bool>> threads; // record, join (or detach)
        for (auto& entry : state.m_records) {
            Record& record = entry.second;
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
            threads.emplace_back(&record, wait || record.m_bEnded.load() || record.m_bDiscarded);
        }
        if (threads.empty())
            break;
        state.m_changed.broadcast();
        lock.unlock();
        for (const auto& thread : threads) {
            if (thread.second)
                State::joinThread(thread.first->m_hThread);
            else
                CloseHandle(thread.first->m_hThread); // runs on, still using its record
        }
        lock.lock();
        for (const auto& thread : threads)
            if (thread.second)
                state.m_records.erase(thread.first->m_nNumber);
        if (!wait)
            break; // spawn refuses new threads once destruction began
    }
    lock.unlock();
    state.release();
}

int TYKThreadManager::spawn(Entry entry, TYKThreadHandle& handle, void* arg, long flags)
{
    if (!m_pState || !entry)
        return -1;
    State& state = *m_pState;
    // Once the record is in the map, a reap may free it as soon as its
    // thread ends: spawn keeps what it needs afterwards in locals.
    std::uint32_t number = nextNumber(g_nLastThread);
    const std::uint32_t manager = state.m_nNumber;
    Record* created;
    {
        std::lock_guard<StateMutex> lock(state.m_mutex);
        // Without wait-on-exit the destructor makes one pass: a thread
        // started after it would never be detached.
        if (state.m_bDestroying && !state.m_bWaitOnExit)
            return -1;
        created = state.addRecord(number);
        if (!created)
            return -1;
        created->prepare(state, number, entry, arg, (flags & CREATE_SUSPENDED) != 0);
        state.m_nActive.fetch_add(1, std::memory_order_relaxed);
        state.m_nCreating.fetch_add(1);
    }
    Record& record = *created;
    // The thread is created outside the lock: the threads that start and
    // end meanwhile need it.
    state.m_nRefs.fetch_add(1, std::memory_order_relaxed);
    const HANDLE thread = CreateThread(nullptr, 0, &threadMain, &record, 0);
    if (!thread) {
        state.m_nRefs.fetch_sub(1, std::memory_order_relaxed);
        State::Records::node_type node;
        {
            std::lock_guard<StateMutex> lock(state.m_mutex);
            state.m_nCreating.fetch_sub(1);
            state.m_nActive.fetch_sub(1);
            // A join given this number before spawn returned (a guess: the
            // handle was not out yet) waits on the record: it is left to that
            // join, without a thread, to forget.
            record.m_bEnded.store(true);
            record.m_bCreating.store(false);
            if (!record.m_bJoining)
                node = state.forget(number);
            state.m_changed.broadcast(); // a destructor or that join may wait for the creation to end
        }
        return -1;
    }
    // Published without the lock; the lock is taken only to wake a join,
    // reap or destructor that waits for this creation (see State). The
    // record may be gone once its mark is cleared.
    record.m_hThread = thread;
    record.m_bCreating.store(false);
    state.m_nCreating.fetch_sub(1);
    if (state.m_nCreationWaiters.load() != 0) {
        // Woken under the lock: a destructor that wakes may free the state
        // as soon as it is released.
        std::lock_guard<StateMutex> lock(state.m_mutex);
        state.m_changed.broadcast();
    }
    handle.m_nThread = number;
    handle.m_nManager = manager;
    return 0;
}

int TYKThreadManager::waitAll(const TYKTimeValue* deadline, int reap)
{
    if (!m_pState)
        return -1;
    State& state = *m_pState;
    Lock lock(state.m_mutex);
    int status = 0;
    state.m_nEndWaiters.fetch_add(1);
    while (state.m_nActive.load() != 0) {
        if (!deadline) {
            state.m_changed.wait();
            continue;
        }
        const TYKTimeValue now = TYKOS::getTimeOfDay();
        if (!(now < *deadline)) {
            status = -1;
            break;
        }
        // The wall clock may be set while we wait: wake at least once a
        // second to measure the rest against it again.
        const std::uint64_t leftUs =
            std::min<std::uint64_t>(deadline->toMicroseconds() - now.toMicroseconds(), 1000000);
        const TYKTimeValue interval((std::uint32_t)(leftUs / 1000000), (std::uint32_t)(leftUs % 1000000));
        state.m_changed.wait(&interval);
    }
    state.m_nEndWaiters.fetch_sub(1);
    if (!reap)
        return status;
    // Those that ended are reaped also when others still run.
    std::vector<Record*> ended;
    for (auto& entry : state.m_records) {
        Record& record = entry.second;
        if (record.m_bEnded.load() && !record.m_bJoining && !record.m_bCreating.load()) {
            record.m_bJoining = true;
            ended.push_back(&record);
        }
    }
    lock.unlock();
    for (Record* record : ended)
        State::joinThread(record->m_hThread);
    lock.lock();
    for (Record* record : ended)
        state.m_records.erase(record->m_nNumber);
    return status;
}

int TYKThreadManager::join(const TYKThreadHandle& handle, void** result)
{
    if (!m_pState)
        return -1;
    State& state = *m_pState;
    State::Records::node_type node; // a forgotten record's node, freed once the lock is released
    Lock lock(state.m_mutex);
    Record* record = state.find(handle);
    if (!record || record->m_bJoining || state.isCallerOf(*record))
        return -1;
    record->m_bJoining = true;
    state.awaitCreated(lock, *record);
    const HANDLE thread = record->m_hThread;
    const std::uint32_t number = record->m_nNumber;
    if (!thread) {
        node = state.forget(number); // its creation failed
        return -1;
    }
    lock.unlock();
    void* const exit = State::joinThread(thread);
    if (result)
        *result = exit;
    lock.lock();
    node = state.forget(number);
    return 0;
}

int TYKThreadManager::suspendThread(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return -1;
    std::lock_guard<StateMutex> lock(m_pState->m_mutex);
    Record* record = m_pState->findLive(handle);
    // Once destruction began nobody could resume the thread.
    if (!record || m_pState->m_bDestroying)
        return -1;
    record->m_bSuspended = true;
    return 0;
}

int TYKThreadManager::testSuspend(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return 0;
    State& state = *m_pState;
    Lock lock(state.m_mutex);
    Record* record = state.findLive(handle);
    if (!record || !record->m_bSuspended)
        return 0;
    if (state.isCallerOf(*record))
        state.waitUntil(lock, [&] { return !record->m_bSuspended; });
    return 1;
}

int TYKThreadManager::resumeThread(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return -1;
    {
        std::lock_guard<StateMutex> lock(m_pState->m_mutex);
        Record* record = m_pState->findLive(handle);
        if (!record)
            return -1;
        record->m_bSuspended = false;
    }
    m_pState->m_changed.broadcast();
    return 0;
}

int TYKThreadManager::testResume(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return 0;
    std::lock_guard<StateMutex> lock(m_pState->m_mutex);
    Record* record = m_pState->findLive(handle);
    return record && !record->m_bSuspended ? 1 : 0;
}

int TYKThreadManager::cancelThread(const TYKThreadHandle& handle, int resume)
{
    if (!m_pState)
        return -1;
    {
        std::lock_guard<StateMutex> lock(m_pState->m_mutex);
        Record* record = m_pState->findLive(handle);
        if (!record)
            return -1;
        record->m_bCancelled = true;
        if (resume)
            record->m_bSuspended = false;
    }
    m_pState->m_changed.broadcast();
    return 0;
}

int TYKThreadManager::testCancel(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return 0;
    std::lock_guard<StateMutex> lock(m_pState->m_mutex);
    Record* record = m_pState->find(handle);
    return record && record->m_bCancelled ? 1 : 0;
}

int TYKThreadManager::isManageThread(const TYKThreadHandle& handle)
{
    if (!m_pState)
        return 0;
    std::lock_guard<StateMutex> lock(m_pState->m_mutex);
    return m_pState->findLive(handle) ? 1 : 0;
}

unsigned int TYKThreadManager::getNumActiveThreads() const
{
    return m_pState ? m_pState->m_nActive.load() : 0;
}

TYKThreadHandle TYKThreadManager::getThreadSelf()
{
    // A thread not started by a manager gets its number once and keeps it; its manager word stays
    // 0.
    if (t_self.m_nThread == 0)
        t_self.m_nThread = nextNumber(g_nLastThread);
    return t_self;
}

void TYKThreadManager::setWaitOnExit(int wait)
{
    if (!m_pState)
        return;
    std::lock_guard<StateMutex> lock(m_pState->m_mutex);
    m_pState->m_bWaitOnExit = wait != 0;
}

int TYKThreadManager::getWaitOnExit() const
{
    if (!m_pState)
        return 0;
    std::lock_guard<StateMutex> lock(m_pState->m_mutex);
    return m_pState->m_bWaitOnExit ? 1 : 0;
}
