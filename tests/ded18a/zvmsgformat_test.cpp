// zvmsgformat_test.cpp - the argument signatures of format texts.
#include "ded18a/zvmsgformat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kinds = std::vector<ZvFormatArgKind>;

// Passes the length explicitly, so the text is not measured by a terminator. The result tells
// whether the text was accepted; `why` may stay null when the caller needs no reason.
bool signatureOf(const std::u16string& text, Kinds& kinds, std::string* why = nullptr)
{
    return zvFormatSignature(text.data(), text.size(), kinds, why);
}

// The expected list has one entry per argument, not per directive: "%2$S %1$d %2$S" gives {"d",
// "S"}, since both %2$S read the same argument. A star adds an int of its own before the value it
// applies to, so "%.*S" gives "d", then "S". Conversions that read the same type share a kind: %i
// counts as "d", and %o, %x and %X as "u".
TEST(FormatSignature, ReadsTheArgumentsInArgumentOrder)
{
    const struct {
        std::u16string text;
        Kinds expected;
    } cases[] = {
        {u"No directives, 100%% sure.", {}},
        {u"Part %d of the version \"%S\" is larger than %d.", {"d", "S", "d"}},
        {u"%i %u %o %x %X", {"d", "u", "u", "u", "u"}},
        {u"%hhd %hd %ld %lld %zu %ju", {"hhd", "hd", "ld", "lld", "zu", "ju"}},
        {u"%f %.3e %G %c %s %S %C %p", {"f", "f", "f", "c", "s", "S", "C", "p"}},
        {u"%ls %-5lc %.2ls %lf %lg", {"ls", "lc", "ls", "f", "f"}}, // wide texts; l on a double changes nothing
        {u"%-+ #08.3f|%5s|%.*S|%*d", {"f", "s", "d", "S", "d", "d"}},
        {u"Das Teil %3$d der Version \"%2$S\" ist gr\u00F6\u00DFer als %1$d.", {"d", "S", "d"}},
        {u"%2$S %1$d %2$S", {"d", "S"}},
        {u"%1$*2$d", {"d", "d"}},
    };
    for (const auto& c : cases) {
        // The label keeps only the low byte of each UTF-16 unit, so letters beyond ASCII may print
        // oddly; the check itself uses the full text.
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        Kinds kinds;
        std::string why;
        EXPECT_TRUE(signatureOf(c.text, kinds, &why)) << why;
        EXPECT_EQ(kinds, c.expected);
    }
}

// Numbered arguments must leave no gap: in "%1$d %3$d" nothing tells the type of argument 2, so
// argument 3 cannot be located. One argument read as two kinds, as in "%1$d %1$s", is refused as
// well.
TEST(FormatSignature, RefusesDirectivesThatCannotBeCheckedOrAreUnsafe)
{
    const struct {
        std::u16string text;
        const char* words;
    } cases[] = {
        {u"wrote %n bytes", "%n"},
        {u"%ln", "%n"},
        {u"%1$d %s", "mixed"},
        {u"%1$*d", "mixed"},
        {u"%*1$d", "mixed"},
        {u"%1$d %3$d", "skipped"},
        {u"%1$d %1$s", "different kinds"},
        {u"%0$d", "position 0"},
        {u"%65$d", "too large"},
        {u"%lS", "length modifier"},
        {u"%hs", "length modifier"},
        {u"%llc", "length modifier"},
        {u"%hf", "length modifier"},
        {u"%y", "unknown"},
        {u"%5%", "unknown"},
        {u"100%", "incomplete"},
        {u"%ll", "incomplete"},
        {u"%99999999999d", "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        Kinds kinds;
        std::string why;
        EXPECT_FALSE(signatureOf(c.text, kinds, &why));
        // Looks for a fragment only, so the message around it may be reworded as long as these
        // words remain.
        EXPECT_NE(why.find(c.words), std::string::npos) << why;
    }
}

TEST(FormatSignature, TranslationsMatchOnlyWithTheSameArguments)
{
    // Its signature is {"d", "S", "d"}. Flags and widths leave that unchanged, so the %5d row
    // below fails only through its final %x, which is of kind "u".
    const std::u16string base = u"Part %d of the version \"%S\" is larger than %d.";
    const struct {
        std::u16string translated;
        bool matches;
    } cases[] = {
        {u"Teil %d der Version \u201E%S\u201C ist gr\u00F6\u00DFer als %d.", true},
        {u"Teil %1$d der Version %2$S ist gr\u00F6\u00DFer als %3$d.", true},
        {u"Teil %5d der Version %-20S ist gr\u00F6\u00DFer als %x.", false},
        {u"Version %S: Teil %d ist gr\u00F6\u00DFer als %d.", false},       // swapped
        {u"Version %2$S: Teil %1$d ist gr\u00F6\u00DFer als %3$d.", true},  // reordered by position
        {u"Teil %d der Version %s ist gr\u00F6\u00DFer als %d.", false},    // retyped
        {u"Teil %d der Version %S.", false},                               // one missing
        {u"Teil %d der Version %S ist gr\u00F6\u00DFer als %d (%d).", false}, // one more
        {u"Teil %ld der Version %S ist gr\u00F6\u00DFer als %d.", false},   // resized
        {u"Teil %d der Version %ls ist gr\u00F6\u00DFer als %d.", false},   // a wide text is no UTF-16 one
        {u"Teil %*d der Version %S ist gr\u00F6\u00DFer als %d.", false},   // a star reads one more
    };
    Kinds expected;
    // Fatal on failure, because every row is compared with this list.
    ASSERT_TRUE(signatureOf(base, expected));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.translated.begin(), c.translated.end()));
        Kinds kinds;
        const bool ok = signatureOf(c.translated, kinds);
        // A refused translation counts as no match, whatever `kinds` then holds.
        EXPECT_EQ(ok && kinds == expected, c.matches);
    }
}

TEST(FormatSignature, WritesASignatureForMessages)
{
    EXPECT_EQ(zvFormatSignatureText({"d", "S", "lu"}), "%d %S %lu");
    EXPECT_EQ(zvFormatSignatureText({}), "no directives");
}

} // namespace
