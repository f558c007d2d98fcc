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
#ifndef ZEDEDOZE_ISDKERR_H
#define ZEDEDOZE_ISDKERR_H

#include <cstdarg>

#include "iframe.h"
#include "zvustring.h"

// Delivers the lead-in followed by text.
ZEDEDOZE_EXPORT void sdkSetLastError(int number, const ZvUString& text);
// Formats the product catalog's message number with the inserts and delivers it.
ZEDEDOZE_EXPORT void sdkSetLastErrorFromCatalog(int number, ...);
ZEDEDOZE_EXPORT void sdkSetLastErrorFromCatalogVA(int number, va_list arguments);

#endif
