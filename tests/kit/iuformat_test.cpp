// iuformat_test.cpp - the typed formatting front end as kit code uses it.
#include <zededoze.h>

#include <climits>
#include <functional>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "assert_recorder.h"

namespace {

// Formats values through IUString::sprint and compares the UTF-16 result with expected text: fixed
// rows for directives and argument types, a sweep against the C library's snprintf, and run-time
// formats that do not fit their arguments. text() copies a result by pointer and length into a
// std::u16string for gtest to compare. Where library assertions matter, an AssertRecorder is
// created before the formatting runs and is asked afterwards.
std::u16string text(const IUString& s) { return std::u16string(s.getBuffer(), s.getLength()); }

// The decimal keeps the fraction digits of its text and is not filled up to two: "1.5" prints as
// 1.5 and "-2" as -2, while "-12.50" keeps its last zero.
ZvDecimalFixed<2> decimal18(const char* t)
{
    ZvDecimalFixed<2> d;
    d.convertFrom(t, nullptr, '\0', '.');
    return d;
}

// Every argument type with the directives that take it; each row agrees
// with C's printf where C has the same directive.
TEST(TypedFormat, ArgumentsPrintWithTheirOwnTypes)
{
    AssertRecorder asserts;
    IUString row(u"17"), why("no amount");
    ZvDecimalFixed<3> big;
    big.convertFrom("-1234567890123456789.125", nullptr, '\0', '.');
    // The got of a row is formatted while the array is initialised, before the loop starts, so
    // asserts has to be declared above the array.
    struct Case {
        const char* name;
        IUString got;
        // hh keeps the low 8 bits, so 300 gives 300 - 256 = 44; h keeps 16, so 70000 gives 70000 -
        // 65536 = 4464. Ties differ by type: the double -0.25 gives -0.2 with %.1f, the decimal
        // 2.25 gives 2.3.
        std::u16string want;
    } cases[] = {
        {"IUString to %S", IUString().sprint("row %S: %S", row, why), u"row 17: no amount"},
        {"UTF-16 format", IUString().sprint(u"%S|%s|%C", u"wide", "narrow", u'\u00e9'), u"wide|narrow|\u00e9"},
        {"integers", IUString().sprint("%d %i %u %ld %lld %zu", -5, 7, 3000000000u, -9L, LLONG_MIN, sizeof(int)),
         u"-5 7 3000000000 -9 -9223372036854775808 4"},
        {"unsigned via %d keeps its value", IUString().sprint("%d", 4000000000u), u"4000000000"},
        {"negative via %x is its width's bits", IUString().sprint("%x %X %o", -1, (short)-1, 8), u"ffffffff FFFF 10"},
        {"hh and h narrow as in C", IUString().sprint("%hhd %hd %hhu", 300, 70000, 511), u"44 4464 255"},
        {"char and bool", IUString().sprint("%c%c %d %d", 'o', 'k', true, 'A'), u"ok 1 65"},
        {"flags, width, precision", IUString().sprint("[%-5d][%+05d][%.3s][%8.2f]", 42, 7, "abcdef", 3.14159),
         u"[42   ][+0007][abc][    3.14]"},
        {"star width and precision", IUString().sprint("[%*d][%.*f][%*s]", 4, 1, 2, 2.5, -3, "x"),
         u"[   1][2.50][x  ]"},
        {"floats", IUString().sprint("%g %e %.1f", 0.5f, 1e20, -0.25), u"0.5 1.000000e+20 -0.2"},
        {"positional", IUString().sprint("%2$S %1$d %2$S", 3, u"x"), u"x 3 x"},
        {"positional star", IUString().sprint("%1$*2$d|", 5, 3), u"  5|"},
        {"decimals", IUString().sprint("%s %S %.1f %f", decimal18("-12.50"), decimal18("0.05"), decimal18("2.25"), big),
         u"-12.50 0.05 2.3 -1234567890123456789.125"},
        {"decimal width", IUString().sprint("[%8s][%-6S]", decimal18("1.5"), decimal18("-2")), u"[     1.5][-2    ]"},
        {"null texts", IUString().sprint("%s %S %p", (const char*)nullptr, nullptr, nullptr), u"(null) (null) (nil)"},
        {"percent and unknown directives", IUString().sprint("100%% %q %d", 1), u"100% %q 1"},
        {"no arguments", IUString().sprint("plain"), u"plain"},
        {"wide texts", IUString().sprint("%ls|%lc|%5ls", L"w\u00e9", L'x', L"ab"), u"w\u00e9|x|   ab"},
        {"enumerations and sizes", IUString().sprint("%d %zu %u", IUString::ISTRIP_BOTH, (std::size_t)7, (unsigned char)200),
         u"3 7 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(c.got), c.want);
    }
    // This covers the %q row too: an unknown directive is copied without an assertion and takes no
    // argument, so the 1 goes to the %d behind it.
    EXPECT_TRUE(asserts.none());
}

// Numbers print as C's printf prints them, whatever the argument's type.
TEST(TypedFormat, NumbersAgreeWithPrintf)
{
    const char* integerFormats[] = {"%d", "%5d", "%-5d|", "%+d", "% d", "%05d", "%.3d", "%x", "%#x", "%X", "%#o", "%u"};
    const long long integers[] = {0, 1, -1, 42, -42, 2147483647LL, -2147483647LL - 1};
    for (const char* f : integerFormats)
        for (long long v : integers) {
            // The listed values all fit in int, so the cast loses nothing; snprintf reads an int
            // for these directives, which have no length modifier.
            const int narrow = static_cast<int>(v);
            char expected[64];
            std::snprintf(expected, sizeof expected, f, narrow);
            IUString got;
            const char* format = f;
            got.sprint(format, narrow);
            SCOPED_TRACE(std::string(f) + " " + std::to_string(v));
            EXPECT_EQ(text(got), std::u16string(expected, expected + std::string(expected).size()));
        }
    const char* doubleFormats[] = {"%f", "%.0f", "%#.0f", "%10.4f", "%-10.2e|", "%E", "%g", "%G", "%.3g", "%+.1f"};
    // -0.0 must keep its sign, and 0.5 and -2.5 are exact ties for %.0f, as 1.25 is for %+.1f, so
    // the rounding rule is compared as well.
    const double doubles[] = {0.0, -0.0, 0.5, 1.25, -2.5, 1e-7, 123456789.125, 1e300};
    for (const char* f : doubleFormats)
        for (double v : doubles) {
            // 1e300 printed with %f takes 301 digits, a point and 6 decimals, 308 characters
            // before the terminator.
            char expected[400];
            std::snprintf(expected, sizeof expected, f, v);
            IUString got;
            const char* format = f;
            got.sprint(format, v);
            SCOPED_TRACE(std::string(f) + " " + std::to_string(v));
            EXPECT_EQ(text(got), std::u16string(expected, expected + std::string(expected).size()));
        }
}

// %p prints as glibc's printf does, 0x and lower-case digits, on every
// platform (the C run-time of Windows pads to the pointer's width instead).
TEST(TypedFormat, PointersPrintAsGlibcPrintfDoes)
{
    int x = 0;
    char expected[32];
    std::snprintf(expected, sizeof expected, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&x)));
    IUString got;
    got.sprint("%p", &x);
    EXPECT_EQ(text(got), std::u16string(expected, expected + std::string(expected).size()));
}

// A format known only at run time is checked by the library: the faulty
// directive is asserted and copied as it stands, and no argument is read as
// another type.
TEST(TypedFormat, RunTimeMismatchIsAssertedAndCopied)
{
    const IUString why(u"why");
    struct Case {
        const char* name;
        // The argument lists differ in type and number, so each row wraps its own sprint call and
        // takes the format as a parameter.
        std::function<void(IUString&, const char*)> format;
        const char* format_text; // not a literal where used: no compile-time check
        // A faulty directive is copied whole: with a text as the star width, "[%*d]" stays as it
        // is and the 5 is not printed.
        std::u16string want;
    } cases[] = {
        {"text to %d", [&](IUString& s, const char* f) { s.sprint(f, why); }, "a%db", u"a%db"},
        {"text to %f", [&](IUString& s, const char* f) { s.sprint(f, why); }, "[%5.1f]", u"[%5.1f]"},
        {"integer to %S", [](IUString& s, const char* f) { s.sprint(f, 1, 2); }, "%d %S", u"1 %S"},
        {"directive past the last argument", [](IUString& s, const char* f) { s.sprint(f, 1); }, "%d %d %d", u"1 %d %d"},
        {"argument no directive uses", [&](IUString& s, const char* f) { s.sprint(f, 1, why); }, "%d", u"1"},
        {"text as a star width", [&](IUString& s, const char* f) { s.sprint(f, why, 5); }, "[%*d]", u"[%*d]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssertRecorder asserts;
        IUString got;
        c.format(got, c.format_text);
        EXPECT_EQ(text(got), c.want);
        // The list has one entry even for "%d %d %d" with one argument, where two directives are
        // copied.
        EXPECT_EQ(asserts.units(), Units({"iuformat"}));
    }
}

TEST(TypedFormat, NullFormatIsAssertedAndGivesAnEmptyText)
{
    AssertRecorder asserts;
    // The old text shows that a null format empties the string and does not leave it unchanged.
    IUString got(u"old");
    const char* format = nullptr;
    got.sprint(format, 1);
    EXPECT_EQ(text(got), u"");
    EXPECT_EQ(asserts.count("iuformat"), 1u);
}

} // namespace
