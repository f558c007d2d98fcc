// icond.h - a condition bound to an IThreadMutex.
//
// A waiter holds the mutex, waits (the mutex is released while it sleeps and
// held again when wait returns) and checks its predicate again: waits may
// end without a signal. The mutex must outlive the condition.
//
//   IThreadMutex mutex;
//   ICondition ready(mutex);
//   mutex.lock();
//   while (!done)
//       if (ready.wait(5) == ICondition::ICONDITION_TIMEOUT)
//           break;                       // five seconds without a signal
//   mutex.unlock();
//   // elsewhere: mutex.lock(); done = true; ready.broadcast(); mutex.unlock();
#ifndef ZEDEDOZE_ICOND_H
#define ZEDEDOZE_ICOND_H

#include "iframe.h"
#include "isync.h"

class TYKCondition;

// A condition variable bound to one IThreadMutex, which must outlive it; not
// copyable. Waiters hold the mutex (see the file comment).
class ZEDEDOZE_EXPORT ICondition {
public:
    // What a wait gives back.
    enum EConditionStatus {
        ICONDITION_SUCCESS = 0, // woken (by a signal, a broadcast or spuriously)
        ICONDITION_BUSY = 1,    // not produced by the condition itself
        ICONDITION_TIMEOUT = 2, // the timed wait's interval passed without a signal
        ICONDITION_ERROR = 3    // the calling thread does not hold the mutex, or no condition was made
    };

    // Builds the condition on mutex. A mutex without its lock, or a failed
    // creation, is asserted (unit icond); such an object waits for nothing:
    // its waits give ICONDITION_ERROR and its signals do nothing.
    explicit ICondition(IThreadMutex& mutex);
    ~ICondition();
    ICondition(const ICondition&) = delete;
    ICondition& operator=(const ICondition&) = delete;

    // Waits without limit for a signal. The caller holds the mutex.
    EConditionStatus wait();
    // Waits at most seconds (an interval from now, 0 included) for a signal:
    // ICONDITION_TIMEOUT when it passed without one.
    EConditionStatus wait(const unsigned int& seconds);
    // Wakes one waiter / every waiter; nothing when none waits.
    void signal();
    void broadcast();

private:
    TYKCondition* m_pCondition; // owned; null only when creation failed
    IThreadMutex& m_rMutex;     // the mutex waiters hold, not owned
};

#endif
