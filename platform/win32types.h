// win32types.h - the Win32 base types, constants and last-error slot that
// the platform layer's services share.
//
// The sizes are Win32's: DWORD, BOOL and LONG are 32 bits on every target, a
// HANDLE is one pointer. Only the names the library uses are declared.
#ifndef ZEDEDOZE_PLATFORM_WIN32TYPES_H
#define ZEDEDOZE_PLATFORM_WIN32TYPES_H

#include <cstddef>
#include <cstdint>

typedef void* HANDLE;
typedef std::uint32_t DWORD;
typedef std::int32_t BOOL;
typedef std::int32_t LONG;
typedef void* LPVOID;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef unsigned char BYTE;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef void* PVOID;
typedef std::size_t SIZE_T;

// Accepted by the creating calls and ignored: the platform has no ACLs.
struct SECURITY_ATTRIBUTES {
    DWORD nLength;                 // size of the record in bytes
    void* lpSecurityDescriptor;    // ignored
    BOOL bInheritHandle;           // ignored
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

#ifndef TRUE
#  define TRUE 1
#endif
#ifndef FALSE
#  define FALSE 0
#endif

#define INFINITE ((DWORD)0xFFFFFFFF)
#define WAIT_OBJECT_0 ((DWORD)0x00000000)
#define WAIT_ABANDONED ((DWORD)0x00000080)
#define WAIT_TIMEOUT ((DWORD)0x00000102)
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define STILL_ACTIVE ((DWORD)0x00000103)

#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MORE_DATA 234L
#define ERROR_NOT_OWNER 288L
#define ERROR_BADDB 1009L
#define ERROR_TIMEOUT 1460L

// The calling thread's last error, as the failing call of a service left it.
// A successful call leaves it alone, as Win32's do. Inline: TlsGetValue sets
// it on every call.
#if defined(__GNUC__) && !defined(_WIN32) // Windows keeps its TLS elsewhere
#define ZDZ_PLATFORM_FAST_TLS __attribute__((tls_model("initial-exec")))
#else
#define ZDZ_PLATFORM_FAST_TLS
#endif
namespace zdz::platform {
extern constinit thread_local DWORD t_nLastError ZDZ_PLATFORM_FAST_TLS;
}
inline DWORD GetLastError()
{
    return zdz::platform::t_nLastError;
}
inline void SetLastError(DWORD error)
{
    zdz::platform::t_nLastError = error;
}

#endif
