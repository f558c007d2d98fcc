// isdkerr.h - reporting a failure the user must see to the host product.
//
// Each report is one text: the lead-in (message 37014) followed directly by
// the message. The first report of the process loads the host run-time
// library "dererido.dll" and binds its NotifyMessage entry point; every report
// then calls NotifyMessage(206, 0, text, 0). Kit code reports its own
// failures the same way:
//
//   sdkSetLastErrorFromCatalog(37006, codePage);   // "Error: The code page 7 is not known."
//
// The number is not passed to the host: the host receives the text alone.
// The calling thread can read back what it reported last (sdkGetLastReport).
//
// A host run-time library exports the entry point with C linkage under the
// name ZEDEDOZE_NOTIFY_MESSAGE_NAME and the signature of NotifyMessageProc,
// as the reference host (host/dererido.cpp) does:
//
//   extern "C" __attribute__((visibility("default")))
//   int NotifyMessage(int code, int reserved1, const IUChar* text, int reserved2)
//   {
//       // code is 206, both reserved values 0; text is zero-terminated UTF-16,
//       // valid for the call only. The result is not used.
//       return 0;
//   }
#ifndef ZEDEDOZE_ISDKERR_H
#define ZEDEDOZE_ISDKERR_H

#include <cstdarg>

#include "iframe.h"
#include "iustring.h"
#include "zvustring.h"

// The typed form behind sdkSetLastErrorFromCatalog: count inserts with their
// types (iuformat.h).
ZEDEDOZE_EXPORT void sdkSetLastErrorFromCatalogArgs(int number, const IFormatArg* inserts, unsigned int count);

// The host's entry point: its exported name and its type.
#define ZEDEDOZE_NOTIFY_MESSAGE_NAME "NotifyMessage"
// The type of the host's entry point (see the file comment for what it
// receives).
extern "C" typedef int (*NotifyMessageProc)(int code, int reserved1, const IUChar* text, int reserved2);

// Delivers the lead-in followed by text.
ZEDEDOZE_EXPORT void sdkSetLastError(int number, const ZvUString& text);
inline void sdkSetLastError(int number, const IUString& text)
{
    sdkSetLastError(number, ZvUString(text.getBuffer(), text.getLength()));
}
// Formats the product catalog's message number with the inserts and
// delivers it. For kit code the inserts keep their types (as IUString::
// sprint's do, iuformat.h): an IUString is a %S insert, and an insert that
// does not match its directive is asserted and the directive copied as it
// stands. The va_list form reads the types the directives name.
#if defined(ZEDEDOZE_BUILDING)
ZEDEDOZE_EXPORT void sdkSetLastErrorFromCatalog(int number, ...);
#else
template <class... A>
inline void sdkSetLastErrorFromCatalog(int number, const A&... inserts)
{
    const IFormatArg list[sizeof...(A) + 1] = {zededoze_internal::formatArg(inserts)..., IFormatArg()};
    sdkSetLastErrorFromCatalogArgs(number, list, static_cast<unsigned int>(sizeof...(A)));
}
#endif
ZEDEDOZE_EXPORT void sdkSetLastErrorFromCatalogVA(int number, va_list arguments);

// The last report of the calling thread: its number (the return value) and
// the text as the host received it, lead-in included. 0, with text emptied,
// when the thread has reported nothing since it started or since
// sdkClearLastReport. Each thread sees its own reports only; a report is
// kept also when no host library could be loaded.
ZEDEDOZE_EXPORT int sdkGetLastReport(IUString& text);
// Forgets the calling thread's last report.
ZEDEDOZE_EXPORT void sdkClearLastReport();

#endif
