// dynloadlib.h - the utilities library's loader: owns at most one loaded
// shared library and finds entry points in it.
//
//   DynLoadLib loader;
//   if (loader.load("dererido.dll", nullptr, 0, LOAD_ORDER_DEFAULT) == 0)
//       notify = loader.getFunctionAddr("NotifyMessage");
//
// The library is bound at once and keeps its symbols to itself; it stays
// loaded until the loader is destroyed. A loader takes no lock: one thread at
// a time loads, look-ups of a loaded library may run in parallel.
#ifndef ZEDEDOZE_DODIROZ_DYNLOADLIB_H
#define ZEDEDOZE_DODIROZ_DYNLOADLIB_H

#include "platform/dynload.h"

class ZvUString;

// Search order of the loader's interface. The loader has one, the platform's.
enum ELoadOrderForODBCAndDB2 { LOAD_ORDER_DEFAULT = 0 };

class DynLoadLib {
public:
    DynLoadLib();
    ~DynLoadLib();
    DynLoadLib(const DynLoadLib&) = delete;
    DynLoadLib& operator=(const DynLoadLib&) = delete;

    // Loads the library file. path, flags and order are accepted for the
    // interface and not used. Returns 0 when the library is loaded, -1 when
    // it does not load or this loader already holds one (which stays loaded).
    int load(const ZvUString& file, char* path, int flags, ELoadOrderForODBCAndDB2 order);
    int load(const char* file, char* path, int flags, ELoadOrderForODBCAndDB2 order);

    // The entry point name of the loaded library, or null when it is missing,
    // name is null or nothing is loaded.
    void* getFunctionAddr(const char* name) const;

    bool isLoaded() const { return m_hModule != nullptr; }

private:
    int adopt(HMODULE module);

    HMODULE m_hModule; // the loaded library, or null
};

#endif
