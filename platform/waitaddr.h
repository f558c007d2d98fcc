// waitaddr.h - sleeping until a word in memory changes: Win32's
// WaitOnAddress and its wake calls, over the host system's futex or its
// equivalent. The building block of the threading library's mutex and
// condition: a waiter sleeps only while the word still holds the value it
// last saw, so a change made before it slept is never missed.
//
//   std::uint32_t seen = word.load();
//   while (word.load() == seen)
//       WaitOnAddress(&word, &seen, sizeof seen, INFINITE);
//   ...                                            // another thread:
//   word.store(seen + 1); WakeByAddressSingle(&word);
#ifndef ZEDEDOZE_PLATFORM_WAITADDR_H
#define ZEDEDOZE_PLATFORM_WAITADDR_H

#include "win32types.h"

// Sleeps while the addressSize bytes at address equal those at
// compareAddress, up to milliseconds (INFINITE: without limit). TRUE when
// woken, when the values differed at once, and also spuriously (a signal
// handler ran, for instance): callers check the word again. FALSE with
// ERROR_TIMEOUT when the time ran out; FALSE with ERROR_INVALID_PARAMETER
// for a size other than 4 bytes, the one size offered here.
BOOL WaitOnAddress(volatile void* address, PVOID compareAddress, SIZE_T addressSize, DWORD milliseconds);
// Wakes one thread (every thread) sleeping on address.
void WakeByAddressSingle(PVOID address);
void WakeByAddressAll(PVOID address);

#endif
