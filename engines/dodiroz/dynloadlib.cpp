// dynloadlib.cpp - DynLoadLib over the platform loader.
#include "dodiroz/dynloadlib.h"

#include <zededoze/zvustring.h>

// Loading refuses a second library, stores the module handle and turns it into 0 or -1; look-ups
// go through that handle and the destructor frees it.
DynLoadLib::DynLoadLib() : m_hModule(nullptr) {}

DynLoadLib::~DynLoadLib()
{
    if (m_hModule)
        FreeLibrary(m_hModule);
}

int DynLoadLib::load(const ZvUString& file, char*, int, ELoadOrderForODBCAndDB2)
{
    if (m_hModule)
        return -1;
    return adopt(LoadLibraryW(file.getBuffer()));
}

int DynLoadLib::load(const char* file, char*, int, ELoadOrderForODBCAndDB2)
{
    if (m_hModule)
        return -1;
    return adopt(LoadLibraryA(file));
}

int DynLoadLib::adopt(HMODULE module)
{
    // A failed load stores null, so the loader stays empty and a later load may try again.
    m_hModule = module;
    return module ? 0 : -1;
}

void* DynLoadLib::getFunctionAddr(const char* name) const
{
    return reinterpret_cast<void*>(GetProcAddress(m_hModule, name));
}
