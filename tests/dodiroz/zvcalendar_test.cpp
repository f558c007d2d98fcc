// The own calendar: day numbers of dates and dates of day numbers.
#include "dodiroz/zvcalendar.h"

#include <gtest/gtest.h>

namespace {

// Day numbers as Python's date.toordinal() - 1 gives them.
struct DayCase {
    int year, month, day;
    // Day numbers start at 0 for 0001-01-01. The rows sit where a calendar formula tends to slip:
    // 400-12-31 closes the first 400-year cycle of 146097 days, so its number is 146096, and year
    // 100 goes from February 28 straight to March 1 (36217, 36218) because it is no leap year.
    int number;
} const kDays[] = {
    {1, 1, 1, 0},           {1, 12, 31, 364},        {4, 2, 29, 1154},         {100, 2, 28, 36217},
    {100, 3, 1, 36218},     {400, 12, 31, 146096},   {1600, 12, 31, 584387},   {1601, 1, 1, 584388},
    {1900, 2, 28, 693653},  {1900, 3, 1, 693654},    {1969, 12, 31, 719161},   {1970, 1, 1, 719162},
    {2000, 2, 29, 730178},  {2000, 3, 1, 730179},    {2038, 1, 19, 744017},    {2400, 12, 31, 876581},
    {9999, 12, 31, 3652058},
};

TEST(ZvCalendar, DayNumbersOfKnownDates)
{
    for (const DayCase& c : kDays) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(zvdate::dayNumber(c.year, c.month, c.day), c.number);
        EXPECT_EQ(zvdate::dayNumberByCycles(c.year, c.month, c.day), c.number);
        const zvdate::CivilDate date = zvdate::dateOfDayNumber(c.number);
        EXPECT_EQ(date.m_nYear, c.year);
        EXPECT_EQ(date.m_nMonth, c.month);
        EXPECT_EQ(date.m_nDay, c.day);
        zvdate::CivilDate walked = {};
        // An assertion, not an expectation, because the checks after it read the record this call
        // fills in.
        ASSERT_TRUE(zvdate::dateOfDayNumberByCycles(c.number, walked));
        EXPECT_EQ(walked.m_nYear, c.year);
        EXPECT_EQ(walked.m_nMonth, c.month);
        EXPECT_EQ(walked.m_nDay, c.day);
    }
}

TEST(ZvCalendar, ClosedFormsAgreeWithTheCycleWalkOnEveryDate)
{
    // Every date from 0001-01-01 to 9999-12-31, in order: the day numbers
    // run 0, 1, 2, ... without a gap, both ways and by both methods.
    static const int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Runs across all three loops and is advanced in the header of the day loop, so it carries on
    // over month and year ends and is compared with the calendar instead of being computed from
    // it.
    int expected = 0;
    for (int year = 1; year <= 9999; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int length = kLength[month - 1] + (month == 2 ? zvdate::leapFlag(year) : 0);
            for (int day = 1; day <= length; ++day, ++expected) {
                const int number = zvdate::dayNumber(year, month, day);
                const zvdate::CivilDate date = zvdate::dateOfDayNumber(expected);
                zvdate::CivilDate walked = {};
                const bool withinYear = zvdate::dateOfDayNumberByCycles(expected, walked);
                // A single condition for all the checks keeps about 3.65 million rounds cheap.
                // FAIL leaves the test at the first wrong date, since one slip would shift every
                // later day and flood the output.
                if (number != expected || zvdate::dayNumberByCycles(year, month, day) != expected || !withinYear ||
                    date.m_nYear != year || date.m_nMonth != month || date.m_nDay != day || walked.m_nYear != year ||
                    walked.m_nMonth != month || walked.m_nDay != day)
                    FAIL() << year << "-" << month << "-" << day << ": " << number << " instead of " << expected
                           << ", back " << date.m_nYear << "-" << date.m_nMonth << "-" << date.m_nDay
                           << ", walked back " << walked.m_nYear << "-" << walked.m_nMonth << "-" << walked.m_nDay;
            }
        }
    }
    // The counter stands one past the last day number, 3652058, so it equals the number of days
    // walked.
    EXPECT_EQ(expected, 3652059);
}

TEST(ZvCalendar, CivilSecondsOfFieldsAsTheyStand)
{
    // Fields are summed without being brought into range first. Three times 255 gives 255 * 3600 +
    // 255 * 60 + 255 = 933555, and March 0 at hour 30 is February 29 plus 30 hours, hence March 1,
    // 06:00.
    struct Case {
        int year, month, day, hour, minute, second;
        // Needs 64 bits: years 1 and 9999 lie far outside the 32-bit range, whose upper end is the
        // 2038 row.
        std::int64_t seconds;
    } const cases[] = {
        {1970, 1, 1, 0, 0, 0, 0},
        {1969, 12, 31, 23, 59, 59, -1},
        {1, 1, 1, 0, 0, 0, -62135596800},
        {9999, 12, 31, 23, 59, 59, 253402300799},
        {2038, 1, 19, 3, 14, 7, 2147483647},
        {1970, 1, 1, 24, 0, 0, 86400},         // hour 24: the next midnight
        {1970, 1, 1, 255, 255, 255, 933555},   // the largest 8-bit fields
        {1960, 3, 0, 30, 0, 0, -310413600},    // 1960-03-01 06:00
    };
    for (const Case& c : cases)
        EXPECT_EQ(zvdate::civilSeconds(c.year, c.month, c.day, c.hour, c.minute, c.second), c.seconds)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
}

TEST(ZvCalendar, DayIsUsedAsItStands)
{
    // Day 0 is the month's eve, days past the month's end run into the next.
    EXPECT_EQ(zvdate::dayNumber(2000, 3, 0), zvdate::dayNumber(2000, 2, 29));
    // 1999 has no February 29, so that day is one past the month's end and must share its number
    // with March 1.
    EXPECT_EQ(zvdate::dayNumber(1999, 2, 29), zvdate::dayNumber(1999, 3, 1));
    EXPECT_EQ(zvdate::dayNumber(1970, 12, 32), zvdate::dayNumber(1971, 1, 1));
}

TEST(ZvCalendar, LeapYears)
{
    // The flag must be exactly 0 or 1, not just nonzero, because the walk over every date adds it
    // to the length of February.
    struct Case {
        int year;
        int leap;
    } const cases[] = {{1, 0}, {4, 1}, {100, 0}, {400, 1}, {1900, 0}, {2000, 1}, {2023, 0}, {2024, 1}, {9996, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(zvdate::leapFlag(c.year), c.leap) << c.year;
}

} // namespace
