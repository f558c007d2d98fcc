// zvgetmsg_test.cpp - the product's built-in message texts.
#include "dodiroz/zvgetmsg.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the product's built-in message texts through three ways of asking for them: zvGetMsg,
// zvGetBuiltinMsg and zvGetBuiltinMsgText. For a known number all three must give the same
// template. For an unknown one zvGetMsg still returns a readable sentence that names the number,
// while the other two answer false and a null pointer. The helper text copies by stored length,
// not up to a terminator, so the comparisons cover the whole string.
std::u16string text(const ZvUString& s)
{
    return std::u16string(s.getBuffer(), s.getLength());
}

TEST(ZvGetMsg, GivesEachBuiltinTextExactly)
{
    struct Case {
        int number;
        const char16_t* expected;
    };
    // Directives such as %S and %d stay unexpanded, because the lookups take only a number and no
    // arguments.
    const Case cases[] = {
        {37000, u"A required argument is missing."},
        {37001, u"The version \"%S\" has more than three parts."},
        {37002, u"Part %d of the version \"%S\" is larger than %d."},
        {37003, u"The character %d in the version \"%S\" is neither a digit nor a full stop."},
        {37004, u"The version \"%S\" has fewer than three parts."},
        {37005, u"No global locale has been set up."},
        {37006, u"The code page %u is not known."},
        {37007, u"The locale for the code page could not be made."},
        {37009, u"The message %d is not in the catalog."},
        {37013, u"The date format could not be compiled."},
        {37014, u"Error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(text(zvGetMsg(c.number)), c.expected);
        // The seed text shows that the call really replaced the string.
        ZvUString builtin(u"untouched");
        EXPECT_TRUE(zvGetBuiltinMsg(c.number, builtin));
        EXPECT_EQ(text(builtin), c.expected);
        EXPECT_EQ(std::u16string(zvGetBuiltinMsgText(c.number)), c.expected);
    }
}

TEST(ZvGetMsg, NamesANumberItDoesNotKnow)
{
    struct Case {
        int number;
        const char16_t* expected;
    };
    // 37008 and 37010-37012 lie inside the product's range but have no text.
    const Case cases[] = {
        {37008, u"Message 37008 is not in the product catalog."},
        {37012, u"Message 37012 is not in the product catalog."},
        {50001, u"Message 50001 is not in the product catalog."},
        {0, u"Message 0 is not in the product catalog."},
        {-2147483647 - 1, u"Message -2147483648 is not in the product catalog."},
    };
    // The last row is the lowest int: its sign and all ten digits must come out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(text(zvGetMsg(c.number)), c.expected);
        // A refused lookup must leave the caller's string as it was.
        ZvUString out(u"untouched");
        EXPECT_FALSE(zvGetBuiltinMsg(c.number, out));
        EXPECT_EQ(text(out), u"untouched");
        EXPECT_EQ(zvGetBuiltinMsgText(c.number), nullptr);
    }
}

} // namespace
