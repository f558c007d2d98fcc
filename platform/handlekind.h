// handlekind.h - private to the platform layer: how WaitForSingleObject and
// CloseHandle tell the kinds of handle apart. Every object behind a handle
// begins with its kind's magic word, cleared when the handle is closed.
#ifndef ZEDEDOZE_PLATFORM_HANDLEKIND_H
#define ZEDEDOZE_PLATFORM_HANDLEKIND_H

#include "win32types.h"

namespace zdz::platform {

const std::uint32_t kMutexMagic = 0x5A4D5458u;  // "ZMTX"
const std::uint32_t kThreadMagic = 0x5A544844u; // "ZTHD"

inline std::uint32_t handleKind(HANDLE handle)
{
    return handle ? *static_cast<const std::uint32_t*>(handle) : 0;
}

// Each kind's half of the two calls, given a handle of that kind.
DWORD waitForMutex(HANDLE mutex, DWORD milliseconds);
BOOL closeMutex(HANDLE mutex);
DWORD waitForThread(HANDLE thread, DWORD milliseconds);
BOOL closeThread(HANDLE thread);

} // namespace zdz::platform

#endif
