// The formatting language: printf directives against the C library's own
// output, the UTF-16 directives, positional arguments and invalid directives.
#include <gtest/gtest.h>

#include "peer_table.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <zededoze/zvustring.h>

#include "assert_recorder.h"
#include "zdzutf.h"

namespace {

// Each byte one unit, as the formatter widens them.
std::u16string widen(const std::string& s)
{
    std::u16string out;
    for (unsigned char b : s)
        out += static_cast<char16_t>(b);
    return out;
}

std::u16string text(const ZvUString& s)
{
    return std::u16string(s.getBuffer(), s.getLength());
}

std::u16string fmt(const char* format, ...)
{
    ZvUString s;
    va_list ap;
    va_start(ap, format);
    s.vsprint(format, ap);
    va_end(ap);
    return text(s);
}

std::u16string wfmt(const IUChar* format, ...)
{
    ZvUString s;
    va_list ap;
    va_start(ap, format);
    s.vsprint(format, ap);
    va_end(ap);
    return text(s);
}

template <typename T>
std::string cfmt(const char* format, T value)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// Integer directives print what the C library prints.
TEST(ZvFormat, IntegersMatchTheCLibrary)
{
    const char* formats[] = {"%d", "%i", "%5d", "%-5d|", "%05d", "%+d", "% d", "%.3d", "%8.3d", "%-+8.3d|",
                             "%.0d", "%u", "%o", "%#o", "%#.0o", "%x", "%X", "%#x", "%#X", "%#08x", "%.0x",
                             "%hd", "%hhd", "%hu", "%hhx", "%05.2d", "%+05d", "%- 6d|"};
    const int values[] = {0, 1, -1, 42, -42, 255, 65535, 65536, INT_MAX, INT_MIN};
    for (const char* f : formats)
        for (int v : values) {
#if defined(_WIN32)
            // mingw-w64's printf prints nothing here; C wants the one 0.
            if (std::string(f) == "%#.0o" && v == 0) {
                EXPECT_EQ(fmt(f, v), u"0");
                continue;
            }
#endif
            EXPECT_EQ(fmt(f, v), widen(cfmt(f, v))) << f << " " << v;
        }
}

std::u16string fromUtf8(const std::string& text)
{
    std::u16string out;
    zdz::utf::utf8ToUtf16(reinterpret_cast<const unsigned char*>(text.data()), text.size(), out, true);
    return out;
}

std::wstring wideOf(const std::string& utf8)
{
    std::wstring out;
    for (char16_t u : fromUtf8(utf8))
        out += static_cast<wchar_t>(u);
    if (sizeof(wchar_t) == 4) { // code points, not UTF-16
        std::wstring points;
        for (std::size_t i = 0; i < out.size(); ++i) {
            char32_t c = static_cast<char32_t>(out[i]);
            if (zdz::utf::isLeadSurrogate(c) && i + 1 < out.size())
                c = zdz::utf::combineSurrogates(c, static_cast<char32_t>(out[++i]));
            points += static_cast<wchar_t>(c);
        }
        return points;
    }
    return out;
}

// The row's value, passed with its C type.
std::u16string formatRow(const std::string& type, const char* format, const std::string& value)
{
    if (type == "int")
        return fmt(format, static_cast<int>(std::stoll(value)));
    if (type == "long")
        return fmt(format, static_cast<long>(std::stoll(value)));
    if (type == "llong")
        return fmt(format, std::stoll(value));
    if (type == "size")
        return fmt(format, static_cast<std::size_t>(std::stoull(value)));
    if (type == "intmax")
        return fmt(format, static_cast<std::intmax_t>(std::stoll(value)));
    if (type == "double") {
        const std::uint64_t bits = std::stoull(value, nullptr, 16);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return fmt(format, d);
    }
    if (type == "str")
        return fmt(format, zdztest::unescapePeerText(value).c_str());
    if (type == "wstr")
        return fmt(format, wideOf(zdztest::unescapePeerText(value)).c_str());
    if (type == "wint")
        return fmt(format, static_cast<wint_t>(std::stoul(value, nullptr, 16)));
    if (type == "ptr")
        return fmt(format, reinterpret_cast<void*>(static_cast<std::uintptr_t>(std::stoull(value, nullptr, 16))));
    ADD_FAILURE() << "unknown type " << type;
    return u"";
}

// Every directive of tests/fixtures/format/printf_cases.tsv prints what
// glibc's snprintf or swprintf printed (make_printf_cases.py), or the
// answer the table gives for our UTF-16 widths.
TEST(ZvFormat, PrintsWhatGlibcPrints)
{
    auto rows = zdztest::readPeerTable(ZDZ_TEST_FIXTURES "/format/printf_cases.tsv");
    EXPECT_GT(rows.size(), 1000u) << "printf_cases.tsv";
    for (std::vector<std::string>& columns : rows) {
        columns.resize(5);
        const std::string& type = columns[0];
        const std::string expected = zdztest::unescapePeerText(columns[4] == "=" ? columns[3] : columns[4]);
        const bool wideRow = type == "wstr" || type == "wint";
        // glibc's long and size_t are 64 bits; where they are 32 bits
        // (Windows, 32-bit builds) %ld and %zu read another type than the
        // table's, and their rows do not apply.
        if ((type == "long" && sizeof(long) != 8) || (type == "size" && sizeof(std::size_t) != 8))
            continue;
        // Likewise glibc's wchar_t holds a code point; where it is a UTF-16
        // unit, a precision counts other units and a wint_t holds no
        // character beyond U+FFFF (ZvFormat.WidePrecisionNeverSplitsAPair).
        if (sizeof(wchar_t) == 2 && type == "wstr" && columns[1].find('.') != std::string::npos &&
            zdztest::unescapePeerText(columns[2]).find("\xf0") != std::string::npos)
            continue;
        if (sizeof(wchar_t) == 2 && type == "wint" && std::stoul(columns[2], nullptr, 16) > 0xFFFF)
            continue;
        EXPECT_EQ(formatRow(type, columns[1].c_str(), columns[2]), wideRow ? fromUtf8(expected) : widen(expected))
            << type << " " << columns[1] << " " << columns[2] << " (glibc: " << columns[3] << ")";
    }
}

// %.Nls counts wchar_t units, UTF-16 units where wchar_t has 16 bits, but
// never splits a pair there, as %.NS does not.
TEST(ZvFormat, WidePrecisionNeverSplitsAPair)
{
    EXPECT_EQ(fmt("%.1ls", L"\U0001F600x"), u"\U0001F600");
    EXPECT_EQ(fmt("%.1ls|", L"ab"), u"a|");
}

TEST(ZvFormat, LengthModifiersReadTheirTypes)
{
    EXPECT_EQ(fmt("%ld", LONG_MIN), widen(cfmt("%ld", LONG_MIN)));
    EXPECT_EQ(fmt("%lld", LLONG_MIN), widen(cfmt("%lld", LLONG_MIN)));
    EXPECT_EQ(fmt("%llu", ULLONG_MAX), u"18446744073709551615");
    EXPECT_EQ(fmt("%zu", SIZE_MAX), widen(cfmt("%zu", SIZE_MAX)));
    EXPECT_EQ(fmt("%zd", (std::size_t)-5), u"-5");
    EXPECT_EQ(fmt("%jd", INTMAX_MIN), widen(cfmt("%jd", INTMAX_MIN)));
#if ULONG_MAX > 0xFFFFFFFFu
    EXPECT_EQ(fmt("%lx", 0xDEADBEEFCAFEul), u"deadbeefcafe");
#else
    EXPECT_EQ(fmt("%lx", 0xDEADBEEFul), u"deadbeef"); // long has 32 bits on Windows
#endif
    // A 64-bit value followed by a 32-bit one: each is read as its own type.
    EXPECT_EQ(fmt("%lld %d", 1LL << 40, 7), u"1099511627776 7");
}

TEST(ZvFormat, FloatingPointMatchesTheCLibrary)
{
    const char* formats[] = {"%f", "%.0f", "%#.0f", "%.3f", "%10.2f", "%-10.2f|", "%010.2f", "%+f", "% f",
                             "%e", "%.0e", "%#.0e", "%E", "%12.4e", "%g", "%G", "%.0g", "%#g", "%#.3g", "%.10g",
                             "%g", "%F", "%lf", "%+010.1e"};
    const double values[] = {0.0, -0.0, 1.0, -1.5, 0.1, 123456.789, 1e-5, 1e-4, 1e15, 1e16, 1e300, -2.5e-300,
                             DBL_MAX, DBL_MIN, 5e-324, 0.5, 2.5, 1234567.0, INFINITY, -INFINITY, NAN};
    for (const char* f : formats)
        for (double v : values)
            EXPECT_EQ(fmt(f, v), widen(cfmt(f, v))) << f << " " << v;
    EXPECT_EQ(fmt("%.60f", 0.1), widen(cfmt("%.60f", 0.1)));
    EXPECT_EQ(fmt("%.1200f", 1.0).size(), 1202u); // precision beyond the digits a double has
}

TEST(ZvFormat, TextsAndUnits)
{
    const IUChar wide[] = u"\u00e9t\u00e9 \U0001F600";
    struct Case {
        std::u16string got, want;
    } cases[] = {
        {fmt("[%S]", wide), u"[\u00e9t\u00e9 \U0001F600]"},
        {fmt("[%8S]", u"ab"), u"[      ab]"},
        {fmt("[%-4S]", u"ab"), u"[ab  ]"},
        {fmt("[%.2S]", u"abcdef"), u"[ab]"},
        // The precision counts units but never splits a pair; the width counts the pair as two.
        {fmt("[%.1S]", u"\U0001F600x"), u"[\U0001F600]"},
        {fmt("[%.2S]", u"a\U0001F600x"), u"[a\U0001F600]"},
        {fmt("[%.3S]", u"a\U0001F600x"), u"[a\U0001F600]"},
        {fmt("[%4.1S]", u"\U0001F600x"), u"[  \U0001F600]"},
        {fmt("[%.1S]", u"\xD83Dx"), u"[\xD83D]"}, // a lone lead surrogate is one unit
        {fmt("[%.0S]", u"\U0001F600"), u"[]"},
        {fmt("[%s]", "caf\xe9"), u"[caf\u00e9]"}, // bytes widened one to one
        {fmt("[%.3s|%5s]", "abcdef", "xy"), u"[abc|   xy]"},
        {fmt("%C%C", u'\u20ac', u'x'), u"\u20acx"},
        {fmt("%c%3c", 'a', 'b'), u"a  b"},
#if WCHAR_MAX > 0xFFFF
        {fmt("%lc", (wint_t)0x1F600), u"\U0001F600"},
#else
        {fmt("%lc", (wint_t)0x20AC), u"\u20ac"}, // a 16-bit wint_t (Windows) holds no U+1F600
#endif
        {fmt("%ls", L"w\u00fc"), u"w\u00fc"},
        {fmt("%S|%s|%ls", (const IUChar*)nullptr, (const char*)nullptr, (const wchar_t*)nullptr),
         u"(null)|(null)|(null)"},
        {fmt("[%8S]", (const IUChar*)nullptr), u"[  (null)]"},
        {fmt("100%%"), u"100%"},
        {fmt("%p", (void*)nullptr), u"(nil)"},
        {fmt("%p", (void*)0x1234), u"0x1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(ZvFormat, StarWidthAndPrecision)
{
    EXPECT_EQ(fmt("[%*d]", 5, 42), u"[   42]");
    EXPECT_EQ(fmt("[%*d]", -5, 42), u"[42   ]"); // negative width: left-justified
    EXPECT_EQ(fmt("[%.*f]", 2, 3.14159), u"[3.14]");
    EXPECT_EQ(fmt("[%.*d]", -1, 7), u"[7]"); // negative precision: none
    EXPECT_EQ(fmt("[%*.*S]", 6, 3, u"abcdef"), u"[   abc]");
}

TEST(ZvFormat, UnicodeFormatsBehaveAsNarrowOnes)
{
    EXPECT_EQ(wfmt(u"\u00c5 %d %S %s %5.1f%%", -3, u"\u4e16", "x", 2.25), u"\u00c5 -3 \u4e16 x   2.2%");
    EXPECT_EQ(wfmt(u"%2$S\u2192%1$S", u"a", u"b"), u"b\u2192a");
}

TEST(ZvFormat, PositionalArgumentsAreReadWithTheirTypes)
{
    // The arguments have different sizes; reading them in position order
    // with the types of their directives is the only way to get them right.
    EXPECT_EQ(fmt("%3$S %1$lld %2$f", 1LL << 40, 0.5, u"x"), u"x 1099511627776 0.500000");
    EXPECT_EQ(fmt("%2$s %1$s %2$s", "a", "b"), u"b a b");
    EXPECT_EQ(fmt("%1$*2$d|%1$-*2$d|", 7, 3), u"  7|7  |");
    EXPECT_EQ(fmt("%1$.*2$f", 3.14159, 2), u"3.14");
    EXPECT_EQ(fmt("%1$d%%", 50), u"50%");
}

TEST(ZvFormat, InvalidDirectivesAreCopiedAndReadNothing)
{
    struct Case {
        std::u16string got, want;
    } cases[] = {
        // Unknown conversions and lengths: copied, the next directive gets the argument.
        {fmt("%y %d", 5), u"%y 5"},
        {fmt("%n %d", 5), u"%n 5"},
        {fmt("%Lf %d", 5), u"%Lf 5"},
        {fmt("%hS %d", 5), u"%hS 5"},
        {fmt("%'d %d", 5), u"%'d 5"},
        {fmt("abc%"), u"abc%"},
        {fmt("%5"), u"%5"},
        {fmt("%-"), u"%-"},
        {fmt("%.", 1), u"%."},
        {fmt("%99999999999d %d", 5), u"%99999999999d 5"}, // width beyond int
        // Mixed modes: the first directive fixes the mode; the others are copied.
        {fmt("%d %1$d", 5), u"5 %1$d"},
        {fmt("%1$d %d", 5), u"5 %d"},
        {fmt("%1$*d", 5), u"%1$*d"},
        // A gap in the numbers: the type of 2 is unknown, so 3 cannot be read.
        {fmt("%1$d %3$d", 1, 2, 3), u"1 %3$d"},
        // Number 1 used with two types: the first use wins, the other is copied.
        {fmt("%1$d %1$S", 5), u"5 %1$S"},
        {fmt("%0$d", 5), u"%0$d"},
        {fmt("%129$d", 5), u"%129$d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(ZvFormat, ResultReplacesTheContentAndMayUseIt)
{
    ZvUString s(u"old text");
    s.sprint("%S+%S", s.getBuffer(), s.getBuffer());
    EXPECT_EQ(text(s), u"old text+old text");
    ZvUString f(u"n=%d, %S");
    f.sprint(f.getBuffer(), 5, f.getBuffer()); // the format is the string itself
    EXPECT_EQ(text(f), u"n=5, n=%d, %S");
    s.sprint("");
    EXPECT_EQ(text(s), u"");
    s.sprint((const char*)nullptr);
    EXPECT_EQ(text(s), u"");
}

TEST(ZvFormat, LongOutputGrowsTheString)
{
    ZvUString s;
    s.sprint("%5000d|%S", 1, u"end");
    ASSERT_EQ(s.getLength(), 5004u);
    EXPECT_EQ(s.getBuffer()[4999], u'1');
    EXPECT_EQ(text(s).substr(5000), u"|end");
}

TEST(ZvFormat, ImpossibleSizeIsReportedAndLeavesTheString)
{
    ZvUString s(u"kept");
    AssertRecorder asserts;
    s.sprint("%2147483647d%2147483647d", 1, 2);
    EXPECT_EQ(text(s), u"kept");
    EXPECT_EQ(asserts.units(), Units({"zvustring"}));
}

} // namespace

#include "ded18a/zvformat.h"

namespace {

// Records the types the formatter asks for, in order, and answers each
// with a value of that type.
class RecordingArgs : public ZvFormatArgs {
public:
    std::vector<ZvFormatArgClass> asked;
    ZvFormatArg next(ZvFormatArgClass type) override
    {
        asked.push_back(type);
        ZvFormatArg v;
        v.u = 0;
        if (type == ZVF_UTEXT)
            v.p = u"t";
        else if (type == ZVF_NARROW)
            v.p = "n";
        else if (type == ZVF_DOUBLE)
            v.d = 1.5;
        else
            v.i = static_cast<std::intmax_t>(asked.size());
        return v;
    }
};

TEST(ZvFormat, ArgumentsAreReadOnceInTheirOrderWithTheirTypes)
{
    struct Case {
        const char* format;
        std::vector<ZvFormatArgClass> want;
        std::u16string text;
    } cases[] = {
        {"%d %s %*.*f %zu", {ZVF_INT, ZVF_NARROW, ZVF_INT, ZVF_INT, ZVF_DOUBLE, ZVF_SIZE}, u"1 n 1.5000 6"},
        // Positional: by number, each number once, whatever the text's order.
        {"%3$S %1$lld %2$f %1$lld", {ZVF_LLONG, ZVF_DOUBLE, ZVF_UTEXT}, u"t 1 1.500000 1"},
        {"%2$*1$d", {ZVF_INT, ZVF_INT}, u"2"},
        {"%y %% %n", {}, u"%y % %n"},
        {"%1$d %3$d", {ZVF_INT}, u"1 %3$d"}, // nothing after the gap is read
    };
    for (const Case& c : cases) {
        RecordingArgs args;
        ZvUString out;
        ASSERT_TRUE(zvFormatArgs(out, c.format, args));
        EXPECT_EQ(args.asked, c.want) << c.format;
        EXPECT_EQ(text(out), c.text) << c.format;
    }
}

} // namespace
