// module.h - which module (shared object) holds a given address, and its file.
#ifndef ZEDEDOZE_PLATFORM_MODULE_H
#define ZEDEDOZE_PLATFORM_MODULE_H

#include "win32types.h"

struct HINSTANCE__;
typedef HINSTANCE__* HMODULE;

enum : DWORD {
    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2,
    GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4,
};

// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, name is an address inside the
// module wanted. Only that form (with UNCHANGED_REFCOUNT) is offered here.
BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module);

// Writes the module's absolute file name, terminated, and returns its
// length; when it does not fit, writes size - 1 bytes and the terminator
// and returns size (ERROR_INSUFFICIENT_BUFFER as Win32 does). 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

#endif
