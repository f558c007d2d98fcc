// The own calendar: day numbers of dates and dates of day numbers.
#include "dodiroz/zvcalendar.h"

#include <gtest/gtest.h>

namespace {

// Day numbers as Python's date.toordinal() - 1 gives them.
struct DayCase {
    int year, month, day;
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
        zvdate::CivilDate date = {};
        ASSERT_TRUE(zvdate::dateOfDayNumber(c.number, date));
        EXPECT_EQ(date.m_nYear, c.year);
        EXPECT_EQ(date.m_nMonth, c.month);
        EXPECT_EQ(date.m_nDay, c.day);
    }
}

TEST(ZvCalendar, DayIsUsedAsItStands)
{
    // Day 0 is the month's eve, days past the month's end run into the next.
    EXPECT_EQ(zvdate::dayNumber(2000, 3, 0), zvdate::dayNumber(2000, 2, 29));
    EXPECT_EQ(zvdate::dayNumber(1999, 2, 29), zvdate::dayNumber(1999, 3, 1));
    EXPECT_EQ(zvdate::dayNumber(1970, 12, 32), zvdate::dayNumber(1971, 1, 1));
}

TEST(ZvCalendar, LeapYears)
{
    struct Case {
        int year;
        int leap;
    } const cases[] = {{1, 0}, {4, 1}, {100, 0}, {400, 1}, {1900, 0}, {2000, 1}, {2023, 0}, {2024, 1}, {9996, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(zvdate::leapFlag(c.year), c.leap) << c.year;
}

} // namespace
