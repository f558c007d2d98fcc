// posix/tlsinline.h - the inline part of tls.h on POSIX systems: indexes
// are thread-specific keys.
#ifndef ZEDEDOZE_PLATFORM_POSIX_TLSINLINE_H
#define ZEDEDOZE_PLATFORM_POSIX_TLSINLINE_H

#include <limits.h>
#include <pthread.h>

namespace zdz::platform {

// Keys at or above the system's limit were never handed out; glibc also
// refuses them, but the check keeps that independent of the C library.
inline bool isKeyIndex(DWORD index)
{
    return index != TLS_OUT_OF_INDEXES && index < (DWORD)PTHREAD_KEYS_MAX;
}

inline LPVOID tlsValue(DWORD index)
{
    return isKeyIndex(index) ? pthread_getspecific((pthread_key_t)index) : nullptr;
}

inline void storeTlsValue(DWORD index, LPVOID value)
{
    if (isKeyIndex(index))
        pthread_setspecific((pthread_key_t)index, value);
}

} // namespace zdz::platform

inline LPVOID TlsGetValue(DWORD index)
{
    if (!zdz::platform::isKeyIndex(index)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return pthread_getspecific((pthread_key_t)index);
}

inline BOOL TlsSetValue(DWORD index, LPVOID value)
{
    if (!zdz::platform::isKeyIndex(index) || pthread_setspecific((pthread_key_t)index, value) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

#endif
