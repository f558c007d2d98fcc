// isdkerr.cpp - delivery of user-visible failures to the host product.
//
// The first report of the process loads the host run-time library and binds
// its NotifyMessage entry point; that load is tried once, whatever its
// outcome. Reports take no lock: each builds its own strings, and after the
// load the entry point is only read.
#include <zededoze/isdkerr.h>
#include <zededoze/idynamic.h>
#include <zededoze/iustring.h>
#include <zededoze/zvustring.h>

#include <atomic>
#include <mutex>

#include "dodiroz/zvgetmsg.h"
#include "sdkstatics.h"

namespace {

typedef int (*NotifyMessageFn)(int code, int reserved1, const IUChar* text, int reserved2);

const IUChar kHostLibrary[] = u"dererido";   // decorated to dererido.dll
const char kEntryPoint[] = "NotifyMessage";
const int kLeadInMessage = 37014;
const int kNotifyCode = 206;

// Set once the load has been tried (release), after s_pfnNotifyMessage.
std::atomic<int> s_bReporterLoaded{0};
// The host's entry point, or null when the load or the look-up failed.
std::atomic<NotifyMessageFn> s_pfnNotifyMessage{nullptr};
// Makes threads that report first at the same moment wait for one load.
std::once_flag s_reporterLoadOnce;

void loadReporter()
{
    if (s_reporterLib.load(IUString(kHostLibrary, IUSTRING_ALL), ITRUE) != ISUCCESS)
        IAssertHandler(__FILE__, __LINE__);
    void* entry = s_reporterLib.getFunctionAddr(kEntryPoint);
    s_pfnNotifyMessage.store(reinterpret_cast<NotifyMessageFn>(entry), std::memory_order_relaxed);
    s_bReporterLoaded.store(1, std::memory_order_release);
}

// The host's entry point, loading the host library on the first call.
NotifyMessageFn reporterEntryPoint()
{
    if (!s_bReporterLoaded.load(std::memory_order_acquire))
        std::call_once(s_reporterLoadOnce, &loadReporter);
    return s_pfnNotifyMessage.load(std::memory_order_relaxed);
}

} // namespace

void sdkSetLastError(int, const ZvUString& text)
{
    // The host receives the text alone; the number is not passed on.
    ZvUString report = zvGetMsg(kLeadInMessage);
    report.replace(report.getLength(), 0, text.getBuffer(), text.getLength());
    NotifyMessageFn notify = reporterEntryPoint();
    if (!notify) {
        IAssertHandler(__FILE__, __LINE__);
        return;
    }
    notify(kNotifyCode, 0, report.getBuffer(), 0);
}

void sdkSetLastErrorFromCatalogVA(int number, va_list arguments)
{
    const ZvUString format = zvGetMsg(number);
    ZvUString text;
    text.vsprint(format.getBuffer(), arguments);
    sdkSetLastError(number, text);
}

void sdkSetLastErrorFromCatalog(int number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    sdkSetLastErrorFromCatalogVA(number, arguments);
    va_end(arguments);
}
