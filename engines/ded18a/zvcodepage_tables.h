// zvcodepage_tables.h - the conversion tables of one code page: as the build
// makes them (ZvCodePageTables, from the build machine's converters) and as
// the library holds them, compiled in read-only (ZvCodePageData).
#ifndef ZEDEDOZE_ZVCODEPAGE_TABLES_H
#define ZEDEDOZE_ZVCODEPAGE_TABLES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ded18a/zvcodepage.h"

// Entries of the byte trie (toNodes): a code point, or one of these tags.
enum : std::uint32_t {
    ZV_TO_CHILD = 0x80000000u,   // low bits: the node of the next byte
    ZV_TO_ILLEGAL = 0x40000000u, // the bytes before this one are invalid; this byte starts anew
    ZV_TO_GB4 = 0x20000000u,     // two more bytes of a GB18030 four-byte sequence follow
    ZV_TO_TAGS = 0xE0000000u
};

// Character sets of ISO-2022-JP, which are also its shift states.
enum { ZV_JIS_ASCII = 0, ZV_JIS_ROMAN = 1, ZV_JIS_X0208 = 2, ZV_JIS_KATAKANA = 3 };

// The tables as the generator builds them (gen/zvcodepage_icu.cpp).
struct ZvCodePageTables {
    // Unicode (BMP) to bytes: block fromStage1[c >> 8] of fromBlocks holds
    // the bytes of c packed first byte lowest (ISO-2022-JP: the character
    // set + 1 in bits 24..31); 0 means unmappable (except for U+0000).
    std::uint16_t fromStage1[256];
    std::vector<std::uint32_t> fromBlocks;
    // The same flat, for the coders: a single-byte page's byte per BMP
    // character (0: unmappable, except for U+0000), or a multibyte page's
    // bytes with their count in bits 24..31 (a GB18030 four-byte sequence
    // is stored as its four bytes; 0: unmappable).
    std::vector<std::uint8_t> sbcsFrom;
    std::vector<std::uint32_t> mbcsFrom;
    // A double-byte page's characters once more, in half the room: lead
    // byte << 8 | trail, or the single byte; 0: look up mbcsFrom.
    std::vector<std::uint16_t> dbcsFrom;
    // Bytes to Unicode: a single-byte page's 256 units (U+FFFD: invalid) ...
    std::uint16_t sbcsTo[256];
    // ... or a multibyte page's trie of 256-entry nodes, node 0 the first byte.
    std::vector<std::uint32_t> toNodes;
    // GB18030 four-byte sequences of the BMP, by their linear number.
    std::vector<std::uint16_t> gb4;
    // ISO-2022-JP: JIS X 0201 Roman (0x21..0x7E) and JIS X 0208 (94 x 94).
    std::uint16_t jisRoman[128];
    std::vector<std::uint16_t> jis0208;
    // The BMP repertoire: characters that convert there and back unchanged.
    std::uint32_t roundTrip[65536 / 32];
    bool allSupplementary;   // planes 1..16 convert too (GB18030)
    bool gb18030;            // four-byte sequences are algorithmic
    bool asciiIdentity;      // bytes 0x00..0x7F are U+0000..U+007F both ways
    bool latin1High;         // bytes 0xA0..0xFF are U+00A0..U+00FF both ways (single-byte pages)
    char subBytes[4];        // the page's substitution character
    unsigned int subLength;
};

// A read-only run of table entries compiled into the library, read as the
// builder's vector is (data, size, empty, []).
template <typename T>
struct ZvTableSpan {
    const T* p;
    std::size_t n;
    const T* data() const { return p; }
    std::size_t size() const { return n; }
    bool empty() const { return n == 0; }
    const T& operator[](std::size_t i) const { return p[i]; }
};

// The same tables as the library holds them, field for field; the generator
// writes one per page into the build tree. fromStage1 and fromBlocks are
// kept for ISO-2022-JP only (the other coders read the flat forms).
struct ZvCodePageData {
    const std::uint16_t* fromStage1;     // 256 entries, or null
    ZvTableSpan<std::uint32_t> fromBlocks;
    ZvTableSpan<std::uint8_t> sbcsFrom;
    ZvTableSpan<std::uint32_t> mbcsFrom;
    ZvTableSpan<std::uint16_t> dbcsFrom;
    const std::uint16_t* sbcsTo;         // 256 entries
    ZvTableSpan<std::uint32_t> toNodes;
    ZvTableSpan<std::uint16_t> gb4;
    const std::uint16_t* jisRoman;       // 128 entries
    ZvTableSpan<std::uint16_t> jis0208;
    const std::uint32_t* roundTrip;      // 65536 / 32 entries
    bool allSupplementary;
    bool gb18030;
    bool asciiIdentity;
    bool latin1High;
    char subBytes[4];
    unsigned int subLength;
};

// The compiled-in tables of the page (generated); null for UTF-8 and for an
// identifier outside the table.
const ZvCodePageData* zvCompiledCodePage(unsigned int id);

// The platform's names (aliases) of a page's charset, as the build
// machine's converters list them (generated); null-terminated, null for a
// charset outside the table.
const char* const* zvCharsetAliases(const char* charset);

// The UTF-8 coder (zvcodepage_utf8.cpp), under ZvCodePage's rules.
std::size_t zvUtf8FromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed, char* dst,
                              std::size_t cap, bool flush);
std::size_t zvUtf8ToUnicode(const unsigned char* src, std::size_t n, std::size_t& consumed, IUChar* dst,
                            std::size_t cap, bool flush);

// True when name is one of the platform's names (aliases) of charset, names
// compared as the platform compares them (case, punctuation and leading
// zeros of numbers ignored).
bool zvCharsetNamesMatch(const char* charset, const char* name);

#endif
