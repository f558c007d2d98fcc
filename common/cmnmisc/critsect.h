// critsect.h - a process-wide critical section over a Win32 mutex, and the
// scoped guard that holds it.
//
// The library serialises work that must never run twice at once (every
// message-catalog look-up of the process) with one ICriticalSection. The
// mutex is recursive: the thread that holds it may take it again.
//
//   static ICriticalSection s_lock;      // built at load, closed at unload
//   {
//       ICSGuard guard(s_lock);          // locked here ...
//       ...
//   }                                    // ... and unlocked here, also on unwinding
//
// Both classes belong to the library; of ICSGuard only the copy assignment
// is part of the exported interface.
#ifndef ZEDEDOZE_CRITSECT_H
#define ZEDEDOZE_CRITSECT_H

#include <zededoze/iframe.h>

#include "handle.h"
#include "mutex.h"

class ICriticalSection {
public:
    // Creates the mutex (unnamed, not owned). A failure is reported under
    // "critsect"; lock and unlock then fail.
    ICriticalSection();
    // Closes the mutex.
    ~ICriticalSection();

    // Waits without limit. IFAILURE when the wait fails, else ISUCCESS. The
    // mutex is a light one (platform mutex.h): what runs while the section
    // is held must not end the thread, or the section stays taken.
    ISTATUS lock() { return WaitForSingleObject(m_hMutex, INFINITE) == WAIT_FAILED ? IFAILURE : ISUCCESS; }
    // ISUCCESS when the calling thread held the section, else IFAILURE.
    ISTATUS unlock() { return ReleaseMutex(m_hMutex) ? ISUCCESS : IFAILURE; }

private:
    ICriticalSection(const ICriticalSection&);
    ICriticalSection& operator=(const ICriticalSection&);

    void* m_hMutex; // the Win32 mutex handle carrying the lock; null if not created
};

class ICSGuard {
public:
    // Locks section; the destructor unlocks it. Inline: a catalog look-up
    // pays for the lock itself, not for calls on the way to it.
    explicit ICSGuard(ICriticalSection& section) : m_pSection(&section), m_bLocked(section.lock() == ISUCCESS) {}
    ~ICSGuard()
    {
        // An unlock after a failed lock would release a hold this guard never had.
        if (m_bLocked)
            m_pSection->unlock();
    }

    // Takes and releases nothing and leaves this guard guarding what it
    // guarded: each guard unlocks exactly the section it locked.
    ZEDEDOZE_EXPORT ICSGuard& operator=(const ICSGuard& other);

private:
    ICSGuard(const ICSGuard&);

    ICriticalSection* m_pSection; // the section locked at construction
    bool m_bLocked;               // whether that lock succeeded
};

#endif
