// sdkstatics.h - the library's static objects, built at load in one fixed
// order and torn down in reverse.
//
// All of them are defined in sdkstatics.cpp, one translation unit, because
// only within one unit does C++ fix the order of construction. Each unit that
// owns an object declares it here and uses it by this name.
#ifndef ZEDEDOZE_SDKSTATICS_H
#define ZEDEDOZE_SDKSTATICS_H

#include "critsect.h"
#include <zededoze/idynamic.h>
#include <zededoze/zvustring.h>

// The error reporter's loader of the host run-time library (isdkerr.cpp).
extern IDynLoadLib s_reporterLib;

// Build checks: conditions fixed when the library is built, asserted at load
// under the unit that owns them. Each returns 0.
int iustringBuildChecks();
int icondBuildChecks();
int isyncBuildChecks();

// The one lock of IInterlockedIncrement and IInterlockedDecrement.
class TYKThreadMutex;
extern TYKThreadMutex s_counterMutex;

// Serialises every message-catalog look-up of the process (imsgcati).
extern ICriticalSection s_msgCatalogLock;

// The last report of a thread (isdkerr): one per thread, made at the
// thread's first use and freed when it ends; never built at load.
struct SdkLastReport {
    int m_nNumber = 0;   // 0: nothing reported since the start or the last clear
    ZvUString m_sText;   // the text as the host received it
};
extern thread_local SdkLastReport t_lastReport;

#endif
