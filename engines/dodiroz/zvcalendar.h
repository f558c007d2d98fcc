// zvcalendar.h - the proleptic Gregorian calendar of the date conversions
// (internal).
//
// Day numbers count days after 0001-01-01, which is day 0; the calendar has
// no year 0 and nothing before year 1. Second counts are those of the date
// utilities: zero at 1970-01-01 00:00:00, kEpochOffset seconds after the
// calendar's first instant.
#ifndef ZEDEDOZE_DODIROZ_ZVCALENDAR_H
#define ZEDEDOZE_DODIROZ_ZVCALENDAR_H

#include <cstdint>

namespace zvdate {

constexpr std::int64_t kSecondsPerDay = 86400;
// Seconds from 0001-01-01 00:00:00 to 1970-01-01 00:00:00.
constexpr std::int64_t kEpochOffset = 62135596800;
// Seconds from 0001-01-01 00:00:00 to 10000-01-01 00:00:00: the calendar's end.
constexpr std::int64_t kCalendarEnd = 315537897600;
// The first and the last second count of the calendar:
// 0001-01-01 00:00:00 and 9999-12-31 23:59:59.
constexpr std::int64_t kFirstSecond = -kEpochOffset;
constexpr std::int64_t kLastSecond = kCalendarEnd - kEpochOffset - 1;

// A date of the calendar.
struct CivilDate {
    int m_nYear;  // 1 on
    int m_nMonth; // 1-12
    int m_nDay;   // 1-31
};

// 1 for a leap year, else 0.
constexpr int leapFlag(int year) { return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0; }

// The two conversions below are closed forms of Neri and Schneider
// ("Euclidean affine functions and their application to calendar
// algorithms", 2022): they count in a year that starts on March 1st, so
// that the leap day ends the year, and replace every division by a
// multiplication and a shift. Their cost does not depend on the date.

// Days after 0001-01-01 of year (1-9999), month (1-12) and day. The day is
// used as it stands: 0 is the month's eve, a day past the month's end runs
// into the next month.
constexpr int dayNumber(int year, int month, int day)
{
    const unsigned january = month <= 2 ? 1u : 0u;                     // January and February end the year before
    const unsigned y = static_cast<unsigned>(year) - january;           // the March-based year
    const unsigned m = static_cast<unsigned>(month) + 12 * january;     // 3-14
    const unsigned century = y / 100;
    const unsigned daysOfYears = 1461 * y / 4 - century + century / 4; // days before March 1st of y
    const unsigned daysOfMonths = (979 * m - 2919) / 32;                 // days from March 1st to month m
    // Unsigned arithmetic wraps where day 0 steps back over the start; the
    // sum comes out right all the same. 306 days run from 0000-03-01 to 0001-01-01.
    return static_cast<int>(daysOfYears + daysOfMonths + static_cast<unsigned>(day) - 1 - 306);
}

// The date of day number n (0 to 3652058, 9999-12-31). The inverse of
// dayNumber on every date of the calendar.
constexpr CivilDate dateOfDayNumber(int n)
{
    const unsigned fromMarch = static_cast<unsigned>(n) + 306; // days after 0000-03-01
    const unsigned n1 = 4 * fromMarch + 3;
    const unsigned century = n1 / 146097;
    const unsigned dayOfCentury = n1 % 146097 / 4;
    const unsigned n2 = 4 * dayOfCentury + 3;
    const std::uint64_t p2 = std::uint64_t(2939745) * n2;
    const unsigned yearOfCentury = static_cast<unsigned>(p2 >> 32);
    const unsigned dayOfYear = static_cast<unsigned>(p2) / 2939745 / 4; // 0 is March 1st
    const unsigned n3 = 2141 * dayOfYear + 197913;
    const unsigned month = n3 >> 16; // 3-14
    const unsigned day = (n3 & 0xFFFF) / 2141 + 1;
    const unsigned january = dayOfYear >= 306 ? 1u : 0u;
    return CivilDate{static_cast<int>(100 * century + yearOfCentury + january),
                     static_cast<int>(january != 0 ? month - 12 : month), static_cast<int>(day)};
}

// Seconds since 1970-01-01 00:00:00 of the fields read as UTC, each used as
// it stands (hour 24 is the next day's midnight).
constexpr std::int64_t civilSeconds(int year, int month, int day, int hour, int minute, int second)
{
    return std::int64_t(dayNumber(year, month, day)) * kSecondsPerDay - kEpochOffset + hour * 3600 + minute * 60 +
           second;
}

// The same two conversions by walking the cycles of 1600, 400, 100, 4 and 1
// years, largest first, as the calendar is defined; the reference the closed
// forms are held to. dateOfDayNumberByCycles is false when the walk ends on a
// day past the year's end (the date is filled all the same), which it never
// does for a sound calendar.
int dayNumberByCycles(int year, int month, int day);
bool dateOfDayNumberByCycles(int n, CivilDate& date);

static_assert(dayNumber(1970, 1, 1) * kSecondsPerDay == kEpochOffset, "epoch offset of the calendar");
static_assert(dayNumber(10000, 1, 1) * kSecondsPerDay == kCalendarEnd, "end of the calendar");
static_assert(dayNumber(1, 1, 1) == 0 && dayNumber(2000, 3, 0) == dayNumber(2000, 2, 29), "closed form");

} // namespace zvdate

#endif
