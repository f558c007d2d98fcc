// win32/tlsinline.h - the inline part of tls.h on Windows: indexes are the
// system's own.
#ifndef ZEDEDOZE_PLATFORM_WIN32_TLSINLINE_H
#define ZEDEDOZE_PLATFORM_WIN32_TLSINLINE_H

#include "win32/win32api.h"

inline LPVOID TlsGetValue(DWORD index)
{
    if (index == TLS_OUT_OF_INDEXES) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    LPVOID value = zdz::w32::TlsGetValue(index);
    // The system sets ERROR_SUCCESS on success, ERROR_INVALID_PARAMETER for
    // an index past its slots.
    SetLastError(zdz::w32::GetLastError());
    return value;
}

inline BOOL TlsSetValue(DWORD index, LPVOID value)
{
    if (index == TLS_OUT_OF_INDEXES || !zdz::w32::TlsSetValue(index, value)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

namespace zdz::platform {

inline LPVOID tlsValue(DWORD index)
{
    return index != TLS_OUT_OF_INDEXES ? zdz::w32::TlsGetValue(index) : nullptr;
}

inline void storeTlsValue(DWORD index, LPVOID value)
{
    if (index != TLS_OUT_OF_INDEXES)
        zdz::w32::TlsSetValue(index, value);
}

} // namespace zdz::platform

#endif
