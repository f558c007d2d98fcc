// zvuchar.h - the character properties, case folding and case mapping the
// text engine uses, over Unicode data compiled into the library (generated
// at build time from the build machine's ICU, so results are ICU's and no
// ICU is loaded at run time). Each function is shaped like the ICU call it
// stands for:
//
//   zvuchar::foldCase(c)          u_foldCase(c, U_FOLD_CASE_DEFAULT)
//   zvuchar::isUWhiteSpace(c)     u_isUWhiteSpace(c)
//   zvuchar::isdigit(c)           u_isdigit(c), general category Nd
//   zvuchar::charDigitValue(c)    u_charDigitValue(c) of an Nd character, else -1
//   zvuchar::isalnum(c)           u_isalnum(c)
//   zvuchar::strToUpper(...)      u_strToUpper(dest, capacity, src, length, language, ...)
//   zvuchar::strToLower(...)      u_strToLower(...)
//
// Code points outside 0..0x10FFFF have no properties and map to themselves.
#ifndef ZEDEDOZE_ZVUCHAR_H
#define ZEDEDOZE_ZVUCHAR_H

#include <cstdint>

#include "ded18a/zvuchar_data.h"

namespace zvuchar {

inline std::uint32_t props(std::uint32_t c)
{
    return zvPropsTrie.get(c);
}

inline std::int32_t applyDelta(std::int32_t c, std::uint32_t entry)
{
    return c + (static_cast<std::int32_t>(entry << 1) >> 1);
}

inline std::int32_t foldCase(std::int32_t c)
{
    return c < 0 ? c : applyDelta(c, zvFoldTrie.get(static_cast<std::uint32_t>(c)));
}

inline bool isUWhiteSpace(std::int32_t c)
{
    return c >= 0 && (props(static_cast<std::uint32_t>(c)) & ZV_PROP_WHITE_SPACE) != 0;
}

inline bool isdigit(std::int32_t c)
{
    return c >= 0 && (props(static_cast<std::uint32_t>(c)) & ZV_PROP_DECIMAL) != 0;
}

inline int charDigitValue(std::int32_t c)
{
    if (!isdigit(c))
        return -1;
    return static_cast<int>((props(static_cast<std::uint32_t>(c)) >> ZV_PROP_DIGIT_SHIFT) & 0xF);
}

inline bool isalnum(std::int32_t c)
{
    return c >= 0 && (props(static_cast<std::uint32_t>(c)) & ZV_PROP_ALNUM) != 0;
}

// The entry of BMP unit u in the root language's upper or lower table (see
// zvuchar_data.h).
inline std::uint32_t bmpCaseEntry(bool upper, IUChar u)
{
    const std::uint16_t* index = upper ? zvBmpUpperIndex : zvBmpLowerIndex;
    const std::uint32_t* data = upper ? zvBmpUpperData : zvBmpLowerData;
    return data[static_cast<std::uint32_t>(index[u >> 7]) * 128u + (u & 127u)];
}

inline unsigned bmpCaseLength(std::uint32_t entry)
{
    return (entry >> ZV_BMP_LENGTH_SHIFT) & ZV_BMP_LENGTH_MASK;
}

// The root language's full mapping of the code point at rest[0] of
// rest[0, n), whose table entry has length 0 (a surrogate; the capital sigma
// in lower case), in its context: the text before it is before[0, nBefore),
// either the source as it was or its mapping so far (in lower case a code
// point and its mapping read alike to the final-sigma rule). Writes at most 4
// units to out, returns their number and sets *consumed to the units read.
unsigned mapInContext(bool upper, const IUChar* before, std::int32_t nBefore, const IUChar* rest, std::int32_t n,
                      IUChar out[4], std::int32_t* consumed);

// The same in the Turkish and Azeri rules, for any code point: i to dotted
// capital I, I to dotless i (to i before a dot above, which then goes), the
// dotted capital I to i; the other code points as in the root rules. Returns
// 0 for a dot above that goes with the capital I before it.
unsigned mapTurkishInContext(bool upper, const IUChar* before, std::int32_t nBefore, const IUChar* rest,
                             std::int32_t n, IUChar out[4], std::int32_t* consumed);

// Full case mapping of src[0, length) in the rules of language (an ISO 639
// code; null or "" for the root rules). The languages with rules of their
// own: tr and az (dotted and dotless i), lt (dots kept above i and j), el
// (Greek upper case without accents), hy (the ech-yiwn ligature); context
// rules (final sigma) look at the whole of src. Writes at most capacity
// units to dest, no terminator, and returns the length of the whole
// mapping (larger than capacity when it did not fit: call again with more).
std::int32_t strToUpper(IUChar* dest, std::int32_t capacity, const IUChar* src, std::int32_t length,
                        const char* language);
std::int32_t strToLower(IUChar* dest, std::int32_t capacity, const IUChar* src, std::int32_t length,
                        const char* language);

} // namespace zvuchar

#endif
