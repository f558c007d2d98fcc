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

// A date of the calendar.
struct CivilDate {
    int m_nYear;  // 1 on
    int m_nMonth; // 1-12
    int m_nDay;   // 1-31
};

// 1 for a leap year, else 0.
constexpr int leapFlag(int year) { return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0; }

// Days after 0001-01-01 of year, month (1-12) and day; the day is used as it
// stands (0 is the last day of the month before), by walking the cycles of
// 1600, 400, 100, 4 and 1 years.
int dayNumber(int year, int month, int day);

// The date of day number n (0 or more). False when the cycle walk ends on a
// day past the year's end (the date is then filled all the same), which it
// never does for a sound calendar.
bool dateOfDayNumber(int n, CivilDate& date);

} // namespace zvdate

#endif
