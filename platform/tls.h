// tls.h - Win32 thread-local storage: one pointer per thread and per index.
//
// A new index holds null in every thread. Indexes are a scarce process-wide
// resource; when none is left TlsAlloc gives TLS_OUT_OF_INDEXES, and the
// other calls treat that value (or any index not handed out) as invalid:
// TlsGetValue gives null, TlsSetValue and TlsFree give FALSE.
#ifndef ZEDEDOZE_PLATFORM_TLS_H
#define ZEDEDOZE_PLATFORM_TLS_H

#include "win32base.h"

#ifndef TLS_OUT_OF_INDEXES
#define TLS_OUT_OF_INDEXES ((DWORD)0xFFFFFFFF)
#endif

DWORD TlsAlloc();
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);
BOOL TlsFree(DWORD index);

#endif
