// module.h - which loaded module (shared object or program) holds a given
// address, and the module's file.
//
// A module handle is the same kind of handle LoadLibraryA gives, so the two
// may be mixed: GetProcAddress works on either.
#ifndef ZEDEDOZE_PLATFORM_MODULE_H
#define ZEDEDOZE_PLATFORM_MODULE_H

#include "dynload.h"
#include "win32types.h"

enum : DWORD {
    GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2,
    GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4,
};

// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, name is an address inside the
// module wanted. Only that form, with UNCHANGED_REFCOUNT (the handle needs no
// FreeLibrary), is offered here.
BOOL GetModuleHandleExA(DWORD flags, LPCSTR name, HMODULE* module);

// Writes the module's absolute file name, terminated, and returns its
// length; when it does not fit, writes size - 1 bytes and the terminator
// and returns size (ERROR_INSUFFICIENT_BUFFER as Win32 does). 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

#endif
