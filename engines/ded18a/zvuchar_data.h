// zvuchar_data.h - the Unicode data the text engine reads: generated at build
// time from the build machine's ICU into read-only arrays of the library
// (see gen/zvgen.cpp); zvuchar.h is the interface over them.
#ifndef ZEDEDOZE_ZVUCHAR_DATA_H
#define ZEDEDOZE_ZVUCHAR_DATA_H

#include <cstdint>

#include <zededoze/iframe.h>

// A value per code point in blocks of 128: code point c below limit has
// data[index[c >> 7] * 128 + (c & 127)]; every code point from limit on has
// `beyond`.
struct ZvCodePointTrie {
    const std::uint16_t* index;
    const std::uint32_t* data;
    std::uint32_t limit;
    std::uint32_t beyond;

    std::uint32_t get(std::uint32_t c) const
    {
        return c < limit ? data[static_cast<std::uint32_t>(index[c >> 7]) * 128u + (c & 127u)] : beyond;
    }
};

// Case tries (upper, lower: the full mappings of the root language; fold:
// the simple default folding). An entry with bit 31 clear is a delta to the
// code point, sign-extended from 31 bits; with bit 31 set the mapping is
// zvCaseStrings[entry & 0xFFFF] for (entry >> 16) & 0xF units.
enum : std::uint32_t { ZV_CASE_STRING = 0x80000000u };
extern const ZvCodePointTrie zvUpperTrie;
extern const ZvCodePointTrie zvLowerTrie;
extern const ZvCodePointTrie zvFoldTrie;
extern const IUChar zvCaseStrings[];

// Property bits of zvPropsTrie.
enum : std::uint32_t {
    ZV_PROP_WHITE_SPACE = 1u << 0,     // White_Space
    ZV_PROP_DECIMAL = 1u << 1,         // general category Nd
    ZV_PROP_ALNUM = 1u << 2,           // a letter (L*) or Nd
    ZV_PROP_CASED = 1u << 3,           // Cased
    ZV_PROP_CASE_IGNORABLE = 1u << 4,  // Case_Ignorable
    ZV_PROP_DOT_SHIFT = 5,             // 2 bits: the ZV_DOT_ type
    ZV_PROP_DIGIT_SHIFT = 8            // 4 bits: the decimal digit's value
};
// Dot types of the context rules: Soft_Dotted, combining class 230 (above),
// another non-zero combining class, or none of these.
enum { ZV_DOT_NONE = 0, ZV_DOT_SOFT_DOTTED = 1, ZV_DOT_ABOVE = 2, ZV_DOT_OTHER_ACCENT = 3 };
extern const ZvCodePointTrie zvPropsTrie;

// Greek upper-casing data of the letters U+0370..U+03FF and U+1F00..U+1FFF:
// the capital base letter in the low 10 bits and the ZV_GREEK_ flags of what
// the letter carries; 0 for characters that are no Greek letter.
enum : std::uint32_t {
    ZV_GREEK_UPPER_MASK = 0x3FF,
    ZV_GREEK_VOWEL = 0x1000,
    ZV_GREEK_YPOGEGRAMMENI = 0x2000,
    ZV_GREEK_ACCENT = 0x4000,
    ZV_GREEK_DIALYTIKA = 0x8000,
    ZV_GREEK_COMBINING_DIALYTIKA = 0x10000,
    ZV_GREEK_OTHER_DIACRITIC = 0x20000
};
extern const std::uint32_t zvGreekLetters0370[0x90];
extern const std::uint32_t zvGreekLetters1F00[0x100];

// The root language's full case mapping of every BMP unit, in two stages of
// plain arrays (no pointers, so the data stays read-only and shared): unit u
// has the entry data[index[u >> 7] * 128 + (u & 127)]. Bits 16..19 of an
// entry are the mapping's length in units: 1, the unit u + entry (low 16
// bits, modulo 2^16); 2 or 3, zvCaseStrings[entry & 0xFFFF] for that many
// units; 0, the unit is mapped in its context (a surrogate, and in lower
// case the capital sigma, whose mapping depends on the letters around it).
enum : std::uint32_t { ZV_BMP_LENGTH_SHIFT = 16, ZV_BMP_LENGTH_MASK = 0xF };
const unsigned int kZvBmpIndexSize = 0x10000 / 128;
extern const std::uint16_t zvBmpUpperIndex[kZvBmpIndexSize];
extern const std::uint32_t zvBmpUpperData[];
extern const std::uint16_t zvBmpLowerIndex[kZvBmpIndexSize];
extern const std::uint32_t zvBmpLowerData[];
// The lower-case mapping of every BMP unit in one stage, one load a unit:
// the unit u + delta[u] (modulo 2^16) where it maps to one unit on its own;
// ZV_BMP_NOT_ONE_UNIT (a delta no mapping has) where the two-stage entry's
// length is not 1. A 0 follows the last entry, so that every entry can be
// read as the low half of 32 bits.
enum : std::uint16_t { ZV_BMP_NOT_ONE_UNIT = 0x8000 };
extern const std::uint16_t zvBmpLowerDelta[0x10001];
// The first and last unit of the longest run of zvBmpLowerDelta's entries of
// 0 (in CJK): units that lower-case to themselves.
extern const std::uint16_t zvBmpLowerSame[2];

// ISO 639 language and ISO 3166 country codes a locale name may use,
// null-terminated, in the build machine's ICU's order.
extern const char* const zvIsoLanguages[];
extern const char* const zvIsoCountries[];

#endif
