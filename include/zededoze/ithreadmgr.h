// ithreadmgr.h - starting threads, and naming them.
//
// An IThreadManager starts threads and controls them; an IThreadHandle names
// one. Results come from the threading library unchanged: ISUCCESS or
// IFAILURE, ITRUE or IFALSE.
//
// Suspension and cancellation are cooperative. suspendThread and
// cancelThread only mark a thread; the thread itself calls testSuspend (and
// parks there until resumeThread) and testCancel (and ends when it says so)
// at points where stopping is safe:
//
//   void* work(void* arg) {
//       Job* job = static_cast<Job*>(arg);
//       IThreadHandle self = job->manager->getThreadSelf();
//       while (job->more()) {
//           job->manager->testSuspend(self);          // parks while suspended
//           if (job->manager->testCancel(self)) break;
//           job->step();
//       }
//       return job->result();
//   }
//
//   IThreadManager manager;
//   IThreadHandle worker;
//   if (manager.spawn(&work, worker, &job, IFALSE) == ISUCCESS) {
//       void* result = 0;
//       manager.join(worker, &result);
//   }
#ifndef ZEDEDOZE_ITHREADMGR_H
#define ZEDEDOZE_ITHREADMGR_H

#include "iframe.h"
#include "tykhandle.h"

class TYKThreadManager;

// Names one thread: a process-unique thread number and the number of the
// manager that started it (see tykhandle.h). Copies own records of their own.
class ZEDEDOZE_EXPORT IThreadHandle {
public:
    // A handle naming no thread: both words zero. A failed creation of the
    // record is asserted (unit ithreadmgr); such a handle names no thread
    // and cannot receive one (spawn gives IFAILURE).
    IThreadHandle();
    // A handle naming the thread other names, with a record of its own (a
    // failed creation of it is asserted and names no thread).
    IThreadHandle(const IThreadHandle& other);
    ~IThreadHandle();
    IThreadHandle& operator=(const IThreadHandle&) = delete;

    // The two words, for comparing or logging handles.
    const TYKThreadHandle& getTYKHandle() const
    {
        static const TYKThreadHandle none = {0, 0}; // a handle whose record could not be made
        return m_pHandle ? *m_pHandle : none;
    }

private:
    friend class IThreadManager;
    TYKThreadHandle* m_pHandle; // owned record
};

// Starts threads and controls them; not copyable (see the file comment).
class ZEDEDOZE_EXPORT IThreadManager {
public:
    // A failed creation is asserted (unit ithreadmgr); such a manager
    // starts nothing: its operations give IFAILURE, IFALSE or 0.
    IThreadManager();
    // Destruction, in order:
    // - suspensions asked for from now on are refused (suspendThread gives
    //   IFAILURE), so no thread parks once nobody could resume it;
    // - threads started suspended whose entry never ran are discarded (the
    //   entry never runs); threads suspended or parked in testSuspend are
    //   marked cancelled and let go;
    // - when getWaitOnExit() is ITRUE (the default), waits until every thread
    //   of the manager has ended, those that its threads start while it
    //   waits included (spawn still works for them), and joins each, its
    //   result dropped; the threads may go on calling the manager until they
    //   end. A thread that never ends (one that waits for the destroying
    //   thread, say) makes the destructor wait for ever;
    // - when it is IFALSE, returns at once: ended threads are joined, running
    //   ones run on and end on their own. From the moment destruction begins
    //   they must not call the manager any more; a spawn that still reaches
    //   it is refused (IFAILURE).
    // A manager must not be destroyed by one of its own threads.
    ~IThreadManager();
    IThreadManager(const IThreadManager&) = delete;
    IThreadManager& operator=(const IThreadManager&) = delete;

    // Starts a thread running entry(arg). With suspended not IFALSE the thread
    // is created suspended: entry runs only after resumeThread (or
    // cancelThread with resume). IFAILURE when the system cannot start a
    // thread, and during destruction without wait-on-exit (see there). Writes
    // the new thread's identity into handle; on IFAILURE the handle is left
    // alone (a null entry is asserted under "ithreadmgr" and fails). handle
    // must not be used by other threads while spawn fills it. Threads get
    // the system's default stack size; on Linux up to four stacks of joined
    // threads are kept, with the pages their threads touched, for the next
    // threads to start on.
    ISTATUS spawn(void* (*entry)(void*), IThreadHandle& handle, void* arg, IBOOLEAN suspended);

    // Waits until every thread of this manager has ended (ISUCCESS), for at
    // most seconds + microseconds from now (IFAILURE when they pass first;
    // 0, 0 only looks). With reap not IFALSE, the threads that have ended
    // by then are joined and forgotten, their results dropped, whether the
    // wait succeeded or not.
    ISTATUS waitAll(unsigned int seconds, unsigned int microseconds, IBOOLEAN reap);

    // Waits for the thread to end and forgets it. Its exit value is stored
    // through result: what its entry returned, or the value the thread gave
    // the system's thread exit (pthread_exit on POSIX); a null result
    // pointer drops it. IFAILURE, touching
    // nothing, for a thread not of this manager, one already joined or being
    // joined, and the calling thread itself. A thread created suspended must
    // be resumed first, or join waits for ever.
    ISTATUS join(const IThreadHandle& handle, void** result);

    // Marks a live thread of this manager suspended; it parks at its next
    // testSuspend. IFAILURE for a thread not of this manager or ended, and
    // once the manager's destruction has begun.
    ISTATUS suspendThread(const IThreadHandle& handle);
    // ITRUE when the thread is marked suspended. When the calling thread asks
    // about itself, it first parks until resumed, then gives ITRUE. IFALSE for
    // a thread never suspended, resumed since, or not of this manager.
    IBOOLEAN testSuspend(const IThreadHandle& handle);
    // Clears the suspension mark and lets the thread go on (or start, for one
    // created suspended). ISUCCESS also when it was not suspended; IFAILURE
    // for a thread not of this manager or ended.
    ISTATUS resumeThread(const IThreadHandle& handle);
    // ITRUE when the thread is live, of this manager, and not marked
    // suspended (so a thread never suspended gives ITRUE).
    IBOOLEAN testResume(const IThreadHandle& handle);
    // Marks the thread cancelled; it ends itself when its testCancel says so.
    // With resume not IFALSE a suspension is cleared too, so the thread can
    // reach its next testCancel. IFAILURE for a thread not of this manager or
    // ended.
    ISTATUS cancelThread(const IThreadHandle& handle, IBOOLEAN resume);
    // ITRUE once cancelThread marked the thread (until it is joined).
    IBOOLEAN testCancel(const IThreadHandle& handle);
    // ITRUE while the thread, started by this manager, has not ended. A
    // thread has ended once its entry returned or it left through the
    // system's thread exit, before anyone joins it.
    IBOOLEAN isManageThread(const IThreadHandle& handle);
    // Threads of this manager that have not ended (as isManageThread counts
    // them), those created suspended and not yet started included. An
    // ending thread counts itself out just after isManageThread turns
    // IFALSE for it, so the count may lag that by a moment.
    unsigned int getNumActiveThreads() const;

    // A handle naming the calling thread, with a record of its own. For a
    // thread no manager started, the manager word is 0.
    IThreadHandle getThreadSelf();

    // Whether destruction waits for the running threads (see the destructor).
    void setWaitOnExit(IBOOLEAN wait);
    IBOOLEAN getWaitOnExit();

private:
    TYKThreadManager* m_pManager; // owned; null only when creation failed
};

#endif
