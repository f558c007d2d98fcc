// zdzmsgno.h - the numbers of the product catalog's messages (msg/en/zededoze.msg).
//
// The one place a unit takes a message number from; the catalog file and
// the compiled-in English texts (dodiroz/zvgetmsg.cpp) carry the texts.
#ifndef ZEDEDOZE_ZDZMSGNO_H
#define ZEDEDOZE_ZDZMSGNO_H

namespace zdz {
namespace msgno {

constexpr int kNullArgument = 37000;       // A required argument is missing.
constexpr int kVersionTooManyParts = 37001; // The version "%S" has more than three parts.
constexpr int kVersionPartTooLarge = 37002; // Part %d of the version "%S" is larger than %d.
constexpr int kVersionBadCharacter = 37003; // The character %d in the version "%S" is ...
constexpr int kVersionTooFewParts = 37004; // The version "%S" has fewer than three parts.
constexpr int kNoGlobalLocale = 37005;     // No global locale has been set up.
constexpr int kUnknownCodePage = 37006;    // The code page %u is not known.
constexpr int kLocaleNotMade = 37007;      // The locale for the code page could not be made.
constexpr int kNotInCatalog = 37009;       // The message %d is not in the catalog.
constexpr int kTranslationMismatch = 37010; // %u messages of the catalog "%S" read other arguments ...
constexpr int kDateFormatNotCompiled = 37013; // The date format could not be compiled.
constexpr int kErrorLeadIn = 37014;        // "Error: " (the lead-in of reported texts)

} // namespace msgno
} // namespace zdz

#endif
