// The date utilities' facade: records, components, text and compiled formats.
#include "iutildati.h"

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <date_records.h>
#include <host_recorder.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

// Compares the raw bytes of two records, reserved fields included, so a test also fails when an
// operation disturbs a field that the test does not name.
bool sameBytes(const ZvDate& a, const ZvDate& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The compatibility flag is a static of ZvDate and outlives a test, so it is saved before the body
// and put back afterwards. Googletest runs TearDown even when an ASSERT has ended the body early.
class DateUtils : public ::testing::Test {
protected:
    void SetUp() override { m_nSavedFlag = ZvDate::m_bCompatibility40; }
    void TearDown() override { ZvDate::m_bCompatibility40 = m_nSavedFlag; }

    IUtilsDateImpl m_impl;
    const IUtilsDate& m_dates = m_impl;
    int m_nSavedFlag = 0;
};

#if defined(__GNUC__)
// Kit code calls the interface by slot: the operations must keep their order.
// In the Itanium C++ ABI a pointer to a virtual member holds 1 + the slot's
// byte offset in the virtual table.
template <class F> std::ptrdiff_t slotOf(F member)
{
    struct Raw {
        std::ptrdiff_t ptr;
        std::ptrdiff_t adj;
    } raw;
    static_assert(sizeof member == sizeof raw, "Itanium member pointer");
    std::memcpy(&raw, &member, sizeof raw);
    // Takes off the 1 and turns the byte offset into an index. With 8-byte pointers the fourth
    // slot has ptr 25, and (25 - 1) / 8 gives 3.
    return (raw.ptr - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(DateUtilsInterface, OperationsKeepTheirSlots)
{
    using D = IUtilsDate;
    using U = IUChar;
    // Position i must hold slot i. The casts pick one overload by its full signature, because
    // &D::getText alone names a whole set. An operation inserted into the interface shifts the
    // slots behind it and shows from that point on.
    const std::ptrdiff_t slots[] = {
        slotOf(static_cast<ZvDate* (D::*)(const ZvDate&) const>(&D::createDate)),
        slotOf(static_cast<ZvDate* (D::*)() const>(&D::createDate)),
        slotOf(static_cast<IDateCompiledFormat<U>* (D::*)(const U*) const>(&D::compileFormat)),
        slotOf(static_cast<IDateCompiledFormat<char>* (D::*)(const char*) const>(&D::compileFormat)),
        slotOf(&D::destroyDate),
        slotOf(static_cast<void (D::*)(IDateCompiledFormat<U>*&) const>(&D::destroyCompiledFormat)),
        slotOf(static_cast<void (D::*)(IDateCompiledFormat<char>*&) const>(&D::destroyCompiledFormat)),
        slotOf(&D::isValid),
        slotOf(&D::getYear),
        slotOf(&D::getMonth),
        slotOf(&D::getDay),
        slotOf(&D::getHour),
        slotOf(&D::getMinute),
        slotOf(&D::getSecond),
        slotOf(&D::getFraction),
        slotOf(&D::setDate),
        slotOf(&D::copyDate),
        slotOf(static_cast<int (D::*)(ZvDate*, const U*) const>(&D::setFromText)),
        slotOf(static_cast<int (D::*)(ZvDate*, const char*) const>(&D::setFromText)),
        slotOf(&D::setFromSeconds),
        slotOf(static_cast<int (D::*)(ZvDate*, const U*, const IDateCompiledFormat<U>*) const>(&D::setFromText)),
        slotOf(static_cast<int (D::*)(ZvDate*, const char*, const IDateCompiledFormat<char>*) const>(&D::setFromText)),
        slotOf(static_cast<int (D::*)(ZvDate*, const U*, const U*) const>(&D::setFromText)),
        slotOf(static_cast<int (D::*)(ZvDate*, const char*, const char*) const>(&D::setFromText)),
        slotOf(static_cast<ISTATUS (D::*)(const ZvDate*, U*) const>(&D::getText)),
        slotOf(static_cast<ISTATUS (D::*)(const ZvDate*, char*) const>(&D::getText)),
        slotOf(&D::getSeconds),
        slotOf(static_cast<int (D::*)(const ZvDate*, U*, const IDateCompiledFormat<U>*, unsigned int*) const>(
            &D::getText)),
        slotOf(static_cast<int (D::*)(const ZvDate*, char*, const IDateCompiledFormat<char>*, unsigned int*) const>(
            &D::getText)),
        slotOf(static_cast<int (D::*)(const ZvDate*, U*, const U*) const>(&D::getText)),
        slotOf(static_cast<int (D::*)(const ZvDate*, char*, const char*) const>(&D::getText)),
        slotOf(&D::getFixedNumber),
    };
    // Has to be fatal, because the loop below reads 32 entries whatever the length of the array.
    ASSERT_EQ(sizeof slots / sizeof slots[0], 32u);
    for (std::ptrdiff_t i = 0; i < 32; ++i)
        EXPECT_EQ(slots[i], i) << "operation " << i;
}
#endif

TEST_F(DateUtils, DefaultDateFollowsTheFlagAtEachCreation)
{
    ZvDate::m_bCompatibility40 = 0;
    ZvDate* first = m_dates.createDate();
    ZvDate::m_bCompatibility40 = 1;
    ZvDate* second = m_dates.createDate();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Checked after the flag has changed to 1, which shows that it is read at creation and that a
    // date already made keeps its value. Flag 0 gives the year 1753, flag 1 the year 1.
    EXPECT_TRUE(sameBytes(*first, makeDate(1753, 1, 1)));
    EXPECT_TRUE(sameBytes(*second, makeDate(1, 1, 1)));
    m_dates.destroyDate(first);
    m_dates.destroyDate(second);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    m_dates.destroyDate(first); // null stays null
    EXPECT_EQ(first, nullptr);
}

TEST_F(DateUtils, CopiesIncludeTheReservedFields)
{
    ZvDate source = makeDate(2004, 2, 29, 1, 2, 3, 4);
    source.m_nReserved1 = 0xCAFE;
    source.m_nReserved2 = 0x7F;
    ZvDate* copy = m_dates.createDate(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(sameBytes(*copy, source));
    ZvDate target = makeDate(1, 1, 1);
    m_dates.copyDate(target, source);
    EXPECT_TRUE(sameBytes(target, source));
    m_dates.destroyDate(copy);
}

TEST_F(DateUtils, ComponentsOfValidInvalidAndNullDates)
{
    ZvDate valid = makeDate(2004, 2, 29, 13, 45, 30, 999999999);
    EXPECT_EQ(m_dates.isValid(&valid), ITRUE);
    EXPECT_EQ(m_dates.getYear(&valid), 2004);
    EXPECT_EQ(m_dates.getMonth(&valid), 2);
    EXPECT_EQ(m_dates.getDay(&valid), 29);
    EXPECT_EQ(m_dates.getHour(&valid), 13);
    EXPECT_EQ(m_dates.getMinute(&valid), 45);
    EXPECT_EQ(m_dates.getSecond(&valid), 30);
    EXPECT_EQ(m_dates.getFraction(&valid), 999999999);

    // The year of this record is fine; the record is not, so no component is given.
    ZvDate invalid = makeDate(2003, 2, 29, 13, 45, 30);
    // Both kinds of bad input give -1 for the components. Zero could not serve as the mark, since
    // it is a proper hour, minute, second or fraction.
    const ZvDate* records[] = {&invalid, nullptr};
    for (const ZvDate* date : records) {
        SCOPED_TRACE(date ? "invalid" : "null");
        EXPECT_EQ(m_dates.isValid(date), IFALSE);
        EXPECT_EQ(m_dates.getYear(date), -1);
        EXPECT_EQ(m_dates.getMonth(date), -1);
        EXPECT_EQ(m_dates.getDay(date), -1);
        EXPECT_EQ(m_dates.getHour(date), -1);
        EXPECT_EQ(m_dates.getMinute(date), -1);
        EXPECT_EQ(m_dates.getSecond(date), -1);
        EXPECT_EQ(m_dates.getFraction(date), -1);
    }
}

TEST_F(DateUtils, SetDateStoresLowBytesAndReportsValidity)
{
    ZvDate date = makeDate(1, 1, 1);
    date.m_nReserved1 = 0x1111;
    // 258 is 0x102, and its low byte 2 is what the record keeps as the month. Validity is judged
    // on the stored date, 29 February 2004, so the call succeeds.
    EXPECT_EQ(m_dates.setDate(&date, 2004, 258, 29, 0, 0, 0, 0), ISUCCESS);
    EXPECT_EQ(date.m_nMonth, 2);
    EXPECT_EQ(date.m_nReserved1, 0x1111);

    // A date that is not valid is stored all the same and reported by the return value: 2003 has
    // no 29 February and 25 is no hour. A caller that gets IFAILURE has therefore lost the
    // previous contents of the record.
    EXPECT_EQ(m_dates.setDate(&date, 2003, 2, 29, 25, 0, 0, 5), IFAILURE);
    EXPECT_EQ(date.m_nYear, 2003);
    EXPECT_EQ(date.m_nDay, 29);
    EXPECT_EQ(date.m_nHour, 25);
    EXPECT_EQ(date.m_nFraction, 5);
    EXPECT_EQ(m_dates.getYear(&date), -1);

    EXPECT_EQ(m_dates.setDate(nullptr, 2004, 1, 1, 0, 0, 0, 0), IFAILURE);
}

TEST_F(DateUtils, DefaultTextForm)
{
    ZvDate date = makeDate(2004, 2, 29, 13, 45, 30);
    char narrow[32];
    char16_t wide[32];
    EXPECT_EQ(m_dates.getText(&date, narrow), ISUCCESS);
    EXPECT_EQ(m_dates.getText(&date, wide), ISUCCESS);
    EXPECT_STREQ(narrow, "2004-02-29 13:45:30");
    EXPECT_EQ(std::u16string(wide), u"2004-02-29 13:45:30");
    // The fixed number is the length of the default text without its terminator: 10 characters of
    // date, a space and 8 of time make 19, so a buffer needs 20.
    EXPECT_EQ(static_cast<int>(std::strlen(narrow)), m_dates.getFixedNumber());
    EXPECT_EQ(m_dates.getFixedNumber(), 19);

    ZvDate invalid = makeDate(2004, 2, 30);
    std::strcpy(narrow, "untouched");
    wide[0] = u'u';
    EXPECT_EQ(m_dates.getText(&invalid, narrow), IFAILURE);
    EXPECT_EQ(m_dates.getText(&invalid, wide), IFAILURE);
    EXPECT_EQ(m_dates.getText(nullptr, narrow), IFAILURE);
    // The cast selects the narrow overload; a bare nullptr would fit both the char and the
    // char16_t form and not compile.
    EXPECT_EQ(m_dates.getText(&date, static_cast<char*>(nullptr)), IFAILURE);
    EXPECT_STREQ(narrow, "untouched");
    EXPECT_EQ(wide[0], u'u');

    ZvDate back = makeDate(1, 1, 1);
    EXPECT_EQ(m_dates.setFromText(&back, "2004-02-29 13:45:30"), 0);
    EXPECT_TRUE(sameBytes(back, date));
    EXPECT_EQ(m_dates.setFromText(&back, u"1999-12-31 23:59:59"), 0);
    EXPECT_TRUE(sameBytes(back, makeDate(1999, 12, 31, 23, 59, 59)));
    // The default form needs the time as well; a date on its own is refused, not filled up with
    // midnight.
    EXPECT_EQ(m_dates.setFromText(&back, "1999-12-31"), -1);
    EXPECT_EQ(m_dates.setFromText(nullptr, "2004-02-29 13:45:30"), -1);
    EXPECT_EQ(m_dates.setFromText(&back, static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(m_dates.setFromText(&back, static_cast<const char16_t*>(nullptr)), -1);
}

TEST_F(DateUtils, TextByPlainTemplates)
{
    ZvDate date = makeDate(2004, 2, 29, 13, 45, 30);
    char narrow[64];
    char16_t wide[64];
    EXPECT_EQ(m_dates.getText(&date, narrow, "DD Mon YYYY"), 0);
    EXPECT_STREQ(narrow, "29 Feb 2004");
    EXPECT_EQ(m_dates.getText(&date, wide, u"HH12:MI PM"), 0);
    EXPECT_EQ(std::u16string(wide), u"01:45 PM");

    ZvDate back = {};
    // FEB is accepted for Mon, so month names are read without regard to case. The template has no
    // time fields, and the time comes out as zero.
    EXPECT_EQ(m_dates.setFromText(&back, "29 FEB 2004", "DD Mon YYYY"), 0);
    EXPECT_TRUE(sameBytes(back, makeDate(2004, 2, 29)));
    EXPECT_EQ(m_dates.setFromText(&back, u"01:45 pm", u"HH12:MI PM"), 0);
    EXPECT_EQ(back.m_nHour, 13);

    // A row makes exactly one argument null, so a result of -1 can be put down to that argument.
    struct Nulls {
        bool date, text, format;
    } rows[] = {{true, false, false}, {false, true, false}, {false, false, true}};
    for (const Nulls& row : rows) {
        ZvDate* target = row.date ? nullptr : &back;
        const char* text = row.text ? nullptr : "2004";
        const char* format = row.format ? nullptr : "YYYY";
        EXPECT_EQ(m_dates.setFromText(target, text, format), -1);
        EXPECT_EQ(m_dates.getText(row.date ? nullptr : &date, row.text ? nullptr : narrow, format), -1);
    }
}

TEST_F(DateUtils, CompiledFormatsServeManyCalls)
{
    IDateCompiledFormat<char>* narrow = m_dates.compileFormat("YYYY-MM-DD\"T\"HH24:MI:SS.MS");
    IDateCompiledFormat<char16_t>* wide = m_dates.compileFormat(u"Day, DD Month YYYY");
    ASSERT_NE(narrow, nullptr);
    ASSERT_NE(wide, nullptr);
    EXPECT_NE(narrow->m_pGetFormat, nullptr);
    EXPECT_NE(narrow->m_pSetFormat, nullptr);

    for (int day = 1; day <= 28; ++day) {
        // The components change with the day and stay in range: day 28 gives 04:56:31 and a
        // fraction of 28000000. The fraction is a whole number of milliseconds, because MS prints
        // three digits and anything finer would be lost on the way back.
        ZvDate date = makeDate(2021, 2, day, day % 24, 2 * day, 59 - day, day * 1000000);
        char text[64];
        // On entry the length is the size of the buffer; on return it is the number of characters
        // written, without the terminator.
        unsigned int length = sizeof text;
        ASSERT_EQ(m_dates.getText(&date, text, narrow, &length), 0);
        // 10 for the date, 1 for the quoted T, 8 for the time and 4 for the point with its
        // milliseconds make 23.
        EXPECT_EQ(length, 23u);
        ZvDate back = {};
        ASSERT_EQ(m_dates.setFromText(&back, text, narrow), 0) << text;
        EXPECT_TRUE(sameBytes(back, date)) << text;
    }

    ZvDate date = makeDate(2021, 2, 14);
    char16_t text[64];
    ASSERT_EQ(m_dates.getText(&date, text, wide, nullptr), 0);
    EXPECT_EQ(std::u16string(text), u"Sunday   , 14 February  2021"); // names padded to nine, as in to_char
    ZvDate back = {};
    EXPECT_EQ(m_dates.setFromText(&back, text, wide), 0);
    EXPECT_EQ(m_dates.setFromText(&back, u"Sunday, 14 February 2021", wide), 0);
    // 14 February 2021 was a Sunday, so a weekday that contradicts the date makes the text
    // invalid.
    EXPECT_EQ(m_dates.setFromText(&back, u"Monday, 14 February 2021", wide), -1);

    char small[8];
    unsigned int length = sizeof small;
    ZvDate any = makeDate(2021, 2, 14);
    EXPECT_EQ(m_dates.getText(&any, small, narrow, &length), -1);

    EXPECT_EQ(m_dates.getText(nullptr, small, narrow, &length), -1);
    EXPECT_EQ(m_dates.getText(&any, static_cast<char*>(nullptr), narrow, &length), -1);
    EXPECT_EQ(m_dates.getText(&any, small, static_cast<IDateCompiledFormat<char>*>(nullptr), &length), -1);
    EXPECT_EQ(m_dates.setFromText(nullptr, "x", narrow), -1);
    EXPECT_EQ(m_dates.setFromText(&any, static_cast<const char*>(nullptr), narrow), -1);
    EXPECT_EQ(m_dates.setFromText(&any, "x", static_cast<IDateCompiledFormat<char>*>(nullptr)), -1);

    // The caller owns a compiled format until it is destroyed here. The pointer is set to null, so
    // the second round of calls gets null and must do nothing.
    m_dates.destroyCompiledFormat(narrow);
    m_dates.destroyCompiledFormat(wide);
    EXPECT_EQ(narrow, nullptr);
    EXPECT_EQ(wide, nullptr);
    m_dates.destroyCompiledFormat(narrow);
    m_dates.destroyCompiledFormat(wide);
    EXPECT_EQ(narrow, nullptr);
}

TEST_F(DateUtils, FormatThatDoesNotCompileIsReportedOnce)
{
    // Expects exactly one message, although a format has two halves that can both fail.
    const Texts kReport = {u"Error: The date format could not be compiled."};
    // Refused by both halves, and one that prints but cannot be read back
    // (a 12-hour clock without AM or PM): the printing half is freed too.
    for (const char* format : {"YYYY-QQ", "HH12:MI", "\"open", ""}) {
        SCOPED_TRACE(format);
        HostRecorder host;
        AssertRecorder asserts;
        EXPECT_EQ(m_dates.compileFormat(format), nullptr);
        EXPECT_EQ(host.texts(), kReport);
        std::u16string wide(format, format + std::char_traits<char>::length(format));
        // Drops the narrow call's message, so that the wide call has to report on its own.
        host.clear();
        EXPECT_EQ(m_dates.compileFormat(wide.c_str()), nullptr);
        EXPECT_EQ(host.texts(), kReport);
        // A bad format is an ordinary input error: it goes to the host as a message and must not
        // trigger an assertion.
        EXPECT_TRUE(asserts.none());
    }
    HostRecorder host;
    EXPECT_EQ(m_dates.compileFormat(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(host.texts(), kReport);
}

TEST_F(DateUtils, MissingHalfOfACompiledFormatIsAsserted)
{
    IDateCompiledFormat<char> halves = {nullptr, nullptr};
    ZvDate date = makeDate(2004, 2, 29);
    char text[32];
    unsigned int length = sizeof text;
    AssertRecorder asserts;
    EXPECT_EQ(m_dates.getText(&date, text, &halves, &length), -1);
    EXPECT_EQ(m_dates.setFromText(&date, "2004", &halves), -1);
    // One assertion per call is expected, and both are recorded under the unit iutildati.
    EXPECT_EQ(asserts.units(), Units({"iutildati", "iutildati"}));
    EXPECT_TRUE(sameBytes(date, makeDate(2004, 2, 29)));
}

} // namespace
