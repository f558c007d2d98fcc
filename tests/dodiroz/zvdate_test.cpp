// Validity and the default text form of the date record.
#include <zededoze/zvdate.h>

#include <gtest/gtest.h>

#include <date_records.h>

#include <cstring>
#include <string>

namespace {

// Going through unsigned char keeps a byte above 0x7F at its value; a signed char would be
// sign-extended to a code unit such as 0xFFE9.
std::u16string widen(const char* text)
{
    std::u16string result;
    for (; *text != 0; ++text)
        result += static_cast<char16_t>(static_cast<unsigned char>(*text));
    return result;
}

// Compares all bytes of the records, so a change in the reserved fields or the fraction counts as
// a difference too.
bool sameFields(const ZvDate& a, const ZvDate& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ZvDateValidity, AcceptsRealDatesOnly)
{
    // The refused rows each break one rule and are otherwise fine, so a row that passes by mistake
    // points at the missing check. The fraction counts nanoseconds: 999999999 is the last valid
    // value, 1000000000 would be a whole second. February 29 covers all three leap year rules with
    // 2004, 2000 and 1900.
    struct Case {
        ZvDate date;
        int valid;
    } cases[] = {
        {makeDate(1, 1, 1), 1},
        {makeDate(9999, 12, 31, 23, 59, 59, 999999999), 1},
        {makeDate(0, 1, 1), 0},
        {makeDate(10000, 1, 1), 0},
        {makeDate(-5, 1, 1), 0},
        {makeDate(2004, 2, 29), 1},
        {makeDate(2000, 2, 29), 1},
        {makeDate(1900, 2, 29), 0},
        {makeDate(2003, 2, 29), 0},
        {makeDate(2003, 4, 31), 0},
        {makeDate(2003, 0, 1), 0},
        {makeDate(2003, 13, 1), 0},
        {makeDate(2003, 1, 0), 0},
        {makeDate(2003, 1, 1, 24), 0},
        {makeDate(2003, 1, 1, 0, 60), 0},
        {makeDate(2003, 1, 1, 0, 0, 60), 0},
        {makeDate(2003, 1, 1, 0, 0, 0, -1), 0},
        {makeDate(2003, 1, 1, 0, 0, 0, 1000000000), 0},
    };
    for (const Case& c : cases) {
        // The casts to int make the small fields print as numbers; a character-sized integer would
        // be streamed as a character.
        SCOPED_TRACE(testing::Message() << c.date.m_nYear << "-" << int(c.date.m_nMonth) << "-" << int(c.date.m_nDay)
                                        << " " << int(c.date.m_nHour) << ":" << int(c.date.m_nMinute) << ":"
                                        << int(c.date.m_nSecond) << "." << c.date.m_nFraction);
        EXPECT_EQ(c.date.IsValid(), c.valid);
    }
}

TEST(ZvDateDefaultForm, PrintsAndReadsBothCharacterTypes)
{
    // The fraction of 123 is set on purpose: the default form has no place for it, and the text
    // must end with the seconds.
    ZvDate date = makeDate(2004, 2, 29, 13, 45, 30, 123);
    // This form of Get takes no capacity, so the caller must provide room for 19 characters and
    // the terminator.
    char narrow[32];
    char16_t wide[32];
    ASSERT_EQ(date.Get(narrow), 0);
    ASSERT_EQ(date.Get(wide), 0);
    EXPECT_STREQ(narrow, "2004-02-29 13:45:30");
    EXPECT_EQ(std::u16string(wide), u"2004-02-29 13:45:30");
    EXPECT_EQ(std::strlen(narrow), 19u);

    // Single digits show the fixed widths: four for the year, two for every other field, filled
    // with zeros.
    ZvDate small = makeDate(7, 3, 4, 5, 6, 7);
    ASSERT_EQ(small.Get(narrow), 0);
    EXPECT_STREQ(narrow, "0007-03-04 05:06:07");

    // The reserved fields get values that no parser would write by chance, to show that a
    // successful Set leaves them alone.
    ZvDate back = makeDate(1, 1, 1);
    back.m_nReserved1 = 0xBEEF;
    back.m_nReserved2 = 0x5A;
    ASSERT_EQ(back.Set("2004-02-29 13:45:30"), 0);
    EXPECT_EQ(back.m_nYear, 2004);
    EXPECT_EQ(back.m_nMonth, 2);
    EXPECT_EQ(back.m_nDay, 29);
    EXPECT_EQ(back.m_nHour, 13);
    EXPECT_EQ(back.m_nMinute, 45);
    EXPECT_EQ(back.m_nSecond, 30);
    EXPECT_EQ(back.m_nFraction, 0);
    EXPECT_EQ(back.m_nReserved1, 0xBEEF);
    EXPECT_EQ(back.m_nReserved2, 0x5A);

    // The comparison includes the reserved bytes, so the record starts zeroed to match what
    // makeDate leaves there.
    ZvDate wideBack = {};
    ASSERT_EQ(wideBack.Set(u"9999-12-31 23:59:59"), 0);
    EXPECT_TRUE(sameFields(wideBack, makeDate(9999, 12, 31, 23, 59, 59)));
}

TEST(ZvDateDefaultForm, RefusesMismatchesAndKeepsTheRecord)
{
    const char* texts[] = {
        "",
        "2004-02-29",                // time missing
        "2004-02-29 13:45:30 ",      // trailing blank
        "2004-02-29 13:45:30x",      // trailing text
        "2004-02-29 13:45:3",        // cut short
        "2004-2-29 13:45:30",        // the default form has fixed widths
        "20O4-02-29 13:45:30",       // letter for a digit
        "2004/02/29 13:45:30",       // wrong separator
        "2003-02-29 13:45:30",       // no such day
        "2004-13-01 00:00:00",       // no such month
        "2004-02-29 24:00:00",       // hour out of range
        "2004-02-29 23:60:00",       // minute out of range
        "2004-02-29 23:59:60",       // second out of range
        "0000-01-01 00:00:00",       // year 0
        "99999999999999999999-01-01 00:00:00", // digit run
        "-001-01-01 00:00:00",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // A valid date with no field at zero: a parser that stored fields before it had checked
        // the whole text would leave a visible trace, such as the year 2004 from a text refused
        // for its month.
        ZvDate date = makeDate(1999, 9, 9, 9, 9, 9, 9);
        ZvDate before = date;
        EXPECT_EQ(date.Set(text), -1);
        EXPECT_TRUE(sameFields(date, before));
        // The same record can be used again because the refused narrow call has just been shown to
        // leave it unchanged.
        EXPECT_EQ(date.Set(widen(text).c_str()), -1);
        EXPECT_TRUE(sameFields(date, before));
    }
}

TEST(ZvDateDefaultForm, NullAndInvalidAreRefused)
{
    ZvDate date = makeDate(2004, 2, 29);
    // The casts choose the character type; a bare nullptr would fit both overloads and not
    // compile.
    EXPECT_EQ(date.Set(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(date.Set(static_cast<const char16_t*>(nullptr)), -1);
    EXPECT_EQ(date.Get(static_cast<char*>(nullptr)), -1);
    EXPECT_EQ(date.Get(static_cast<char16_t*>(nullptr)), -1);

    // The date is checked before any output, so the buffer keeps its old text and does not even
    // get a terminator.
    ZvDate invalid = makeDate(2004, 2, 30);
    char buffer[32] = "untouched";
    EXPECT_EQ(invalid.Get(buffer), -1);
    EXPECT_STREQ(buffer, "untouched");
}

// The literal is split after the \0 because "\00" would be read as one octal escape, and the digit
// behind the terminator would be lost.
TEST(ZvDateDefaultForm, ReadsOnlyUpToTheTerminator)
{
    // The text ends inside a field; the bytes after the terminator would
    // complete it, so reading past the end would be visible as success.
    const char storage[] = "2004-02-29 13:45:3\0" "0";
    ZvDate date = makeDate(1, 1, 1);
    EXPECT_EQ(date.Set(storage), -1);
}

} // namespace
