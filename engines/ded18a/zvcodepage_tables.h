// zvcodepage_tables.h - the read-only conversion tables of one code page.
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

// The bytes of c in fromBlocks (0: unmappable), and setting them; setting
// may add a block (std::bad_alloc).
inline std::uint32_t zvGetFrom(const ZvCodePageTables& t, std::uint32_t c)
{
    return t.fromBlocks[t.fromStage1[c >> 8] * 256u + (c & 0xFF)];
}

inline void zvSetFrom(ZvCodePageTables& t, std::uint32_t c, std::uint32_t entry)
{
    std::uint16_t& block = t.fromStage1[c >> 8];
    if (block == 0) {
        if (entry == 0)
            return;
        block = static_cast<std::uint16_t>(t.fromBlocks.size() / 256);
        t.fromBlocks.resize(t.fromBlocks.size() + 256, 0);
    }
    t.fromBlocks[block * 256u + (c & 0xFF)] = entry;
}

// Builds the tables of page id from the platform converter named charset,
// corrected by zvFixCodePageTables; null when the converter cannot be opened
// or memory ran out (outOfMemory then set). Throws nothing.
ZvCodePageTables* zvBuildCodePageTables(unsigned int id, ZvCodePage::EKind kind, const char* charset,
                                        bool& outOfMemory);

// The UTF-8 coder (zvcodepage_utf8.cpp), under ZvCodePage's rules.
std::size_t zvUtf8FromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed, char* dst,
                              std::size_t cap, bool flush);
std::size_t zvUtf8ToUnicode(const unsigned char* src, std::size_t n, std::size_t& consumed, IUChar* dst,
                            std::size_t cap, bool flush);

// True when name is one of the platform's names (aliases) of charset. Only
// the alias table is consulted: no converter or data file is opened.
bool zvCharsetNamesMatch(const char* charset, const char* name);

#endif
