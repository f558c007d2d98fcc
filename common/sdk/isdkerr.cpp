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
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>

#include "ded18a/zvformat.h"
#include "dodiroz/zvgetmsg.h"
#include "sdkstatics.h"
#include "zdzmsgno.h"

namespace {

const IUChar kHostLibrary[] = u"dererido";   // decorated to dererido.dll
const char kEntryPoint[] = ZEDEDOZE_NOTIFY_MESSAGE_NAME;
const int kNotifyCode = 206;

// Set once the load has been tried (release), after s_pfnNotifyMessage.
std::atomic<int> s_bReporterLoaded{0};
// The host's entry point, or null when the load or the look-up failed.
std::atomic<NotifyMessageProc> s_pfnNotifyMessage{nullptr};
// Makes threads that report first at the same moment wait for one load.
std::once_flag s_reporterLoadOnce;

void loadReporter()
{
    if (s_reporterLib.load(IUString(kHostLibrary, IUSTRING_ALL), ITRUE) != ISUCCESS)
        IAssertHandler(__FILE__, __LINE__);
    void* entry = s_reporterLib.getFunctionAddr(kEntryPoint);
    s_pfnNotifyMessage.store(reinterpret_cast<NotifyMessageProc>(entry), std::memory_order_relaxed);
    s_bReporterLoaded.store(1, std::memory_order_release);
}

// The host's entry point, loading the host library on the first call.
NotifyMessageProc reporterEntryPoint()
{
    if (!s_bReporterLoaded.load(std::memory_order_acquire))
        std::call_once(s_reporterLoadOnce, &loadReporter);
    return s_pfnNotifyMessage.load(std::memory_order_relaxed);
}

// The text of message number: the product's own in place, else the text
// zvGetMsg makes for the number, kept in storage.
const IUChar* messageText(int number, ZvUString& storage)
{
    if (const IUChar* text = zvGetMsgText(number))
        return text;
    storage = zvGetMsg(number);
    return storage.getBuffer();
}

} // namespace

void sdkSetLastError(int number, const ZvUString& text)
{
    // The report is the lead-in followed directly by text; the host receives
    // it alone, the number is not passed on. Reports of ordinary length are
    // put together on the stack.
    ZvUString storage;
    const IUChar* leadIn = messageText(zdz::msgno::kErrorLeadIn, storage);
    std::size_t leadLength = 0;
    while (leadIn[leadLength])
        ++leadLength;
    const std::size_t textLength = text.getLength();
    const std::size_t units = leadLength + textLength + 1;
    IUChar local[256];
    IUChar* report = units <= sizeof local / sizeof local[0] ? local : new (std::nothrow) IUChar[units];
    if (!report) {
        // Nothing is delivered; where the text was formatted into the last
        // report (sdkSetLastErrorFromCatalogVA), that holds no report now.
        if (&text == &t_lastReport.m_sText) {
            t_lastReport.m_nNumber = 0;
            t_lastReport.m_sText.makeEmpty();
        }
        IAssertHandler(__FILE__, __LINE__);
        return;
    }
    std::memcpy(report, leadIn, leadLength * sizeof(IUChar));
    std::memcpy(report + leadLength, text.getBuffer(), textLength * sizeof(IUChar));
    report[leadLength + textLength] = 0;

    // Kept for the reporting thread before the host sees it, so a thread
    // can read its report back even when no host could be loaded.
    SdkLastReport& last = t_lastReport;
    last.m_nNumber = number;
    last.m_sText.assign(report, static_cast<unsigned int>(leadLength + textLength));

    NotifyMessageProc notify = reporterEntryPoint();
    if (notify)
        notify(kNotifyCode, 0, report, 0);
    else
        IAssertHandler(__FILE__, __LINE__);
    if (report != local)
        delete[] report;
}

void sdkSetLastErrorFromCatalogVA(int number, va_list arguments)
{
    ZvUString storage;
    const IUChar* format = messageText(number, storage);
    // Formatted into the thread's last report, whose room stays from one
    // report to the next: a report after the first allocates nothing.
    // sdkSetLastError copies the text out before it stores the report there.
    // (A text that could not be formatted is empty, as vsprint leaves a
    // new string.)
    ZvUString& text = t_lastReport.m_sText;
    zvFormat(text, format, arguments);
    sdkSetLastError(number, text);
}

void sdkSetLastErrorFromCatalogArgs(int number, const IFormatArg* inserts, unsigned int count)
{
    ZvUString storage;
    const IUChar* format = messageText(number, storage);
    IUString text;
    IUFormatArgs(text, format, inserts, count);
    sdkSetLastError(number, ZvUString(text.getBuffer(), text.getLength()));
}

void sdkSetLastErrorFromCatalog(int number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    sdkSetLastErrorFromCatalogVA(number, arguments);
    va_end(arguments);
}

int sdkGetLastReport(IUString& text)
{
    const SdkLastReport& last = t_lastReport;
    text.set(last.m_sText.getBuffer(), last.m_sText.getLength());
    return last.m_nNumber;
}

void sdkClearLastReport()
{
    SdkLastReport& last = t_lastReport;
    last.m_nNumber = 0;
    last.m_sText.makeEmpty();
}
