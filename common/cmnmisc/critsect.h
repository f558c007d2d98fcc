// critsect.h - a process-wide critical section over a platform light lock,
// and the scoped guard that holds it.
//
// The library serialises work that must never run twice at once (every
// message-catalog look-up of the process) with one ICriticalSection. The
// lock is recursive: the thread that holds it may take it again; only that
// thread may release it.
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

#include "lightlock.h"

class ICriticalSection {
public:
    // Makes the lock (not held). A failure is reported under "critsect";
    // lock and unlock then fail.
    ICriticalSection();
    // Frees the lock.
    ~ICriticalSection();

    // Waits without limit. IFAILURE when the lock could not be made, else
    // ISUCCESS. Inline, as the light lock's own fast paths are: what runs
    // while the section is held must not end the thread, or the section
    // stays taken.
    ISTATUS lock() { return lightLock() && EnterLightLock(lightLock()) ? ISUCCESS : IFAILURE; }
    // ISUCCESS when the calling thread held the section, else IFAILURE.
    ISTATUS unlock() { return lightLock() && LeaveLightLock(lightLock()) ? ISUCCESS : IFAILURE; }

private:
    ICriticalSection(const ICriticalSection&);
    ICriticalSection& operator=(const ICriticalSection&);

    LIGHT_LOCK* lightLock() const { return static_cast<LIGHT_LOCK*>(m_hMutex); }

    // The LIGHT_LOCK carrying the section, null when it could not be made.
    // The guard's exported interface reaches this class, so it keeps the
    // one untyped pointer it has always had.
    void* m_hMutex;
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
