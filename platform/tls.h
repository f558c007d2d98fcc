// tls.h - Win32 thread-local storage: one pointer per thread and per index.
//
// A new index holds null in every thread. Indexes are a scarce process-wide
// resource; when none is left TlsAlloc gives TLS_OUT_OF_INDEXES, and the
// other calls treat that value (or any index not handed out) as invalid:
// TlsGetValue gives null, TlsSetValue and TlsFree give FALSE, each setting
// the last error to ERROR_INVALID_PARAMETER. As on Win32, a TlsGetValue that
// succeeds sets it to ERROR_SUCCESS, so a stored null can be told apart.
#ifndef ZEDEDOZE_PLATFORM_TLS_H
#define ZEDEDOZE_PLATFORM_TLS_H

#include "win32types.h"

#ifndef ERROR_NO_MORE_ITEMS
#define ERROR_NO_MORE_ITEMS 259L
#endif
#ifndef TLS_OUT_OF_INDEXES
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
#endif

DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
// Inline (posix/tlsinline.h, win32/tlsinline.h): a value is read and stored in a few
// instructions beside the system's own call.
inline LPVOID TlsGetValue(DWORD index);
inline BOOL TlsSetValue(DWORD index, LPVOID value);

namespace zdz::platform {
// TlsGetValue and TlsSetValue for callers that never read the last error nor
// the store's result: the same values (null for an index not handed out, no
// store then) without the bookkeeping, so a caller's own thin wrapper ends in
// a jump to the system's call.
inline LPVOID tlsValue(DWORD index);
inline void storeTlsValue(DWORD index, LPVOID value);
} // namespace zdz::platform

#if defined(_WIN32)
#include "win32/tlsinline.h"
#else
#include "posix/tlsinline.h"
#endif

#endif
