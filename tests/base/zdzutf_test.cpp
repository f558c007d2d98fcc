// The shared UTF-8 / UTF-16 codec: the maximal-subpart rule on reading, the
// boundaries of every sequence length on writing.
#include <gtest/gtest.h>

#include <string>

#include "zdzutf.h"

namespace {

using zdz::utf::kIllFormed;

struct DecodeCase {
    const char* bytes;
    std::size_t length;
    char32_t value;
    std::size_t consumed;
};

TEST(ZdzUtf, DecodesByTheMaximalSubpartRule)
{
    const DecodeCase cases[] = {
        {"A", 1, U'A', 1},
        {"\xC2\x80", 2, 0x80, 2},
        {"\xDF\xBF", 2, 0x7FF, 2},
        {"\xE0\xA0\x80", 3, 0x800, 3},
        {"\xED\x9F\xBF", 3, 0xD7FF, 3},
        {"\xEF\xBF\xBF", 3, 0xFFFF, 3},
        {"\xF0\x90\x80\x80", 4, 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF, 4},
        {"\x80", 1, kIllFormed, 1},       // lone continuation
        {"\xC0\xAF", 2, kIllFormed, 1},   // overlong lead
        {"\xC1\xBF", 2, kIllFormed, 1},
        {"\xE0\x9F\xBF", 3, kIllFormed, 1}, // overlong three-byte
        {"\xED\xA0\x80", 3, kIllFormed, 1}, // surrogate
        {"\xF0\x8F\xBF\xBF", 4, kIllFormed, 1}, // overlong four-byte
        {"\xF4\x90\x80\x80", 4, kIllFormed, 1}, // above U+10FFFF
        {"\xF5\x80", 2, kIllFormed, 1},
        {"\xE2\x82", 2, kIllFormed, 2},   // truncated: the valid prefix
        {"\xE2\x82" "A", 3, kIllFormed, 2},
        {"\xF0\x9F\x98", 3, kIllFormed, 3},
        {"\xF0\x9F" "A", 3, kIllFormed, 2},
    };
    for (const DecodeCase& c : cases) {
        char32_t value = 0;
        const std::size_t n =
            zdz::utf::decodeUtf8(reinterpret_cast<const unsigned char*>(c.bytes), c.length, value);
        EXPECT_EQ(value, c.value) << c.bytes;
        EXPECT_EQ(n, c.consumed) << c.bytes;
    }
}

TEST(ZdzUtf, EncodesEveryScalarValueBackToItself)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (zdz::utf::isSurrogate(c))
            continue;
        unsigned char bytes[4];
        const unsigned n = zdz::utf::encodeUtf8(c, bytes);
        ASSERT_EQ(n, zdz::utf::utf8Length(c));
        char32_t back = 0;
        ASSERT_EQ(zdz::utf::decodeUtf8(bytes, n, back), n);
        ASSERT_EQ(back, c);
    }
}

TEST(ZdzUtf, Utf16RoundTripsAndReplacesLoneSurrogates)
{
    const std::u16string text = u"a\u00E9\u20AC\U0001F600";
    std::string narrow;
    ASSERT_TRUE(zdz::utf::utf16ToUtf8(text.data(), text.size(), narrow, false));
    EXPECT_EQ(narrow, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    std::u16string wide;
    ASSERT_TRUE(zdz::utf::utf8ToUtf16(reinterpret_cast<const unsigned char*>(narrow.data()),
                                      narrow.size(), wide, false));
    EXPECT_EQ(wide, text);

    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00};
    std::string out;
    EXPECT_FALSE(zdz::utf::utf16ToUtf8(lone, 4, out, false));
    EXPECT_EQ(out, "x");
    out.clear();
    EXPECT_TRUE(zdz::utf::utf16ToUtf8(lone, 4, out, true));
    EXPECT_EQ(out, "x\xEF\xBF\xBDy\xEF\xBF\xBD");

    std::u16string replaced;
    EXPECT_TRUE(zdz::utf::utf8ToUtf16(reinterpret_cast<const unsigned char*>("\xE2\x82" "A\xFF"), 4,
                                      replaced, true));
    EXPECT_EQ(replaced, u"\uFFFDA\uFFFD");
}

} // namespace
