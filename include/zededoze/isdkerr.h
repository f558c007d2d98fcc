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

// The host's entry point: its exported name and its type.
#define ZEDEDOZE_NOTIFY_MESSAGE_NAME "NotifyMessage"
extern "C" typedef int (*NotifyMessageProc)(int code, int reserved1, const IUChar* text, int reserved2);

// Delivers the lead-in followed by text.
ZEDEDOZE_EXPORT void sdkSetLastError(int number, const ZvUString& text);
// Formats the product catalog's message number with the inserts and delivers it.
ZEDEDOZE_EXPORT void sdkSetLastErrorFromCatalog(int number, ...);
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
