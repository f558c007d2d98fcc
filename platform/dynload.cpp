// dynload.cpp - the portable half of library loading: the argument checks.
// The system's part follows from posix/dynload.inc.
#include "dynload.h"

namespace {

HMODULE systemLoad(const char* file);
FARPROC systemLookup(HMODULE module, const char* name);
BOOL systemUnload(HMODULE module);

} // namespace

HMODULE LoadLibraryA(const char* file)
{
    // An empty name would give the running program itself on POSIX.
    if (!file || !*file)
        return nullptr;
    return systemLoad(file);
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return systemLookup(module, name);
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module)
        return 0;
    return systemUnload(module);
}

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(dynload.inc)
