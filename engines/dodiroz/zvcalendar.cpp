// zvcalendar.cpp - day numbers by the calendar's cycles, the reference of the closed forms.
#include "dodiroz/zvcalendar.h"

namespace zvdate {
namespace {

// Converts dates to day numbers and back by counting whole calendar cycles, largest first, and
// finishing with a table of month starts. The two directions mirror each other, and the assertions
// compare the forward walk with the closed form at compile time.
constexpr int kDays400Years = 146097;
constexpr int kDays100Years = 36524;
constexpr int kDays4Years = 1461;
constexpr int kDaysYear = 365;

// Days before the first of each month, by leap-year flag.
constexpr int kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// 1970 is reached from year 1 by 1600, three 100s, seventeen 4s and one single year: 584388 +
// 109572 + 24837 + 365 = 719162.
constexpr int walkDayNumber(int year, int month, int day)
{
    int n = 0;
    int r = 1;
    while (r <= year - 1600) {
        n += 4 * kDays400Years;
        r += 1600;
    }
    while (r <= year - 400) {
        n += kDays400Years;
        r += 400;
    }
    while (r <= year - 100) {
        n += kDays100Years;
        r += 100;
    }
    while (r <= year - 4) {
        n += kDays4Years;
        r += 4;
    }
    for (int i = 0; i < 3 && r < year; ++i) {
        n += kDaysYear;
        ++r;
    }
    return n + kDaysBeforeMonth[leapFlag(year)][month - 1] + day - 1;
}

static_assert(walkDayNumber(1970, 1, 1) == dayNumber(1970, 1, 1), "cycle walk and closed form");
static_assert(walkDayNumber(10000, 1, 1) == dayNumber(10000, 1, 1), "cycle walk and closed form");

} // namespace

int dayNumberByCycles(int year, int month, int day) { return walkDayNumber(year, month, day); }

bool dateOfDayNumberByCycles(int n, CivilDate& date)
{
    int year = 1;
    while (n >= 4 * kDays400Years) {
        n -= 4 * kDays400Years;
        year += 1600;
    }
    while (n >= kDays400Years) {
        n -= kDays400Years;
        year += 400;
    }
    // Capped at three because a 400-year cycle is one day longer than four centuries. Day 146096
    // would otherwise start a fifth century; capped, it comes out as 0400-12-31. The cap on single
    // years does the same for a leap year's last day.
    for (int i = 0; i < 3 && n >= kDays100Years; ++i) {
        n -= kDays100Years;
        year += 100;
    }
    while (n >= kDays4Years) {
        n -= kDays4Years;
        year += 4;
    }
    for (int i = 0; i < 3 && n >= kDaysYear; ++i) {
        n -= kDaysYear;
        ++year;
    }
    const int leap = leapFlag(year);
    int month = 12;
    while (month > 1 && kDaysBeforeMonth[leap][month - 1] > n)
        --month;
    date = CivilDate{year, month, n - kDaysBeforeMonth[leap][month - 1] + 1};
    return n < kDaysYear + leap;
}

} // namespace zvdate
