// sdkstatics.cpp - defines every static object of the library, in order.
//
// Construction follows the order of definition within this unit; destruction
// runs in reverse. Between the objects stand markers that tell a test program
// (which defines zededozeStaticTrace) when each object was built and when its
// teardown begins. Nothing else in the library may have a static object with
// a non-trivial constructor or destructor: lazily made state uses
// function-local statics or std::call_once.
#include "sdkstatics.h"

#include <zededoze/iutlcmn.h>

#include "tyk/tyksync.h"

// A test program may define this hook to watch the load and unload order.
extern "C" __attribute__((weak)) void zededozeStaticTrace(const char* object, int built);

namespace {

// Traces "object built" when constructed and "object torn down" when
// destroyed, i.e. just before the object defined before it goes.
struct StaticMark {
    explicit StaticMark(const char* name) : m_pName(name) { trace(1); }
    ~StaticMark() { trace(0); }
    void trace(int built) const
    {
        if (zededozeStaticTrace)
            zededozeStaticTrace(m_pName, built);
    }
    const char* m_pName;
};

} // namespace

// 2. The condition unit's build checks.
static const int s_nIcondChecks = icondBuildChecks();
static const StaticMark s_markIcondChecks("icond build checks");

// 3. The message-catalog lock s_msgCatalogLock.
ICriticalSection s_msgCatalogLock;
static const StaticMark s_markMsgCatalogLock("s_msgCatalogLock");

// 4. The error reporter's library loader s_reporterLib.
IDynLoadLib s_reporterLib;
static const StaticMark s_markReporterLib("s_reporterLib");

// 5. The mutex unit's build checks.
static const int s_nIsyncChecks = isyncBuildChecks();
static const StaticMark s_markIsyncChecks("isync build checks");

// 6. The counter mutex of the interlocked counters.
TYKThreadMutex s_counterMutex;
static const StaticMark s_markCounterMutex("counter mutex");

// 7. The string unit's build checks.
static const int s_nIustringChecks = iustringBuildChecks();
static const StaticMark s_markIustringChecks("iustring build checks");

// 8. IUtilsCommonImpl::m_sLocaleString.
ZvUString IUtilsCommonImpl::m_sLocaleString;
static const StaticMark s_markLocaleString("m_sLocaleString");

// Not among the objects built at load: each thread's last report, made when
// the thread first reports or reads it and freed when the thread ends.
thread_local SdkLastReport t_lastReport;
