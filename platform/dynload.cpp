// dynload.cpp - the portable half of library loading: argument checks and the
// replaceable table of system calls.
#include "dynload.h"

#include <atomic>

namespace {

HMODULE systemLoad(const char* file);
FARPROC systemLookup(HMODULE module, const char* name);
BOOL systemUnload(HMODULE module);

const DynLoadCalls s_systemCalls = {&systemLoad, &systemLookup, &systemUnload};

std::atomic<const DynLoadCalls*> s_pCalls{&s_systemCalls};

} // namespace

const DynLoadCalls& systemDynLoadCalls()
{
    return s_systemCalls;
}

const DynLoadCalls* setDynLoadCalls(const DynLoadCalls* calls)
{
    return s_pCalls.exchange(calls ? calls : &s_systemCalls, std::memory_order_acq_rel);
}

HMODULE LoadLibraryA(const char* file)
{
    // An empty name would give the running program itself on POSIX.
    if (!file || !*file)
        return nullptr;
    return s_pCalls.load(std::memory_order_acquire)->load(file);
}

FARPROC GetProcAddress(HMODULE module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return s_pCalls.load(std::memory_order_acquire)->lookup(module, name);
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module)
        return 0;
    return s_pCalls.load(std::memory_order_acquire)->unload(module);
}

#include "posix/dynload.inc"
