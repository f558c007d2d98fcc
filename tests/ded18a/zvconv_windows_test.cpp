// The code pages against Windows' own conversions: the single-byte tables
// pinned by checksums of Windows' answers, and the points where the
// platform converter's tables had to be corrected.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvconv.h"
#include "ded18a/zvlocale.h"

namespace {

using Bytes = std::string;
using Text = std::u16string;

std::unique_ptr<ZvLocale> localeFor(unsigned int cp)
{
    return std::unique_ptr<ZvLocale>(ZvLocale::createForCodePage(cp, "en"));
}

Bytes toBytes(const Text& text, const ZvLocale& locale)
{
    std::vector<char> buffer(text.size() * (locale.getMaxMBCSBytesPerChar() + locale.getSizeOfShiftCode()) +
                             locale.getSizeOfShiftCode() + 1);
    unsigned int n = zvU2M(text.c_str(), buffer.data(), &locale);
    return Bytes(buffer.data(), n);
}

// Counted, so that bytes after a zero byte convert too.
Text toText(const Bytes& bytes, const ZvLocale& locale)
{
    std::vector<IUChar> buffer(bytes.size() + 1);
    int consumed = 0, endState = 0;
    unsigned int n = zvM2U(bytes.data(), static_cast<int>(bytes.size()), 0, endState, consumed, buffer.data(),
                           static_cast<unsigned int>(buffer.size()), 1, &locale);
    return Text(buffer.data(), n);
}

std::uint32_t fnv(std::uint32_t h, unsigned int byte)
{
    return (h ^ byte) * 0x01000193u;
}

// Windows' single-byte tables, by checksum: made by
// tests/ded18a/codepages/checksums.py from Windows' answers (the program
// windows_tables.c, run under Wine; 858 from Python's cp858), which also
// says how the two checksums are formed.
struct WindowsTable {
    unsigned int cp;
    std::uint32_t decode;
    std::uint32_t encode;
};

const WindowsTable kWindowsTables[] = {
    {20127, 0x2E441DC5, 0xF784092F}, {28591, 0x3320C1C5, 0xFC492F2F}, {28592, 0x2A1501F2, 0x0A63FD02},
    {28593, 0x57CA5AAA, 0xB435C578}, {28594, 0xEDBB5B8C, 0xAD80B540}, {28595, 0xF1FE7D6A, 0x28F40212},
    {28596, 0xA0291A11, 0x63F0A50D}, {28597, 0x282BC0E9, 0xD7F1EFC5}, {28598, 0xC39B8EB0, 0xD50A2604},
    {28599, 0x840DEC2C, 0xE4EA5BCC}, {28605, 0xED813380, 0x6727C954}, {1250, 0x9EE33060, 0x29F7CF60},
    {1251, 0xE61D8B9F, 0x8B7B56DB},  {1252, 0x27509E00, 0x9DBEADD0},  {1253, 0x3213BB75, 0xD8FAAC0F},
    {1254, 0x4EC1689E, 0xF41C0D8C},  {1255, 0x5D28D5A8, 0x4E2C911E},  {1256, 0xEBEB1568, 0x2FCECAEA},
    {1257, 0x76F193BC, 0xC440F7B8},  {1258, 0xEEE99D3A, 0x93A3ABEE},  {437, 0xCE302791, 0xB2D56867},
    {850, 0xF1A8E31D, 0x55EA52F9},   {858, 0x28B1DB1B, 0x0B4CA119},   {866, 0x1D036885, 0x340BBCF9},
    {874, 0x2E0FDF85, 0x5295E25F},
};

TEST(ZvConvWindows, SingleBytePagesHoldWindowsTables)
{
    unsigned int singleByte = 0;
    for (unsigned int i = 0; i < ZvCodePage::tableSize(); ++i)
        if (ZvCodePage::get(ZvCodePage::tableId(i))->kind() == ZvCodePage::SINGLE_BYTE)
            ++singleByte;
    EXPECT_EQ(singleByte, sizeof kWindowsTables / sizeof kWindowsTables[0]) << "a page without its checksum";

    for (const WindowsTable& w : kWindowsTables) {
        SCOPED_TRACE(w.cp);
        const ZvCodePage* page = ZvCodePage::get(w.cp);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->kind(), ZvCodePage::SINGLE_BYTE);
        auto locale = localeFor(w.cp);
        std::uint32_t decode = 0x811C9DC5u;
        std::string table;
        for (unsigned int b = 0; b < 256; ++b) {
            Text unit = toText(Bytes(1, static_cast<char>(b)), *locale);
            ASSERT_EQ(unit.size(), 1u);
            decode = fnv(fnv(decode, unit[0] & 0xFF), unit[0] >> 8);
            char entry[16];
            std::snprintf(entry, sizeof entry, "%s%04X", b % 16 ? " " : "\n", static_cast<unsigned int>(unit[0]));
            table += entry;
            // Every byte that reads as a character is what that character writes.
            if (unit[0] != 0xFFFD && b != 0) {
                EXPECT_EQ(toBytes(unit, *locale), Bytes(1, static_cast<char>(b))) << std::hex << b;
            }
        }
        EXPECT_EQ(decode, w.decode) << "the page reads bytes 00..FF as:" << table;
        std::uint32_t encode = 0x811C9DC5u;
        for (std::uint32_t c = 1; c < 0x10000; ++c) {
            if (!page->canEncode(c))
                continue;
            Bytes bytes = toBytes(Text(1, static_cast<char16_t>(c)), *locale);
            ASSERT_EQ(bytes.size(), 1u);
            encode = fnv(fnv(fnv(encode, c & 0xFF), c >> 8), static_cast<unsigned char>(bytes[0]));
        }
        EXPECT_EQ(encode, w.encode);
    }
}

struct Mapping {
    unsigned int cp;
    const char16_t* text;
    const char* bytes;
};

// Both ways: the bytes read as the text and the text writes as the bytes
// (answers of Windows' MultiByteToWideChar and WideCharToMultiByte).
TEST(ZvConvWindows, CorrectedMappingsHoldBothWays)
{
    const Mapping cases[] = {
        {437, u"\u00b5", "\xe6"},                                  // the micro sign
        {932, u"\u0080\uf8f0\uf8f1\uf8f2\uf8f3", "\x80\xa0\xfd\xfe\xff"},
        {932, u"a\u2116", "a\x87\x82"},                            // the numero sign
        {28597, u"\u02bd\u02bc\uf7c2", "\xa1\xa2\xa4"},
        {28598, u"\u203e\uf7bf", "\xaf\xfd"},
        {1253, u"\uf8f9", "\xaa"},
        {1255, u"\u05ba\uf88d", "\xca\xd9"},
        {28593, u"\uf7f5", "\xa5"},
        {850, u"\x1a\x1c\x7f", "\x1a\x1c\x7f"},                    // controls map to themselves
    };
    for (const Mapping& m : cases) {
        SCOPED_TRACE(testing::Message() << m.cp << " " << m.bytes);
        auto locale = localeFor(m.cp);
        EXPECT_EQ(toText(m.bytes, *locale), Text(m.text));
        EXPECT_EQ(toBytes(m.text, *locale), Bytes(m.bytes));
    }
}

// Characters the converter wrote as bytes that read back as another one.
TEST(ZvConvWindows, CharactersThatWouldReadBackAsAnotherBecomeTheSubstitute)
{
    const Mapping cases[] = {
        {437, u"\u03bc", "?"},      // mu: E6 is the micro sign
        {932, u"\uf86f", "?"},      // not 87 82, the numero sign
        {50220, u"\uf86f", "?"},
        {28597, u"\u2018\u20ac", "??"},
        {1253, u"\u00aa", "?"},
        {20127, u"\u00e9", "?"},
    };
    for (const Mapping& m : cases) {
        SCOPED_TRACE(m.cp);
        EXPECT_EQ(toBytes(m.text, *localeFor(m.cp)), Bytes(m.bytes));
    }
}

// 20127 keeps bytes above 0x7F invalid, where Windows reads their low seven
// bits (0x80 as U+0000, 0xE9 as 'i').
TEST(ZvConvWindows, AsciiPageReadsHighBytesAsInvalid)
{
    auto ascii = localeFor(20127);
    EXPECT_EQ(toText("a\x80\xe9z", *ascii), Text(u"a\ufffd\ufffdz"));
}

// An unassigned pair never takes an ASCII byte with it: the lead byte alone
// is invalid and the ASCII byte is read anew (so a '\' or '"' stays).
TEST(ZvConvWindows, UnassignedPairsLeaveAsciiTrailBytes)
{
    const Mapping cases[] = {
        {932, u"\ufffd\\", "\x85\x5c"},
        {932, u"\ufffd\"a", "\x85\x22" "a"},
        {932, u"\u2015", "\x81\x5c"}, // an assigned pair takes it
        {54936, u"\ufffd0A", "\x81\x30\x41"},
    };
    for (const Mapping& m : cases) {
        SCOPED_TRACE(testing::Message() << m.cp << " " << m.bytes);
        EXPECT_EQ(toText(m.bytes, *localeFor(m.cp)), Text(m.text));
    }
    // On every multibyte page, any byte followed by an ASCII byte reads as
    // one character, or as what the byte reads as alone and then the ASCII
    // one; GB18030's four-byte sequences cost their first byte only too.
    for (unsigned int cp : {932u, 936u, 949u, 950u, 51932u, 54936u}) {
        SCOPED_TRACE(cp);
        auto locale = localeFor(cp);
        for (unsigned int lead = 0x80; lead < 0x100; ++lead) {
            Text alone = toText(Bytes(1, static_cast<char>(lead)), *locale);
            for (unsigned int trail = 0x01; trail < 0x80; ++trail) {
                if (cp == 54936 && trail >= 0x30 && trail <= 0x39)
                    continue; // the second byte of a four-byte sequence, cut off
                Text pair = toText(Bytes{static_cast<char>(lead), static_cast<char>(trail)}, *locale);
                bool oneCharacter = pair.size() == 1 && pair[0] != 0xFFFD;
                if (!oneCharacter) {
                    ASSERT_EQ(pair, alone + static_cast<char16_t>(trail)) << std::hex << lead << " " << trail;
                }
            }
        }
    }
}

// 50220 writes back what it reads: half-width katakana (ESC ( I) as the
// full-width ones of JIS X 0208, as Windows' 50220 does, and the IBM
// extensions of rows 0x79..0x7C as they came.
TEST(ZvConvWindows, IsoJapaneseWritesWhatItReads)
{
    auto jis = localeFor(50220);
    const Mapping cases[] = {
        {50220, u"\uff71\uff76\uff9e", "\x1b$B%\"%+!+\x1b(B"},
        {50220, u"\uff61\uff9f", "\x1b$B!#!,\x1b(B"},
    };
    for (const Mapping& m : cases) {
        EXPECT_EQ(toBytes(m.text, *jis), Bytes(m.bytes));
    }
    EXPECT_EQ(toText("\x1b(I1\x1b(B", *jis), Text(u"\uff71"));

    // Every character read from a JIS X 0208 cell or from ESC ( I is written
    // as bytes that read back as it (as its full-width form for katakana).
    unsigned int ibmRows = 0;
    for (unsigned int hi = 0x21; hi <= 0x7E; ++hi)
        for (unsigned int lo = 0x21; lo <= 0x7E; ++lo) {
            Bytes cell = "\x1b$B" + Bytes{static_cast<char>(hi), static_cast<char>(lo)} + "\x1b(B";
            Text read = toText(cell, *jis);
            ASSERT_EQ(read.size(), 1u);
            if (read[0] == 0xFFFD)
                continue;
            if (hi >= 0x79 && hi <= 0x7C)
                ++ibmRows;
            Bytes written = toBytes(read, *jis);
            EXPECT_EQ(toText(written, *jis), read) << std::hex << hi << lo;
        }
    EXPECT_GT(ibmRows, 300u);
    for (unsigned int b = 0x21; b <= 0x5F; ++b) {
        Text read = toText("\x1b(I" + Bytes(1, static_cast<char>(b)) + "\x1b(B", *jis);
        ASSERT_EQ(read.size(), 1u);
        Bytes written = toBytes(read, *jis);
        EXPECT_NE(written, "?") << std::hex << b;
        EXPECT_EQ(written.substr(0, 3), "\x1b$B");
    }
}

} // namespace
