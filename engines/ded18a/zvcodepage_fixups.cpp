// zvcodepage_fixups.cpp - corrections to the tables read from the platform
// converter: data tables of per-page differences from Windows, and the rules
// every page follows (see zvcodepage_fixups.h).
#include "ded18a/zvcodepage_fixups.h"

#include "ded18a/zvcodepage_tables.h"

// Windows' tables where the converter's differ, as Windows' own
// MultiByteToWideChar and WideCharToMultiByte convert (tests/ded18a/codepages
// has the program that asks them).
const ZvByteFix kZvByteFixes[] = {
    {437, 0xE6, 0x00B5},   // the micro sign, not the Greek letter mu
    {28597, 0xA1, 0x02BD}, // ISO-8859-7 of 1987: modifier letters, not quotation marks
    {28597, 0xA2, 0x02BC},
    {28598, 0xAF, 0x203E}, // the overline, not the macron
    {1255, 0xCA, 0x05BA},  // holam haser for vav
    {932, 0x80, 0x0080},
};
const unsigned int kZvByteFixCount = sizeof kZvByteFixes / sizeof kZvByteFixes[0];

const ZvPrivateRun kZvPrivateRuns[] = {
    {28593, 0xF7F5, "\xA5\xAE\xBE\xC3\xD0\xE3\xF0"},
    {28596, 0xF7C8, "\xA1\xA2\xA3\xA5\xA6\xA7\xA8\xA9\xAA\xAB\xAE\xAF\xB0\xB1\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA"
                    "\xBC\xBD\xBE\xC0\xDB\xDC\xDD\xDE\xDF\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"},
    {28597, 0xF7C2, "\xA4\xA5\xAA\xAE\xD2\xFF"}, // the euro and drachma signs of 2003 too
    {28598, 0xF79C, "\xA1\xBF\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4"
                    "\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xFB\xFC\xFD\xFE\xFF"}, // the direction marks too
    {1253, 0xF8F9, "\xAA\xD2\xFF"},
    {1255, 0xF88D, "\xD9\xDA\xDB\xDC\xDD\xDE\xDF\xFB\xFC\xFF"},
    {1257, 0xF8FC, "\xA1\xA5"},
    {932, 0xF8F0, "\xA0\xFD\xFE\xFF"},
};
const unsigned int kZvPrivateRunCount = sizeof kZvPrivateRuns / sizeof kZvPrivateRuns[0];

namespace {

// The full-width characters of JIS X 0208 that Windows' 50220 writes for
// the half-width katakana U+FF61..U+FF9F (the sound marks as the spacing ones).
const std::uint16_t kFullWidthKatakana[63] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};

bool isTrie(ZvCodePage::EKind kind)
{
    return kind == ZvCodePage::SINGLE_BYTE || kind == ZvCodePage::MULTI_BYTE;
}

// One byte's entry in the first node: a character, never a lead byte.
void setByte(ZvCodePageTables& t, unsigned char byte, std::uint16_t unicode)
{
    std::uint32_t& entry = t.toNodes[byte];
    if (entry & ZV_TO_TAGS)
        return;
    entry = unicode;
    zvSetFrom(t, unicode, byte);
}

// Some IBM tables rotate the controls 0x1A, 0x1C and 0x7F; Windows' pages
// map every byte below 0x80 to itself.
void unrotateControls(ZvCodePageTables& t)
{
    if (!(t.toNodes[0x1A] == 0x1C && t.toNodes[0x1C] == 0x7F && t.toNodes[0x7F] == 0x1A))
        return;
    for (unsigned char b : {0x1A, 0x1C, 0x7F})
        setByte(t, b, b);
}

// An unassigned pair whose trail byte is ASCII costs its lead byte only:
// the ASCII byte is read anew, so a '\' or '"' after a bad lead byte stays.
void releaseAsciiTrails(ZvCodePageTables& t)
{
    for (std::size_t node = 1; node < t.toNodes.size() / 256; ++node)
        for (std::size_t b = 0; b < 0x80; ++b)
            if (t.toNodes[node * 256 + b] == 0xFFFD)
                t.toNodes[node * 256 + b] = ZV_TO_ILLEGAL;
}

} // namespace

std::uint32_t zvDecodeThroughTrie(const ZvCodePageTables& t, std::uint32_t e, std::uint32_t none)
{
    unsigned char bytes[4];
    int n = 0;
    for (std::uint32_t v = e; v != 0 || n == 0; v >>= 8)
        bytes[n++] = static_cast<unsigned char>(v);
    std::size_t node = 0;
    for (int i = 0; i < n; ++i) {
        std::uint32_t entry = t.toNodes[node * 256 + bytes[i]];
        if (entry & ZV_TO_CHILD) {
            node = entry & ~ZV_TO_TAGS;
            continue;
        }
        if (entry & ZV_TO_GB4) {
            if (n != 4)
                return none;
            std::uint32_t linear = ((bytes[0] - 0x81u) * 10 + (bytes[1] - 0x30u)) * 1260 +
                                   (bytes[2] - 0x81u) * 10 + (bytes[3] - 0x30u);
            return linear < t.gb4.size() ? t.gb4[linear] : none;
        }
        return (i == n - 1 && !(entry & ZV_TO_TAGS)) ? entry : none;
    }
    return none;
}

namespace {

// The character a packed from-entry reads back as; 0xFFFFFFFF when the
// bytes are not one whole character.
std::uint32_t readBack(const ZvCodePageTables& t, ZvCodePage::EKind kind, std::uint32_t e)
{
    const std::uint32_t none = 0xFFFFFFFFu;
    if (kind == ZvCodePage::ISO2022JP) {
        int set = static_cast<int>(e >> 24) - 1;
        unsigned int b1 = e & 0xFF, b2 = (e >> 8) & 0xFF;
        switch (set) {
        case ZV_JIS_ASCII:
            return (b1 >= 0x80 || b1 == 0x1B || b1 == 0x0E || b1 == 0x0F) ? none : b1;
        case ZV_JIS_ROMAN:
            return (b1 >= 0x21 && b1 <= 0x7E) ? t.jisRoman[b1] : none;
        case ZV_JIS_X0208:
            if (b1 < 0x21 || b1 > 0x7E || b2 < 0x21 || b2 > 0x7E)
                return none;
            return t.jis0208[(b1 - 0x21) * 94 + (b2 - 0x21)];
        default:
            return none;
        }
    }
    return zvDecodeThroughTrie(t, e, none);
}

// A conversion never turns one character into another: a character whose
// bytes read back as a different one (U+F86F, written as the bytes of the
// numero sign) becomes the substitute instead.
void dropOneWayEncodings(ZvCodePageTables& t, ZvCodePage::EKind kind)
{
    for (std::uint32_t c = 1; c < 0x10000; ++c) {
        std::uint32_t e = zvGetFrom(t, c);
        if (e != 0 && readBack(t, kind, e) != c)
            zvSetFrom(t, c, 0);
    }
}

// ISO-2022-JP writes back whatever it reads: a character of JIS X 0208
// (the rows 0x79..0x7C of the IBM extensions included) or of JIS X 0201
// Roman that the converter does not write gets the bytes it was read from.
// Half-width katakana, which ESC ( I reads, are written as the full-width
// ones of JIS X 0208, as Windows' 50220 writes them.
void completeIso2022Jp(ZvCodePageTables& t)
{
    for (unsigned int hi = 0; hi < 94; ++hi)
        for (unsigned int lo = 0; lo < 94; ++lo) {
            std::uint32_t c = t.jis0208[hi * 94 + lo];
            if (c != 0xFFFD && zvGetFrom(t, c) == 0)
                zvSetFrom(t, c, (ZV_JIS_X0208 + 1u) << 24 | (0x21 + lo) << 8 | (0x21 + hi));
        }
    for (unsigned int b = 0x21; b <= 0x7E; ++b) {
        std::uint32_t c = t.jisRoman[b];
        if (c != 0xFFFD && zvGetFrom(t, c) == 0)
            zvSetFrom(t, c, (ZV_JIS_ROMAN + 1u) << 24 | b);
    }
    for (unsigned int k = 0; k < 63; ++k) {
        std::uint32_t full = zvGetFrom(t, kFullWidthKatakana[k]);
        if ((full >> 24) == ZV_JIS_X0208 + 1u)
            zvSetFrom(t, 0xFF61 + k, full);
    }
}

} // namespace

void zvFixCodePageTables(unsigned int id, ZvCodePage::EKind kind, ZvCodePageTables& t)
{
    if (isTrie(kind)) {
        unrotateControls(t);
        for (unsigned int i = 0; i < kZvByteFixCount; ++i)
            if (kZvByteFixes[i].page == id)
                setByte(t, kZvByteFixes[i].byte, kZvByteFixes[i].unicode);
        for (unsigned int i = 0; i < kZvPrivateRunCount; ++i)
            if (kZvPrivateRuns[i].page == id) {
                std::uint16_t u = kZvPrivateRuns[i].first;
                for (const char* p = kZvPrivateRuns[i].bytes; *p; ++p)
                    setByte(t, static_cast<unsigned char>(*p), u++);
            }
        if (kind == ZvCodePage::MULTI_BYTE)
            releaseAsciiTrails(t);
    }
    dropOneWayEncodings(t, kind);
    if (kind == ZvCodePage::ISO2022JP)
        completeIso2022Jp(t);
    // Windows writes '?' for what a page cannot represent, on every page.
    t.subBytes[0] = '?';
    t.subLength = 1;
}
