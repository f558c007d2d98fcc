// tykguard.h - scoped hold of a threading-library mutex.
//
// The guard acquires on construction and releases on destruction; a status
// other than success on either is a broken invariant of the caller and is
// asserted under this header's name.
#ifndef ZEDEDOZE_TYK_TYKGUARD_H
#define ZEDEDOZE_TYK_TYKGUARD_H

#include "sdkassert.h"

template <class Mutex>
class TYKGuard {
public:
    explicit TYKGuard(Mutex& mutex) : m_rMutex(mutex)
    {
        const int status = m_rMutex.acquire();
        ZDZ_ASSERT(status == 0);
    }
    ~TYKGuard()
    {
        const int status = m_rMutex.release();
        ZDZ_ASSERT(status == 0);
    }
    TYKGuard(const TYKGuard&) = delete;
    TYKGuard& operator=(const TYKGuard&) = delete;

private:
    Mutex& m_rMutex; // held for the guard's lifetime
};

#endif
