// sleep.h - Win32 Sleep: suspends the calling thread for a number of
// milliseconds, the whole time even when signals interrupt it. INFINITE
// sleeps without end; 0 gives up the rest of the time slice. Other times
// are slept towards an absolute wake-up time on CLOCK_MONOTONIC, read and
// slept through the clock_gettime and clock_nanosleep entries of
// systemcalls.h, so a test can see what is asked for.
#ifndef ZEDEDOZE_PLATFORM_SLEEP_H
#define ZEDEDOZE_PLATFORM_SLEEP_H

#include "win32types.h"

#ifndef INFINITE
#define INFINITE ((DWORD)0xFFFFFFFF)
#endif

void Sleep(DWORD milliseconds);

#endif
