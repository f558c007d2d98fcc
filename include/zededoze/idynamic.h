// idynamic.h - loading a dynamic library by name and finding its entry points.
//
// IDynLoadLib owns one loader. A bare name can be decorated with the
// platform's library suffix: with ITRUE, "abc" is loaded as the file
// "abc.dll"; with any other flag value the name is taken as it stands. The
// library stays loaded, and its entry points valid, while the IDynLoadLib
// lives.
//
//   IDynLoadLib lib;
//   if (lib.load("dererido", ITRUE) == ISUCCESS) {
//       typedef int (*Notify)(int, int, const IUChar*, int);
//       Notify notify = reinterpret_cast<Notify>(lib.getFunctionAddr("NotifyMessage"));
//   }
//
// Nothing here reports to the host; a failure is only the returned status.
// One IDynLoadLib loads one library: a second load while one is loaded fails
// and keeps the first. No operation takes a lock.
#ifndef ZEDEDOZE_IDYNAMIC_H
#define ZEDEDOZE_IDYNAMIC_H

#include "iframe.h"

class DynLoadLib;
class IUString;

// A loader of one dynamic library; not copyable. What it loaded stays
// loaded, and its entry points valid, while the object lives.
class ZEDEDOZE_EXPORT IDynLoadLib {
public:
    // Makes the loader; a failed allocation is asserted under "idynamic" and
    // leaves an object whose every load fails.
    IDynLoadLib();
    // Unloads what the loader holds.
    ~IDynLoadLib();

    // Loads the library name (decorated when decorate is ITRUE). ISUCCESS
    // when it is loaded; IFAILURE when it does not load, when the name is not
    // valid UTF-16 or when a library is already loaded.
    ISTATUS load(const IUString& name, IBOOLEAN decorate);
    // The same for a narrow name. A null name is asserted under "idynamic"
    // and fails. A decorated name longer than 259 bytes fails without
    // loading anything (it is never cut short).
    ISTATUS load(const char* name, IBOOLEAN decorate);

    // The entry point name of the loaded library, or null when it is not
    // exported, name is null or nothing is loaded.
    void* getFunctionAddr(const char* name) const;

private:
    IDynLoadLib(const IDynLoadLib&);            // not copyable
    IDynLoadLib& operator=(const IDynLoadLib&);

    DynLoadLib* m_pDynLoadLib; // the owned loader; null only when its allocation failed
};

#endif
