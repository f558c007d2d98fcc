// zvgetmsg.cpp - zvGetMsg and the product's built-in English messages.
#include "dodiroz/zvgetmsg.h"
#include "dodiroz/zvprodcatalog.h"
#include "zdzmsgno.h"

#include <cstdio>

namespace {

// Message lookup runs in steps: the product catalog first, then the table built from these
// entries, and last, in zvGetMsg alone, a sentence composed around the number. The
// pointer-returning functions signal a miss with null, which is what moves the search on.
struct BuiltinMsg {
    int nNumber;          // message number
    const IUChar* pText;  // its English format text
};

// The product's messages; each text consumes its reporter's inserts in order.
const BuiltinMsg kBuiltinMsgs[] = {
    {zdz::msgno::kNullArgument, u"A required argument is missing."},
    {zdz::msgno::kVersionTooManyParts, u"The version \"%S\" has more than three parts."},
    {zdz::msgno::kVersionPartTooLarge, u"Part %d of the version \"%S\" is larger than %d."},
    {zdz::msgno::kVersionBadCharacter, u"The character %d in the version \"%S\" is neither a digit nor a full stop."},
    {zdz::msgno::kVersionTooFewParts, u"The version \"%S\" has fewer than three parts."},
    {zdz::msgno::kNoGlobalLocale, u"No global locale has been set up."},
    {zdz::msgno::kUnknownCodePage, u"The code page %u is not known."},
    {zdz::msgno::kLocaleNotMade, u"The locale for the code page could not be made."},
    {zdz::msgno::kNotInCatalog, u"The message %d is not in the catalog."},
    {zdz::msgno::kDateFormatNotCompiled, u"The date format could not be compiled."},
    {zdz::msgno::kErrorLeadIn, u"Error: "},
};

} // namespace

const IUChar* zvGetBuiltinMsgText(int number)
{
    // Scans from the top, so with a duplicated number the earlier entry would win.
    for (const BuiltinMsg& msg : kBuiltinMsgs) {
        if (msg.nNumber == number)
            return msg.pText;
    }
    return nullptr;
}

bool zvGetBuiltinMsg(int number, ZvUString& out)
{
    // Looked up before out is touched, so a miss leaves the caller's string as it was.
    const IUChar* text = zvGetBuiltinMsgText(number);
    if (!text)
        return false;
    out.assign(text, IUSTRING_ALL);
    return true;
}

const IUChar* zvGetMsgText(int number)
{
    // A catalog text replaces the built-in one for the same reporter, so its directives must take
    // the same inserts in the same order.
    if (const IUChar* translated = zvGetProductCatalogText(number))
        return translated;
    return zvGetBuiltinMsgText(number);
}

ZvUString zvGetMsg(int number)
{
    ZvUString text;
    if (const IUChar* known = zvGetMsgText(number)) {
        text.assign(known, IUSTRING_ALL);
        return text;
    }
    // The fixed words take 39 characters and the longest int 11 (-2147483648), so with the
    // terminator at most 51 of the 64 are used and length is never a truncated count.
    char unknown[64];
    const int length = std::snprintf(unknown, sizeof unknown, "Message %d is not in the product catalog.", number);
    text.assignASCII(unknown, static_cast<unsigned int>(length));
    return text;
}
