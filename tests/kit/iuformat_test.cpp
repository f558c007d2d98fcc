// iuformat_test.cpp - the typed formatting front end as kit code uses it.
#include <zededoze.h>

#include <climits>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "assert_recorder.h"

namespace {

std::u16string text(const IUString& s) { return std::u16string(s.getBuffer(), s.getLength()); }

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
    struct Case {
        const char* name;
        IUString got;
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(c.got), c.want);
    }
    EXPECT_TRUE(asserts.none());
}

TEST(TypedFormat, PointersPrintAsPrintfDoes)
{
    int x = 0;
    char expected[32];
    std::snprintf(expected, sizeof expected, "%p", static_cast<void*>(&x));
    IUString got;
    got.sprint("%p", &x);
    EXPECT_EQ(text(got), std::u16string(expected, expected + std::string(expected).size()));
}

// A format known only at run time is checked by the library: the faulty
// directive is asserted and copied as it stands, and no argument is read as
// another type.
TEST(TypedFormat, RunTimeMismatchIsAssertedAndCopied)
{
    struct Case {
        const char* name;
        const char* format;
        std::u16string want;
    } cases[] = {
        {"text to %d", "a%db", u"a%db"},
        {"text to %f", "[%5.1f]", u"[%5.1f]"},
        {"integer to %S", "%d %S", u"1 %S"},
        {"directive past the last argument", "%d %d %d", u"1 %d %d"},
        {"argument no directive uses", "%d", u"1"},
    };
    IUString why(u"why");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssertRecorder asserts;
        IUString got;
        const char* format = c.format; // not a literal: no compile-time check
        if (std::string(c.name) == "text to %d" || std::string(c.name) == "text to %f")
            got.sprint(format, why);
        else if (std::string(c.name) == "integer to %S")
            got.sprint(format, 1, 2);
        else if (std::string(c.name) == "argument no directive uses")
            got.sprint(format, 1, why);
        else
            got.sprint(format, 1);
        EXPECT_EQ(text(got), c.want);
        EXPECT_EQ(asserts.units(), Units({"iuformat"}));
    }
}

TEST(TypedFormat, NullFormatIsAssertedAndGivesAnEmptyText)
{
    AssertRecorder asserts;
    IUString got(u"old");
    const char* format = nullptr;
    got.sprint(format, 1);
    EXPECT_EQ(text(got), u"");
    EXPECT_EQ(asserts.count("iuformat"), 1u);
}

} // namespace
