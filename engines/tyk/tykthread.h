// tykthread.h - the threading library's thread manager.
//
// A manager starts threads and keeps a record of each until it is joined.
// Suspension and cancellation are cooperative: suspendThread and
// cancelThread only mark a thread; the thread parks at its next testSuspend
// on its own handle until resumeThread, and ends itself when testCancel says
// so. Stopping a thread from outside at an arbitrary point is not offered: a
// thread stopped inside the allocator would deadlock the process.
//
// Results: 0 for success and -1 for failure, or 1 / 0 for the tests.
#ifndef ZEDEDOZE_TYK_TYKTHREAD_H
#define ZEDEDOZE_TYK_TYKTHREAD_H

#include <zededoze/tykhandle.h>

#include "tyk/tyksync.h"

class TYKThreadManager {
public:
    typedef void* (*Entry)(void*);

    // Creation flag: the thread is created suspended; its entry runs only
    // after resumeThread (or cancelThread with resume).
    static const long CREATE_SUSPENDED = 0x2000000;

    TYKThreadManager();
    // From its start, suspensions are refused. Threads created suspended that
    // never started are discarded (their entry never runs); threads parked
    // in testSuspend are marked cancelled and let go. Then, with wait-on-exit
    // set (the default), waits for every thread to end and joins it, those
    // started while it waits included (they may call the manager until
    // then); without it, joins the ended ones and leaves the running ones to
    // end on their own, no longer calling the manager (a spawn is refused).
    ~TYKThreadManager();
    TYKThreadManager(const TYKThreadManager&) = delete;
    TYKThreadManager& operator=(const TYKThreadManager&) = delete;

    // Starts entry(arg) and writes the new thread's identity into handle.
    // Bits of flags other than CREATE_SUSPENDED are ignored. On failure the
    // handle is left alone.
    int spawn(Entry entry, TYKThreadHandle& handle, void* arg, long flags);
    // Waits until every thread of this manager has ended, or until the
    // deadline (a point on the TYKOS::getTimeOfDay clock; null waits without
    // limit) passes: -1. With reap, the threads ended by then are joined and
    // forgotten, their results dropped, also when the wait gives -1.
    int waitAll(const TYKTimeValue* deadline, int reap);
    // Waits for the thread to end, stores its exit value (the entry's result,
    // or what it gave the platform's thread exit) through result unless that
    // is null, and forgets the thread. -1 for a thread this manager does
    // not hold, one already being joined, or the calling thread itself.
    int join(const TYKThreadHandle& handle, void** result);

    int suspendThread(const TYKThreadHandle& handle); // -1 unless a live thread of this manager
    // 1 when the thread is marked suspended. Called by that thread itself, it
    // first parks until the mark is cleared. 0 for threads not of this manager.
    int testSuspend(const TYKThreadHandle& handle);
    int resumeThread(const TYKThreadHandle& handle); // clears the mark, wakes the thread
    // 1 when the thread is live and not marked suspended.
    int testResume(const TYKThreadHandle& handle);
    // Marks the thread cancelled; with resume, also clears a suspension so the
    // thread can reach its next testCancel.
    int cancelThread(const TYKThreadHandle& handle, int resume);
    int testCancel(const TYKThreadHandle& handle); // 1 when marked cancelled
    // 1 while the thread, started by this manager, has not ended.
    int isManageThread(const TYKThreadHandle& handle);
    // Threads of this manager that have not ended, including those created
    // suspended that have not started.
    unsigned int getNumActiveThreads() const;

    // The calling thread's identity; any thread may ask.
    static TYKThreadHandle getThreadSelf();

    void setWaitOnExit(int wait);
    int getWaitOnExit() const;

    struct State;
    struct Record;

private:
    State* m_pState; // counted: shared with the threads, which may outlive the manager
};

#endif
