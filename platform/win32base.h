// win32base.h - the few Win32 type names the threading services use.
//
// The shared definitions live in win32types.h once that exists; until then
// these stand in, with the same types, so both may be included together.
#ifndef ZEDEDOZE_PLATFORM_WIN32BASE_H
#define ZEDEDOZE_PLATFORM_WIN32BASE_H

#if __has_include("win32types.h")
#include "win32types.h"
#else
#include <cstdint>
typedef std::uint32_t DWORD;
typedef int BOOL;
typedef void* LPVOID;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#endif

#endif
