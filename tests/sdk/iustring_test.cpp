// IUString and the wide-text functions: bounds of the substrings, the
// reports of null arguments (and that nothing reads through them), and the
// flag and answers the free functions derive from the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include <zededoze/iustring.h>

#include "assert_recorder.h"

namespace {

// Builds the copy from pointer and length, not from the terminator, so a wrong length or a null
// unit inside the text shows up in a comparison.
std::u16string text(const IUString& s)
{
    return std::u16string(s.getBuffer(), s.getLength());
}

// A string made without arguments must still give out a readable buffer, because the conversion to
// const IUChar* hands that same pointer to callers.
TEST(IUString, DefaultIsEmptyWithATerminator)
{
    IUString s;
    EXPECT_EQ(s.getLength(), 0u);
    EXPECT_EQ(s.isEmpty(), ITRUE);
    // ASSERT rather than EXPECT: the next line reads through the pointer.
    ASSERT_NE(s.getBuffer(), nullptr);
    EXPECT_EQ(s.getBuffer()[0], 0);
    EXPECT_EQ(static_cast<const IUChar*>(s), s.getBuffer());
}

TEST(IUString, Substrings)
{
    IUString s(u"01234", IUSTRING_ALL);
    AssertRecorder asserts;
    // The substrings are taken while this table is initialised, after the recorder exists, so a
    // report from any of them counts against the none() check below.
    struct Case {
        IUString got;
        std::u16string want;
    } cases[] = {
        {s.left(0), u""},       {s.left(2), u"01"},         {s.left(5), u"01234"}, {s.left(99), u"01234"},
        {s.right(0), u""},      {s.right(2), u"34"},        {s.right(99), u"01234"},
        {s.mid(5, 5), u""},     {s.mid(2, IUSTRING_ALL), u"234"}, {s.mid(1, 2), u"12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.got), c.want);
    // Counts past the end (99 of 5 units) are cut to what is there, and a start equal to the
    // length (mid(5, 5)) is a valid empty piece; neither reports.
    EXPECT_TRUE(asserts.none());
    // Start 6 is the first one out of range for 5 units: the result is empty and one report comes,
    // under "zvustring" rather than the "iustring" of the null-argument reports.
    EXPECT_EQ(text(s.mid(6, 1)), u"");
    EXPECT_EQ(asserts.units(), Units({"zvustring"}));
    EXPECT_EQ(text(s), u"01234");
}

TEST(IUString, ConstructionAndChanges)
{
    // With a count, each byte becomes the unit of the same value, so 0xE9 turns into U+00E9.
    IUString ascii("abc\xe9", IUSTRING_ALL);
    EXPECT_EQ(text(ascii), u"abc\u00e9");
    // With a locale pointer, here null, the bytes are decoded as UTF-8: the five bytes give three
    // units, each C3 A9 pair becoming one U+00E9.
    IUString utf8("\xc3\xa9t\xc3\xa9", nullptr);
    EXPECT_EQ(text(utf8), u"\u00e9t\u00e9");

    IUString s(u"abc", IUSTRING_ALL);
    IUString copy(s);
    // Both calls return the string itself, so they chain; s must stay "abc", which shows that the
    // copy does not write into its source's text.
    copy.append(u'!', 3).append(u"de", IUSTRING_ALL);
    EXPECT_EQ(text(copy), u"abc!!!de");
    EXPECT_EQ(text(s), u"abc");
    s = copy;
    EXPECT_EQ(text(s), u"abc!!!de");
    // The first call turns "abc!!!de" into "abc-de", the second puts two 'A' in place of the 'a'
    // at 0.
    s.replace(3, 3, u"-", IUSTRING_ALL).replace(0, 1, u'A', 2);
    EXPECT_EQ(text(s), u"AAbc-de");
    // Substituting gives "aabc-de"; stripping the trailing 'e' then leaves "aabc-d".
    s.substitute(u'A', u'a', IUSTRING_ALL).strip(u'e', IUString::ISTRIP_TRAILING);
    EXPECT_EQ(text(s), u"aabc-d");
    // The text given to strip is a set of units, not a word: both leading 'a' and the trailing 'd'
    // go, leaving "bc-" to be put in upper case.
    s.strip(u"ad", IUString::ISTRIP_BOTH).makeUpper(nullptr);
    EXPECT_EQ(text(s), u"BC-");
    // sprint replaces the former text instead of adding to it; in this 8-bit format %S takes a
    // UTF-16 argument.
    s.makeLower(nullptr).sprint("%S=%d", u"n", 5);
    EXPECT_EQ(text(s), u"n=5");
    EXPECT_EQ(s.compare(u"n=5"), 0);
    EXPECT_LT(s.compare(u"n=6"), 0);
    EXPECT_EQ(s.find(u'=', 0), 1u);
    EXPECT_EQ(s.find(u"5", 0), 2u);
    EXPECT_EQ(s.find(u'x', 0), (unsigned)-1);
    s.makeEmpty();
    EXPECT_EQ(s.isEmpty(), ITRUE);
}

// Assignment copies into the target's own buffer when the text fits it and
// grows it otherwise; the source is left as it was, and pieces appended
// afterwards land on the assigned text, not on what the buffer held before.
TEST(IUString, AssignmentIntoShortAndLongBuffers)
{
    // Lengths 0, 3, 11, 12, 40 and 300, paired in every order, so the assigned text is in turn
    // shorter than, as long as and longer than the old one.
    const std::u16string texts[] = {u"", u"abc", u"eleven-unit", u"twelve-units", std::u16string(40, u'x'),
                                    std::u16string(300, u'y')};
    for (const std::u16string& before : texts) {
        for (const std::u16string& assigned : texts) {
            IUString target(before.c_str(), IUSTRING_ALL);
            const IUString source(assigned.c_str(), IUSTRING_ALL);
            target = source;
            EXPECT_EQ(text(target), assigned) << before.size() << " <- " << assigned.size();
            // After "abc" replaces 300 'y', index 3 must hold 0 and not a leftover 'y'.
            EXPECT_EQ(target.getBuffer()[target.getLength()], 0);
            target.append(u"+-", IUSTRING_ALL);
            EXPECT_EQ(text(target), assigned + u"+-");
            EXPECT_EQ(text(source), assigned);
        }
    }
    IUString self(u"same", IUSTRING_ALL);
    // The reference gives a self-assignment without writing self = self, which some compilers warn
    // about. The text would be lost if the target were emptied before the copy.
    IUString& alias = self;
    self = alias;
    EXPECT_EQ(text(self), u"same");
}

// Each operation with a null text reports under "iustring" once and then
// works as with an empty text.
TEST(IUString, NullArgumentsAreReportedAndReadAsEmpty)
{
    // Typed null pointers pick the UTF-16 or the 8-bit overload; a bare nullptr could not tell
    // them apart.
    const IUChar* nullText = nullptr;
    const char* nullBytes = nullptr;
    // Each op receives both nulls and uses the one its overload needs. Answers that are not text
    // are turned into one unit: compare gives '>' because "x" is greater than an empty text, and
    // find gives '1' because an empty text is found at its start position.
    struct Case {
        const char* what;
        std::u16string (*op)(const IUChar*, const char*);
        std::u16string want;
    } cases[] = {
        {"ctor ascii", [](const IUChar*, const char* b) { return text(IUString(b, 3u)); }, u""},
        {"ctor utf16", [](const IUChar* t, const char*) { return text(IUString(t, 3u)); }, u""},
        {"ctor mbcs", [](const IUChar*, const char* b) { return text(IUString(b, (const ILocale*)nullptr)); }, u""},
        {"set ascii", [](const IUChar*, const char* b) { IUString s(u"x", 1); s.set(b, 3u); return text(s); }, u""},
        {"set utf16", [](const IUChar* t, const char*) { IUString s(u"x", 1); s.set(t, 3u); return text(s); }, u""},
        {"set mbcs", [](const IUChar*, const char* b) { IUString s(u"x", 1); s.set(b, (const ILocale*)nullptr); return text(s); }, u""},
        {"compare", [](const IUChar* t, const char*) { IUString s(u"x", 1); return std::u16string(1, IUChar(s.compare(t) > 0 ? u'>' : u'?')); }, u">"},
        {"find", [](const IUChar* t, const char*) { IUString s(u"xy", 2); return std::u16string(1, IUChar(u'0' + s.find(t, 1))); }, u"1"},
        {"append", [](const IUChar* t, const char*) { IUString s(u"x", 1); return text(s.append(t, 3)); }, u"x"},
        {"replace", [](const IUChar* t, const char*) { IUString s(u"xyz", 3); return text(s.replace(1, 1, t, 3)); }, u"xz"},
        {"strip", [](const IUChar* t, const char*) { IUString s(u" x ", 3); return text(s.strip(t, IUString::ISTRIP_BOTH)); }, u" x "},
        {"sprint 8-bit", [](const IUChar*, const char* b) { IUString s(u"x", 1); return text(s.sprint(b)); }, u""},
        {"sprint utf16", [](const IUChar* t, const char*) { IUString s(u"x", 1); return text(s.sprint(t)); }, u""},
    };
    for (const Case& c : cases) {
        // A new recorder for each case keeps the reports apart; the exact list with one entry also
        // fails on a second report.
        AssertRecorder asserts;
        EXPECT_EQ(c.op(nullText, nullBytes), c.want) << c.what;
        EXPECT_EQ(asserts.units(), Units({"iustring"})) << c.what;
    }
}

TEST(IUString, LocaleArgumentsMayBeNull)
{
    AssertRecorder asserts;
    IUString s(u"abc", IUSTRING_ALL);
    s.makeUpper(nullptr);
    // Unlike a null text, a null locale is a valid argument: the bytes are still decoded as UTF-8
    // and nothing is reported.
    s.set("d\xc3\xa9", nullptr);
    EXPECT_EQ(text(s), u"d\u00e9");
    EXPECT_TRUE(asserts.none());
}

TEST(WideTextFunctions, CompareCopyAndSearch)
{
    EXPECT_EQ(IUStrcmp(u"abc", u"abc"), 0);
    EXPECT_LT(IUStrcmp(u"abc", u"abd"), 0);
    EXPECT_GT(IUStrcmp(u"abc", u"ab"), 0);
    // U+10000 is stored as D800 DC00, so its first unit is below FFFF although its code point is
    // higher.
    EXPECT_GT(IUStrcmp(u"\uffff", u"\U00010000"), 0); // by code unit
    EXPECT_EQ(IUStricmp(u"Stra\u00dfe \u00c9T\u00c9", u"stra\u00dfe \u00e9t\u00e9"), 0);
    EXPECT_NE(IUStricmp(u"abc", u"abd"), 0);
    EXPECT_EQ(IUStrncmp(u"abcX", u"abcY", 3), 0);
    EXPECT_EQ(IUStrnicmp(u"ABCx", u"abcy", 3), 0);
    EXPECT_EQ(IUStrlen(u""), 0u);
    // U+1F600 takes two units, and the '!' makes three.
    EXPECT_EQ(IUStrlen(u"\U0001F600!"), 3u);

    IUChar buf[8];
    EXPECT_EQ(IUStrcpy(buf, u"hey"), buf);
    EXPECT_EQ(std::u16string(buf), u"hey");
    // The filler makes the zeros written by IUStrncpy visible, and shows that the unit after the
    // fifth is left alone.
    for (IUChar& u : buf)
        u = u'#';
    EXPECT_EQ(IUStrncpy(buf, u"ab", 5), buf);
    EXPECT_EQ(std::u16string(buf, 6), std::u16string(u"ab\0\0\0#", 6)); // zero-filled to n

    IUChar s[] = u"find me";
    EXPECT_EQ(IUStrchr(s, u'm'), s + 5);
    EXPECT_EQ(IUStrchr(static_cast<const IUChar*>(s), u'z'), nullptr);
}

TEST(WideTextFunctions, Numbers)
{
    // The flag is ITRUE when the whole text, apart from white space around it, is a number in
    // range. The value is still given otherwise: "12abc" yields 12 and IFALSE.
    struct IntCase {
        const IUChar* text;
        std::int64_t want;
        IBOOLEAN flag;
    } cases32[] = {
        {u"42", 42, ITRUE},
        {u"  -17  ", -17, ITRUE},
        {u"+8", 8, ITRUE},
        {u"2147483647", 2147483647, ITRUE},
        {u"-2147483648", -2147483647 - 1, ITRUE},
        {u"2147483648", 2147483647, IFALSE}, // clamped
        {u"-99999999999", -2147483647 - 1, IFALSE},
        {u"12abc", 12, IFALSE},
        {u"", 0, IFALSE},
        {u"  ", 0, IFALSE},
        {u"-", 0, IFALSE},
        {u"\u0661\u0662", 12, ITRUE}, // Arabic-Indic digits
    };
    for (const IntCase& c : cases32) {
        // A start value that is neither answer, so a call that leaves the flag unset fails the
        // check.
        IBOOLEAN flag = IBOOLEAN(7);
        EXPECT_EQ(IUToInt32(c.text, flag), c.want);
        EXPECT_EQ(flag, c.flag);
    }
    IBOOLEAN flag;
    EXPECT_EQ(IUToInt64(u"-9223372036854775808", flag), INT64_MIN);
    EXPECT_EQ(flag, ITRUE);
    EXPECT_EQ(IUToInt64(u"9223372036854775808", flag), INT64_MAX);
    EXPECT_EQ(flag, IFALSE);

    const IUChar* end = nullptr;
    const IUChar* hex = u" 0x1fZ";
    // The space and the 0x prefix are skipped, 1f is 31, and end points at the 'Z', index 5.
    EXPECT_EQ(IUStrtoL(hex, &end, 16), 31);
    EXPECT_EQ(end, hex + 5);
    const IUChar* none = u"xyz";
    // Without a digit the end pointer goes back to the start of the text, which is how a caller
    // tells "no number" from a real 0.
    EXPECT_EQ(IUStrtoL(none, &end, 10), 0);
    EXPECT_EQ(end, none);
    // Base 0 takes the base from the prefix: a leading 0 means octal, 7*64 + 7*8 + 7 = 511. The
    // end pointer may be null.
    EXPECT_EQ(IUStrtoL(u"0777", nullptr, 0), 511);
    EXPECT_EQ(IUToL(u"-12"), -12);

    const IUChar* d = u" -1.5e3xyz";
    EXPECT_EQ(IUStrtoD(d, &end, nullptr), -1500.0);
    EXPECT_EQ(end, d + 7);
    EXPECT_EQ(IUToD(u"0.25", nullptr), IUStrtoD(u"0.25", nullptr, nullptr));
    // Hexadecimal floating point: 1.5 times 2 to the power 1.
    EXPECT_EQ(IUToD(u"0x1.8p1", nullptr), 3.0);
    // Too large a number becomes infinity and too small a one zero; neither is clamped to the
    // largest or smallest finite value.
    EXPECT_TRUE(std::isinf(IUToD(u"1e999", nullptr)));
    EXPECT_EQ(IUToD(u"1e-999", nullptr), 0.0);
    EXPECT_TRUE(std::isnan(IUToD(u"nan", nullptr)));
    EXPECT_EQ(IUStrtoD(none, &end, nullptr), 0.0);
    EXPECT_EQ(end, none);
}

TEST(WideTextFunctions, ClassificationAnswersOneOrZero)
{
    struct Case {
        IUChar c;
        IBOOLEAN digit, alnum, space;
    } cases[] = {
        {u'7', ITRUE, ITRUE, IFALSE},       {u'a', IFALSE, ITRUE, IFALSE},
        {u' ', IFALSE, IFALSE, ITRUE},      {u'\t', IFALSE, IFALSE, ITRUE},
        {u'\u0663', ITRUE, ITRUE, IFALSE},  // Arabic-Indic three
        {u'\u00e9', IFALSE, ITRUE, IFALSE}, {u'\u3000', IFALSE, IFALSE, ITRUE}, // ideographic space
        {u'\u00a0', IFALSE, IFALSE, ITRUE}, {u'-', IFALSE, IFALSE, IFALSE},
        {u'\u00b2', IFALSE, IFALSE, IFALSE}, // superscript two is no decimal digit
    };
    // Compared for equality with ITRUE, so another non-zero answer fails too. The unit is printed
    // as a number.
    for (const Case& c : cases) {
        EXPECT_EQ(IUIsAnyDigit(c.c), c.digit) << int(c.c);
        EXPECT_EQ(IUIsAlnum(c.c), c.alnum) << int(c.c);
        EXPECT_EQ(IUIsSpace(c.c), c.space) << int(c.c);
    }
}

} // namespace
