// Conversions between UTF-16 and every code page of the table.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvconv.h"
#include "ded18a/zvlocale.h"
#include "zdzutf.h"

namespace {

using Bytes = std::string;
using Text = std::u16string;

// The caller owns the locale that createForCodePage returns. A page that cannot be created gives a
// null pointer, which the tests check where it would matter most.
std::unique_ptr<ZvLocale> localeFor(unsigned int cp)
{
    return std::unique_ptr<ZvLocale>(ZvLocale::createForCodePage(cp, "en"));
}

std::vector<unsigned int> allPages()
{
    std::vector<unsigned int> ids;
    for (unsigned int i = 0; i < ZvCodePage::tableSize(); ++i)
        ids.push_back(ZvCodePage::tableId(i));
    return ids;
}

// Whole-text conversion into a buffer sized as the multibyte copy sizes it.
Bytes toBytes(const Text& text, const ZvLocale& locale)
{
    // The worst case is a shift code before every character, one more to return to the initial
    // state, and the terminator. With 2 bytes per character and 3 per shift code, 4 units would
    // get 4 * 5 + 3 + 1 = 24 bytes.
    std::size_t size = text.size() * (locale.getMaxMBCSBytesPerChar() + locale.getSizeOfShiftCode()) +
                       locale.getSizeOfShiftCode() + 1;
    // The filler is not zero, so the terminator checked below can only come from the conversion
    // itself.
    std::vector<char> buffer(size, '\x55');
    unsigned int n = zvU2M(text.c_str(), buffer.data(), &locale);
    EXPECT_LT(n, size);
    EXPECT_EQ(buffer[n], '\0');
    return Bytes(buffer.data(), n);
}

Text toText(const Bytes& bytes, const ZvLocale& locale)
{
    // No byte decodes to more than one unit (four UTF-8 bytes give a pair, a bad byte gives one
    // U+FFFD), so one unit per byte and the terminator are enough.
    std::vector<IUChar> buffer(bytes.size() + 1, 0x5555);
    unsigned int n = zvM2U(bytes.c_str(), buffer.data(), &locale);
    EXPECT_LE(n, bytes.size());
    EXPECT_EQ(buffer[n], 0);
    return Text(buffer.data(), n);
}

// Every character a page can represent, in order: the BMP without U+0000,
// and for the Unicode pages a sample of every supplementary plane.
Text repertoire(const ZvCodePage& page)
{
    Text text;
    for (std::uint32_t c = 1; c < 0x10000; ++c)
        if (page.canEncode(c))
            text += static_cast<char16_t>(c);
    // The step is one less than the 0x400 characters that share a high surrogate, so both halves
    // change along the way: 0x10000 has the low bits 0, 0x103FF has 0x3FF, 0x107FE has 0x3FE.
    for (std::uint32_t c = 0x10000; c <= 0x10FFFF; c += 0x3FF)
        if (page.canEncode(c)) {
            // 0xD7C0 is 0xD800 less 0x10000 >> 10, which takes the offset off in the same step.
            // U+1F600 gives 0xD7C0 + 0x7D = 0xD83D and 0xDC00 | 0x200 = 0xDE00.
            text += static_cast<char16_t>(0xD7C0 + (c >> 10));
            text += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
        }
    return text;
}

// The parameter is a code page number; each test below runs once for every page of the table.
class EveryPage : public ::testing::TestWithParam<unsigned int> {};

TEST_P(EveryPage, WholeRepertoireRoundTrips)
{
    auto locale = localeFor(GetParam());
    ASSERT_NE(locale, nullptr);
    Text all = repertoire(locale->getCodePage());
    // U+0001 to U+007F alone are 127 units, so a page whose canEncode refuses nearly everything
    // cannot pass with an empty round trip.
    EXPECT_GE(all.size(), 127u);
    Bytes bytes = toBytes(all, *locale);
    EXPECT_EQ(toText(bytes, *locale), all);
}

TEST_P(EveryPage, UnrepresentableCharactersBecomeOneSubstitute)
{
    auto locale = localeFor(GetParam());
    const ZvCodePage& page = locale->getCodePage();
    // A lone surrogate of either kind, and a character outside the page when it has one.
    std::vector<Text> cases = {Text(u"a\xD800" "b"), Text(u"a\xDC00" "b"), Text(u"a\xD800")};
    for (std::uint32_t c = 0x100; c < 0x10000; ++c)
        if (!page.canEncode(c) && (c < 0xD800 || c > 0xDFFF)) {
            cases.push_back(Text(u"a") + static_cast<char16_t>(c) + u"b");
            break;
        }
    if (!page.canEncode(0x1F600))
        cases.push_back(Text(u"a\xD83D\xDE00" "b"));
    Bytes sub = toBytes(Text(u"\xDC00"), *locale);
    // '?' as Windows writes by default, on every page; UTF-8 writes U+FFFD.
    ASSERT_EQ(sub, page.kind() == ZvCodePage::UTF8 ? "\xEF\xBF\xBD" : "?");
    for (const Text& text : cases) {
        SCOPED_TRACE(testing::Message() << "case of " << text.size() << " units");
        Bytes bytes = toBytes(text, *locale);
        Bytes expected = "a" + sub + (text.back() == u'b' ? "b" : "");
        EXPECT_EQ(bytes, expected);
    }
}

// A conversion never turns one character into another: a character the
// page cannot write back unchanged is written as the substitute. The one
// exception is 50220's half-width katakana, which it writes as the
// full-width ones (as Windows' 50220 does).
TEST_P(EveryPage, WhatDoesNotRoundTripBecomesTheSubstitute)
{
    auto locale = localeFor(GetParam());
    const ZvCodePage& page = locale->getCodePage();
    Text others;
    for (std::uint32_t c = 1; c < 0x10000; ++c)
        if (!page.canEncode(c) && (c < 0xD800 || c > 0xDFFF) && !(GetParam() == 50220 && c >= 0xFF61 && c <= 0xFF9F))
            others += static_cast<char16_t>(c);
    EXPECT_EQ(toBytes(others, *locale), Bytes(others.size(), '?'));
}

TEST_P(EveryPage, ByteSequencesNeverOverrunAndAlwaysDecode)
{
    auto locale = localeFor(GetParam());
    // Seeded with the page number, so a failing sequence comes back on each run.
    std::mt19937 rng(GetParam());
    for (int round = 0; round < 300; ++round) {
        Bytes bytes;
        std::size_t n = 1 + rng() % 12;
        for (std::size_t i = 0; i < n; ++i)
            bytes += static_cast<char>(1 + rng() % 255); // no zero: whole forms stop there
        // Decoding yields well-formed UTF-16 of the page's characters and U+FFFD.
        Text text = toText(bytes, *locale);
        // Joins proper pairs into one character before the check. An unpaired surrogate keeps its
        // own value and has to get past canEncode as it stands, which is how badly formed output
        // shows up.
        for (std::size_t i = 0; i < text.size(); ++i) {
            std::uint32_t c = text[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
            EXPECT_TRUE(c == 0xFFFD || locale->getCodePage().canEncode(c)) << std::hex << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryPage, ::testing::ValuesIn(allPages()),
                         [](const testing::TestParamInfo<unsigned int>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants them unique; the page number, as in "cp1252", meets
                             // both.
                             return "cp" + std::to_string(info.param);
                         });

// Used in both directions: the known mappings go from text to bytes, the invalid sequences from
// bytes to text.
struct Mapping {
    unsigned int cp;
    const char16_t* text;
    const char* bytes;
};

TEST(ZvConv, KnownMappings)
{
    const Mapping cases[] = {
        {1252, u"caf\u00e9 \u20ac", "caf\xe9 \x80"},
        {28605, u"\u20ac", "\xa4"},
        {437, u"\u00e9\u2591", "\x82\xb0"},
        {866, u"\u042f", "\x9f"},
        {437, u"\x7f\x1a\x1c", "\x7f\x1a\x1c"}, // controls map to themselves
        {932, u"\u65e5\u672c\uff71", "\x93\xfa\x96\x7b\xb1"},
        {936, u"\u4e2d", "\xd6\xd0"},
        {949, u"\ud55c", "\xc7\xd1"},
        {950, u"\u4e2d", "\xa4\xa4"},
        {51932, u"\u65e5\uff71", "\xc6\xfc\x8e\xb1"},
        {54936, u"\u4e2d\u00e9\U00010000", "\xd6\xd0\xa8\xa6\x90\x30\x81\x30"},
        {65001, u"\u00e9\u65e5\U0001f600", "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80"},
        {50220, u"a\u65e5\u672cb", "a\x1b$BF|K\\\x1b(Bb"},
        {50220, u"\u00a5x", "\x1b(J\\x\x1b(B"},
        {20127, u"a\u00e9", "a?"},
        {1252, u"\u65e5", "?"},
        {932, u"\u00e9", "?"},
    };
    for (const Mapping& m : cases) {
        SCOPED_TRACE(m.cp);
        auto locale = localeFor(m.cp);
        EXPECT_EQ(toBytes(m.text, *locale), Bytes(m.bytes));
    }
}

TEST(ZvConv, InvalidBytesBecomeReplacementCharacters)
{
    // The number of replacements is fixed too. A sequence cut off after a good start counts once,
    // so E6 97 gives one U+FFFD, but ED A0 80 gives three, since A0 may not follow ED and each
    // byte then fails alone. A byte that cannot continue a character is read again as the start of
    // the next: 81 30 20 gives U+FFFD, "0" and a blank.
    const Mapping cases[] = {
        {65001, u"\ufffd\ufffda", "\xc0\xaf" "a"},           // overlong
        {65001, u"\ufffd\ufffd\ufffd", "\xed\xa0\x80"},      // encoded surrogate
        {65001, u"a\ufffd", "a\xe6\x97"},                    // cut off at the end
        {65001, u"\ufffdb", "\xe6\x97" "b"},                 // cut off inside
        {65001, u"\ufffd", "\x80"},                          // lone continuation
        {65001, u"\ufffd\ufffd\ufffd\ufffd", "\xf4\x90\x80\x80"}, // beyond U+10FFFF
        {932, u"\ufffd", "\x82"},                             // lead byte at the end
        {932, u"\ufffd ", "\x82 "},                           // the bad trail starts anew
        {54936, u"\ufffd", "\x81\x30\x81"},
        {54936, u"\ufffd0 ", "\x81\x30\x20"},              // bad third byte
        {20127, u"a\ufffd", "a\x80"},
        {50220, u"\ufffd", "\x1b$BF"},                        // half a JIS X 0208 character
        {50220, u"\ufffd(Za", "\x1b(Za"},                     // unknown escape
        {50220, u"\ufffd", "\x1b$"},                          // escape cut off
        {50220, u"\ufffd", "\x8e"},
    };
    for (const Mapping& m : cases) {
        SCOPED_TRACE(testing::Message() << m.cp << " " << m.bytes);
        auto locale = localeFor(m.cp);
        EXPECT_EQ(toText(m.bytes, *locale), Text(m.text));
    }
}

// Bounded conversions, checked against the whole-text result for every
// capacity from 0 up: nothing beyond the capacity is touched, only whole
// characters are written, and the source counts as consumed exactly when
// everything fitted.
TEST(ZvConv, BoundedConversionsStayWithinCapacity)
{
    // 11 units that mix lengths of one to four bytes in UTF-8, with a valid pair and a high
    // surrogate that has no partner.
    const Text text = u"ab\u00e9\u65e5\U0001f600c\xd800" "d\u672c\u20ac";
    for (unsigned int cp : allPages()) {
        SCOPED_TRACE(cp);
        auto locale = localeFor(cp);
        const bool stateful = locale->getShiftStateIndicator() != 0;
        Bytes whole = toBytes(text, *locale);
        // Runs two past the full size, so the exact fit and spare room are both covered.
        for (int cap = 0; cap <= static_cast<int>(whole.size()) + 2; ++cap) {
            // Eight filler bytes behind the capacity show a write past it without leaving the
            // vector.
            std::vector<char> out(static_cast<std::size_t>(cap) + 8, '\x55');
            // Both start at -1, a value no good call leaves, so an output that was never set fails
            // the checks.
            int consumed = -1, endState = -1;
            unsigned int n = zvU2M(text.c_str(), -1, consumed, out.data(), cap, 0, endState, ITRUE, locale.get());
            ASSERT_LE(n, static_cast<unsigned int>(cap));
            for (std::size_t k = static_cast<std::size_t>(cap); k < out.size(); ++k)
                ASSERT_EQ(out[k], '\x55') << "written past the capacity " << cap;
            ASSERT_GE(consumed, 0);
            ASSERT_LE(consumed, static_cast<int>(text.size()));
            // The capacity has no room for a terminator to spare: a buffer of exactly the
            // converted size must take the whole source.
            EXPECT_EQ(consumed == static_cast<int>(text.size()), cap >= static_cast<int>(whole.size()));
            // Never half a surrogate pair.
            if (consumed > 0) {
                // Only the high half of U+1F600 is refused here. The text also holds a lone
                // 0xD800, which is a character of its own and may well be the last unit consumed.
                EXPECT_NE(text[static_cast<std::size_t>(consumed) - 1], 0xD83D);
            }
            Bytes part(out.data(), n);
            EXPECT_EQ(endState, 0);
            if (stateful) { // a complete text of its own
                // A cut text on a stateful page ends with its own return to ASCII, so its bytes
                // need not be a prefix of the whole. Both sides are compared decoded, and the
                // prefix makes the round trip as well because characters outside the page come
                // back as substitutes.
                Text prefix = text.substr(0, static_cast<std::size_t>(consumed));
                EXPECT_EQ(toText(part, *locale), toText(toBytes(prefix, *locale), *locale)) << "capacity " << cap;
            } else {
                EXPECT_EQ(part, whole.substr(0, n));
            }
        }
        for (unsigned int cap = 0; cap <= text.size() + 1; ++cap) {
            std::vector<IUChar> out(cap + 8, 0x5555);
            int consumed = -1, endState = -1;
            unsigned int n = zvM2U(whole.c_str(), -1, 0, endState, consumed, out.data(), cap, 1, locale.get());
            ASSERT_LE(n, cap);
            for (std::size_t k = cap; k < out.size(); ++k)
                ASSERT_EQ(out[k], 0x5555) << "written past the capacity " << cap;
            Text part(out.data(), n);
            // The reference is the decoded whole, not the original text, which differs from it
            // wherever the page had to substitute.
            Text expected = toText(whole, *locale);
            EXPECT_EQ(part, expected.substr(0, n));
            EXPECT_EQ(consumed == static_cast<int>(whole.size()), cap >= expected.size());
            if (n > 0) {
                EXPECT_NE(part.back(), 0xD83D) << "half a surrogate pair";
            }
        }
    }
}

// Long texts take the vector and batched paths; they must give exactly
// what converting one character at a time gives, wherever the odd
// characters (beyond ASCII, unmappable, surrogates) fall in a block.
TEST(ZvConv, LongTextsMatchCharacterByCharacterConversion)
{
    const char16_t odd[] = {u'\u00e9', u'\u20ac', u'\u65e5', u'\uff71', u'\u0080', 0xD800, 0xDC00, u'\u00ff'};
    std::mt19937 rng(7);
    // 50220 is left out because each character converted alone would bring its own escape
    // sequences, and the joined pieces would not match the whole.
    for (unsigned int cp : {1252u, 28591u, 437u, 932u, 936u, 51932u, 54936u, 65001u}) {
        SCOPED_TRACE(cp);
        auto locale = localeFor(cp);
        for (int round = 0; round < 40; ++round) {
            Text text;
            std::size_t n = 20 + rng() % 200;
            while (text.size() < n) {
                // One draw in 40 adds a pair, five in 40 an odd character, and the other 34
                // printable ASCII from 0x20 to 0x7E, so there are long plain runs with
                // interruptions at changing places.
                unsigned int r = rng() % 40;
                if (r == 0)
                    text += u"\U0001f600";
                else if (r < 6)
                    text += odd[rng() % (sizeof odd / sizeof odd[0])];
                else
                    text += static_cast<char16_t>(0x20 + rng() % 0x5F);
            }
            Bytes expected;
            for (std::size_t i = 0; i < text.size(); ++i) {
                // The odd list holds 0xD800 and 0xDC00 singly, but chance can put them side by
                // side. They are then the character U+10000 to the whole conversion, so the
                // reference must convert them together too.
                std::size_t units = (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                                     text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ? 2 : 1;
                expected += toBytes(text.substr(i, units), *locale);
                i += units - 1;
            }
            Bytes bytes = toBytes(text, *locale);
            ASSERT_EQ(bytes, expected) << "round " << round;
            Text decoded;
            for (char b : bytes) // single bytes decode alone only on single-byte pages
                if (locale->getMaxMBCSBytesPerChar() == 1)
                    decoded += toText(Bytes(1, b), *locale);
            if (locale->getMaxMBCSBytesPerChar() == 1) {
                EXPECT_EQ(toText(bytes, *locale), decoded);
            }
        }
    }
}

// The UTF-8 page's vector paths give what the library's codec gives, on
// random texts of runs that enter and leave them: ASCII, two- and
// three-byte characters, pairs, lone surrogates, stray and cut-off bytes.
TEST(ZvConv, Utf8PageAgreesWithTheCodec)
{
    auto utf8 = localeFor(65001);
    std::mt19937 rng(11);
    const char16_t pieces[] = {u'a', u'\u00e9', u'\u65e5', u'\uff71', 0xD83D, 0xDE00, u'\u0800', u'\uffff'};
    const char* badBytes[] = {"\x80", "\xc0\xaf", "\xe6\x97", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf0\x9f\x98", "\xff"};
    for (int round = 0; round < 200; ++round) {
        Text text;
        std::size_t n = 1 + rng() % 120;
        while (text.size() < n) {
            std::size_t run = 1 + rng() % 40;
            char16_t c = pieces[rng() % (sizeof pieces / sizeof pieces[0])];
            text.append(run, c);
        }
        std::string expected;
        zdz::utf::utf16ToUtf8(text.data(), text.size(), expected, true);
        Bytes bytes = toBytes(text, *utf8);
        ASSERT_EQ(bytes, expected) << "round " << round;

        // Bytes: the encoded text with invalid sequences spliced in.
        for (int k = 0; k < 3; ++k)
            bytes.insert(rng() % (bytes.size() + 1), badBytes[rng() % (sizeof badBytes / sizeof badBytes[0])]);
        std::u16string decoded;
        zdz::utf::utf8ToUtf16(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), decoded, true);
        ASSERT_EQ(toText(bytes, *utf8), decoded) << "round " << round;
    }
}

TEST(ZvConv, UnfinishedInputIsLeftForTheNextCallWithoutFlush)
{
    auto utf8 = localeFor(65001);
    IUChar out[8];
    int consumed = 0, endState = 0;
    // The last character is cut off: without flush it stays unconsumed.
    unsigned int n = zvM2U("a\xe6\x97", 3, 0, endState, consumed, out, 8, 0, utf8.get());
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(consumed, 1);
    char bytes[8];
    // The same rule in the other direction: a high surrogate in the last place may still get its
    // low half from the next call, so it is neither consumed nor substituted.
    const IUChar highAtEnd[] = {u'a', 0xD83D, 0};
    n = zvU2M(highAtEnd, 2, consumed, bytes, 8, 0, endState, IFALSE, utf8.get());
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(consumed, 1);
}

TEST(ZvConv, IsoJapaneseBoundedCallsEachMakeACompleteText)
{
    auto jis = localeFor(50220);
    const Text text = u"\u65e5\u672c\u8a9eabc\u6f22\u5b57\u00a5x\u304b\u306a";
    // Convert piece by piece into small buffers; each piece starts from the
    // initial state, ends in ASCII and decodes on its own.
    Text joined;
    std::size_t pos = 0;
    int pieces = 0;
    while (pos < text.size()) {
        // A two-byte character on its own needs 3 + 2 + 3 = 8 bytes with its escapes, so every
        // call can make progress. The first three characters fill the 12 bytes exactly: 3 + 6 + 3.
        char out[12];
        int consumed = 0, endState = -1;
        unsigned int n = zvU2M(text.c_str() + pos, static_cast<int>(text.size() - pos), consumed, out,
                               sizeof out, 0, endState, ITRUE, jis.get());
        // Has to stop the test at once, since a call that consumes nothing would keep the loop
        // from ending.
        ASSERT_GT(consumed, 0);
        Bytes piece(out, n);
        EXPECT_EQ(endState, 0);
        if (piece.find('\x1b') != Bytes::npos) {
            // A piece that left ASCII anywhere must close with ESC ( B; one without an escape is
            // plain ASCII and needs nothing.
            EXPECT_EQ(piece.substr(piece.size() - 3), "\x1b(B");
        }
        joined += toText(piece, *jis);
        pos += static_cast<std::size_t>(consumed);
        ++pieces;
    }
    EXPECT_EQ(joined, text);
    EXPECT_GT(pieces, 2);

    // Without the flag the state stays open for the next call.
    char out[32];
    int consumed = 0, endState = 0;
    // With IFALSE the bytes stop right after the character, with no closing escape, and endState
    // carries the open state that the next call has to be given.
    unsigned int n = zvU2M(u"a\u65e5", 2, consumed, out, sizeof out, 0, endState, IFALSE, jis.get());
    EXPECT_EQ(Bytes(out, n), "a\x1b$BF|");
    EXPECT_NE(endState, 0);
}

TEST(ZvConv, CheckAllReportsTheFirstUnrepresentableUnit)
{
    // On success the position is the length of the text in units, so "x" and a pair give 3. On
    // failure it is the index of the first unit that cannot be converted.
    struct Case {
        unsigned int cp;
        const char16_t* text;
        int result;
        unsigned int position;
    } cases[] = {
        {1252, u"abc\u20ac", 1, 4},
        {1252, u"a\u65e5b", 0, 1},
        {1252, u"", 1, 0},
        {65001, u"x\U0001f600", 1, 3},
        {65001, u"x\xd800y", 0, 1},
        {932, u"\u65e5\u00e9", 0, 1},
        {50220, u"\u65e5\u672c", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp);
        auto locale = localeFor(c.cp);
        // Starts at a value no case expects, so the empty text also proves that the position is
        // written.
        unsigned int position = 999;
        EXPECT_EQ(zvUCheckAll(c.text, position, zvUIsValid, locale.get()), c.result);
        EXPECT_EQ(position, c.position);
    }
}

TEST(ZvConv, LatinOneCopy)
{
    // The copy belongs to the caller, who frees it with ::operator delete. Characters beyond
    // Latin-1 become "?", not the 0x1A of the code pages.
    char* copy = zvUnicodeToLatin1(u"A\u00e9\u65e5z");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "A\xe9?z");
    ::operator delete(copy);
    // A length cuts the source short, and the copy is still terminated.
    copy = zvUnicodeToLatin1(u"abcdef", 3);
    EXPECT_STREQ(copy, "abc");
    ::operator delete(copy);
    EXPECT_EQ(zvUnicodeToLatin1(nullptr), nullptr);
}

// One locale, many threads converting at once, including the first use of
// a page's tables.
TEST(ZvConv, ManyThreadsConvertWithOneLocale)
{
    const unsigned int pages[] = {949, 50220, 65001};
    const Text text = u"\u65e5\u672c\u8a9e and \ud55c\uad6d\uc5b4 \u00e9t\u00e9";
    for (unsigned int cp : pages) {
        std::unique_ptr<ZvLocale> locale(ZvLocale::createForCodePage(cp, "en"));
        ASSERT_NE(locale, nullptr);
        // The reference results are made on this thread before the others start, so each thread
        // compares with values that no longer change.
        const Bytes expectedBytes = toBytes(text, *locale);
        const Text expectedText = toText(expectedBytes, *locale);
        std::vector<std::thread> threads;
        // Each thread writes only its own slot in these two vectors, so they need no lock.
        std::vector<int> failures(8, 0);
        std::vector<const ZvCodePage*> firstUse(8, nullptr);
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                // The threads also ask for a page other than the one being converted, 866 or 1257,
                // all at about the same time. They must all get the same object, as checked after
                // the join.
                firstUse[static_cast<std::size_t>(t)] = ZvCodePage::get(cp == 65001 ? 1257 : 866);
                for (int i = 0; i < 200; ++i) {
                    // In UTF-8 the 15 units of the text take 29 bytes, well inside both buffers;
                    // these calls are given no capacity, so a longer text needs larger arrays.
                    char bytes[128];
                    IUChar back[64];
                    unsigned int n = zvU2M(text.c_str(), bytes, locale.get());
                    unsigned int m = zvM2U(bytes, back, locale.get());
                    if (Bytes(bytes, n) != expectedBytes || Text(back, m) != expectedText)
                        ++failures[static_cast<std::size_t>(t)];
                }
            });
        }
        // The slots may be read only after every thread is joined.
        for (std::thread& th : threads)
            th.join();
        for (int t = 0; t < 8; ++t) {
            EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << cp;
            EXPECT_NE(firstUse[static_cast<std::size_t>(t)], nullptr);
            EXPECT_EQ(firstUse[static_cast<std::size_t>(t)], firstUse[0]);
        }
    }
}

} // namespace
