// dynload.h - loading shared libraries and finding their entry points, with
// the Win32 names and results.
//
//   HMODULE module = LoadLibraryA("dererido.dll");
//   FARPROC entry = module ? GetProcAddress(module, "NotifyMessage") : nullptr;
//   ...
//   FreeLibrary(module);
//
// A bare file name is searched as the system's loader searches (on POSIX:
// LD_LIBRARY_PATH, the RUNPATH of the calling program, then the system
// folders); a name with a folder is loaded from there. Libraries are bound at
// once and keep their symbols to themselves. Every call may be made from any
// thread.
#ifndef ZEDEDOZE_PLATFORM_DYNLOAD_H
#define ZEDEDOZE_PLATFORM_DYNLOAD_H

#include "win32types.h"

struct HINSTANCE__;
typedef HINSTANCE__* HMODULE;   // a loaded library; null for none
typedef int (*FARPROC)();       // an entry point, to be cast to its real type

// Loads the library file (narrow name as the system takes it). Returns null
// when it does not load, and for a null or empty name.
HMODULE LoadLibraryA(const char* file);
// The same for a UTF-16 name. A name that is not valid UTF-16 (a lone
// surrogate) does not load.
HMODULE LoadLibraryW(const char16_t* file);
// The entry point name of module, or null when module or name is null or the
// library does not export it.
FARPROC GetProcAddress(HMODULE module, const char* name);
// Drops one load of module. Nonzero on success; 0 for a null module.
BOOL FreeLibrary(HMODULE module);

// The system calls behind them (dlopen, dlsym, dlclose on POSIX) are entries
// of the replaceable system call table (systemcalls.h).

#endif
