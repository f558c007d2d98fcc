// registry.h - the Win32 registry calls the library reads the install
// directory with.
//
// On Windows they are the system's own registry. On POSIX the registry is a
// text file in the .reg format, named by ZEDEDOZE_REGISTRY or else
// /etc/zededoze/registry.reg, read afresh by every RegOpenKeyExA: an open
// key is a snapshot of its values. Sizes, types and
// result codes are Win32's; a malformed file opens no key (ERROR_BADDB).
// Narrow names and string data are UTF-8 (regfile.h says how files are read).
#ifndef ZEDEDOZE_PLATFORM_REGISTRY_H
#define ZEDEDOZE_PLATFORM_REGISTRY_H

#include <cstdint>

#include "win32types.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef DWORD REGSAM;

// As Win32 spells them: the 32-bit values sign-extended to a pointer, the
// form the 64-bit system takes them in.
#define HKEY_CLASSES_ROOT ((HKEY)(std::intptr_t)(std::int32_t)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(std::intptr_t)(std::int32_t)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(std::intptr_t)(std::int32_t)0x80000002u)
#define HKEY_USERS ((HKEY)(std::intptr_t)(std::int32_t)0x80000003u)
#define HKEY_CURRENT_CONFIG ((HKEY)(std::intptr_t)(std::int32_t)0x80000005u)

enum : DWORD {
    KEY_QUERY_VALUE = 0x0001,
    KEY_READ = 0x20019,
};

// Value types.
enum : DWORD {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

#define ERROR_BAD_PATHNAME 161L

// Opens subKey below key (a root or an open key; a null or empty subKey
// opens key itself again). *result is the new key, or null on failure:
// ERROR_FILE_NOT_FOUND for a key the file lacks, ERROR_BAD_PATHNAME for a
// subKey that starts with '\\', ERROR_BADDB for a malformed file.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, HKEY* result);

// Reads the value name (null or empty: the key's default value). With a null
// data pointer only *type and *size are given; with a buffer of *size bytes
// that is too small, ERROR_MORE_DATA and *size the size needed (the buffer
// is not written). A REG_SZ size counts its terminator.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);

LONG RegCloseKey(HKEY key);

#endif
