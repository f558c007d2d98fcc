// sleep.h - Win32 Sleep: suspends the calling thread for a number of
// milliseconds, the whole time even when signals interrupt it. INFINITE
// sleeps without end; 0 gives up the rest of the time slice.
#ifndef ZEDEDOZE_PLATFORM_SLEEP_H
#define ZEDEDOZE_PLATFORM_SLEEP_H

#include "win32types.h"

#ifndef INFINITE
#define INFINITE ((DWORD)0xFFFFFFFF)
#endif

void Sleep(DWORD milliseconds);

namespace zdz {

// Tests replace the sleep to see what the callers ask for; null restores
// the system's. Returns the previous replacement.
typedef void (*SleepFunction)(DWORD milliseconds);
SleepFunction setSleepFunction(SleepFunction function);

} // namespace zdz

#endif
