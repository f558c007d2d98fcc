// Conversions between dates and second counts, in the process's zone and in
// zones the tests choose. tests/sdk/dates_tz.cmake runs the DateConvert
// suites once per zone of interest.
#include "iutildati.h"

#include <gtest/gtest.h>

#include <assert_recorder.h>
#include <date_records.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace {

#if defined(_WIN32)
// The C run-time's spellings of the calls the tests compare with.
void localtime_r(const time_t* t, std::tm* tm) { localtime_s(tm, t); }
// The third parameter, overwrite in POSIX, has no counterpart here: _putenv_s replaces an existing
// value, which is what the callers' 1 asks for.
void setenv(const char* name, const char* value, int) { _putenv_s(name, value); }
// An empty value makes _putenv_s remove the variable.
void unsetenv(const char* name) { _putenv_s(name, ""); }
void tzset() { _tzset(); }
#endif

// 2147483647 - 86400, one day short of the largest signed 32-bit count: 2038-01-18 03:14:07 UTC.
// The tests check that conversions join without a step here.
constexpr std::int64_t kLimit = 2147397247;

// An independent reference: days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last.
    y -= m <= 2;
    // Rounds down for negative years too, which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March. The -3 wraps in unsigned arithmetic and comes out
    // right after the addition.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Reads the fields as UTC and leaves the fraction out. Callers subtract a zone's offset from the
// result to get the instant of local fields.
std::int64_t utcCount(const ZvDate& d)
{
    return daysFromCivil(d.m_nYear, d.m_nMonth, d.m_nDay) * 86400 + d.m_nHour * 3600 + d.m_nMinute * 60 + d.m_nSecond;
}

std::string show(const ZvDate& d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%d", d.m_nYear, d.m_nMonth, d.m_nDay, d.m_nHour,
                  d.m_nMinute, d.m_nSecond, d.m_nFraction);
    return text;
}

::testing::AssertionResult fieldsAre(const ZvDate& actual, const ZvDate& expected)
{
    // Compares the printed forms, so the fraction takes part and the reserved fields do not.
    if (show(actual) == show(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << show(actual) << " instead of " << show(expected);
}

// The C library's view of an instant in the current zone, used as the expected value. tm counts
// years from 1900 and months from 0, hence the two additions.
ZvDate localOf(std::int64_t t)
{
    time_t value = static_cast<time_t>(t);
    std::tm tm = {};
    localtime_r(&value, &tm);
    return makeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Conversions in the zone the process was started in.
class DateConvert : public ::testing::Test {
protected:
    // googletest makes a new fixture for each test, so no test sees an object that another one has
    // used.
    IUtilsDateImpl m_dates;
};

TEST_F(DateConvert, FixedFiguresOfTheCalendar)
{
    // Boundary dates with their counts: the ends of the calendar, both sides of 1970 and of
    // kLimit, and the turn of a 400-year cycle at 2401. Each is converted in both directions.
    struct Case {
        ZvDate date;
        std::int64_t seconds;
    } cases[] = {
        {makeDate(1, 1, 1), -62135596800},
        {makeDate(1601, 1, 1), -11644473600},
        {makeDate(1600, 12, 31), -11644473600 - 86400},
        {makeDate(1969, 12, 31, 23, 59, 59), -1},
        {makeDate(1970, 1, 1), 0},
        {makeDate(1970, 12, 31, 23, 59, 59), 31535999},
        {makeDate(1971, 1, 1), 31536000},
        {makeDate(2038, 1, 18, 3, 14, 7), kLimit},
        {makeDate(2038, 1, 18, 3, 14, 8), kLimit + 1},
        {makeDate(2400, 12, 31, 23, 59, 59), 13601087999},
        {makeDate(2401, 1, 1), 13601088000},
        {makeDate(9999, 12, 31, 23, 59, 59), 253402300799},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.date));
        std::int64_t seconds = 0;
        // -1 is not the expected 42, so a fraction that is never written shows.
        int fraction = -1;
        ZvDate date = c.date;
        date.m_nFraction = 42;
        ASSERT_EQ(m_dates.getSeconds(&date, IFALSE, &seconds, &fraction), ISUCCESS);
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_EQ(fraction, 42);

        ZvDate back = makeDate(5, 5, 5);
        // The reserved fields get marks of their own, because setFromSeconds must fill in the date
        // without touching them.
        back.m_nReserved1 = 0xABCD;
        back.m_nReserved2 = 0xEF;
        ASSERT_EQ(m_dates.setFromSeconds(&back, IFALSE, c.seconds, 42), ISUCCESS);
        EXPECT_TRUE(fieldsAre(back, date));
        EXPECT_EQ(back.m_nReserved1, 0xABCD);
        EXPECT_EQ(back.m_nReserved2, 0xEF);
    }
}

// Walks day by day from 0001-01-01 to 1970-12-31. Each count is checked against the independent
// formula and against the day before, then converted back.
TEST_F(DateConvert, EveryUtcDateUpTo1970RoundTrips)
{
    ZvDate date = makeDate(1, 1, 1);
    std::int64_t previous = 0;
    int days = 0;
    for (int year = 1; year <= 1970; ++year) {
        for (int month = 1; month <= 12; ++month) {
            static const int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            // Adds the leap day in February by the Gregorian rule: 1900 has none, 1600 has one.
            int length = kLength[month - 1] + (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0));
            for (int day = 1; day <= length; ++day, ++days) {
                // A different time of day each day, so hours, minutes and seconds move too.
                date = makeDate(year, month, day, days % 24, days % 60, (days / 7) % 60, days % 1000);
                std::int64_t seconds = 0;
                int fraction = 0;
                // ASSERT, so one wrong rule stops the test at the first bad date instead of
                // printing hundreds of thousands of failures.
                ASSERT_EQ(m_dates.getSeconds(&date, IFALSE, &seconds, &fraction), ISUCCESS) << show(date);
                ASSERT_EQ(seconds, utcCount(date)) << show(date);
                // With the time of day taken off, each midnight must lie exactly 86400 seconds
                // after the last. The first day has none before it.
                ASSERT_TRUE(days == 0 || seconds - date.m_nHour * 3600 - date.m_nMinute * 60 - date.m_nSecond ==
                                             previous + 86400)
                    << show(date);
                previous = seconds - date.m_nHour * 3600 - date.m_nMinute * 60 - date.m_nSecond;
                ZvDate back = {};
                ASSERT_EQ(m_dates.setFromSeconds(&back, IFALSE, seconds, fraction), ISUCCESS);
                ASSERT_TRUE(fieldsAre(back, date));
            }
        }
    }
    EXPECT_EQ(days, 719527); // day number of 1971-01-01
}

// The year steps by 37 from 1 to 1925 and on to 1962, then by 1 up to 2051, then by 37 again.
TEST_F(DateConvert, UtcCountsAreExactAcrossTheCalendar)
{
    // Sampled over the calendar, densely where the zone changes its offset;
    // every hour of the day occurs, the zone's change hours too.
    for (int year = 1; year <= 9999; year += (year < 1960 || year > 2050) ? 37 : 1) {
        for (int month = 1; month <= 12; ++month) {
            for (int day : {10, 20}) {
                // The hour comes from the sum of year, month and day, so it shifts from one sample
                // to the next, while minute and second stay at 30:15.
                ZvDate date = makeDate(year, month, day, (year + month + day) % 24, 30, 15);
                SCOPED_TRACE(show(date));
                std::int64_t seconds = 0;
                int fraction = 0;
                ASSERT_EQ(m_dates.getSeconds(&date, IFALSE, &seconds, &fraction), ISUCCESS);
                ASSERT_EQ(seconds, utcCount(date));
                ZvDate back = {};
                ASSERT_EQ(m_dates.setFromSeconds(&back, IFALSE, seconds, 0), ISUCCESS);
                ASSERT_TRUE(fieldsAre(back, date));
            }
        }
    }
}

TEST_F(DateConvert, UtcCountsDoNotDependOnTheZone)
{
    // UTC fields where the zone's offset has changed since 1970 or lies in
    // a local gap, each a count that used to come out wrong in some zone.
    struct Case {
        ZvDate date;
        std::int64_t seconds;
    } const cases[] = {
        {makeDate(2012, 12, 9, 14, 36, 51), 1355063811}, // Kathmandu went from +5:30 to +5:45 in 1986
        {makeDate(2038, 1, 18, 3, 14, 8), 2147397248},
        {makeDate(2038, 1, 18, 3, 14, 7), 2147397247},
        {makeDate(1971, 4, 25, 2, 30, 0), 41394600},     // New York's 1971 gap, as local fields
        {makeDate(1980, 4, 6, 3, 30, 0), 323839800},     // Berlin's 1980 gap
        {makeDate(2027, 5, 21, 18, 11, 3), 1810923063},  // Casablanca's Ramadan standard time
        {makeDate(1971, 10, 31, 1, 30, 0), 57720600},    // New York's 1971 repeated hour
        {makeDate(2008, 4, 6, 2, 50, 0), 1207450200},    // Chatham's 2008 repeated hour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.date));
        std::int64_t seconds = 0;
        int fraction = 0;
        ASSERT_EQ(m_dates.getSeconds(&c.date, IFALSE, &seconds, &fraction), ISUCCESS);
        // Checked against the written figure and against utcCount, so a mistake shared by the code
        // and the formula would still show.
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_EQ(seconds, utcCount(c.date));
        ZvDate back = {};
        ASSERT_EQ(m_dates.setFromSeconds(&back, IFALSE, c.seconds, 0), ISUCCESS);
        EXPECT_TRUE(fieldsAre(back, c.date));
    }
}

TEST_F(DateConvert, BranchesMeetAtZeroAndAtTheLimit)
{
    // Seconds 0 and -1 stand on either side of 1970, kLimit and kLimit + 1 on either side of the
    // upper limit; each pair must give neighbouring dates.
    ZvDate date = {};
    ASSERT_EQ(m_dates.setFromSeconds(&date, IFALSE, 0, 7), ISUCCESS);
    EXPECT_TRUE(fieldsAre(date, makeDate(1970, 1, 1, 0, 0, 0, 7)));
    ASSERT_EQ(m_dates.setFromSeconds(&date, IFALSE, -1, 0), ISUCCESS);
    EXPECT_TRUE(fieldsAre(date, makeDate(1969, 12, 31, 23, 59, 59)));
    ASSERT_EQ(m_dates.setFromSeconds(&date, IFALSE, kLimit, 0), ISUCCESS);
    EXPECT_TRUE(fieldsAre(date, makeDate(2038, 1, 18, 3, 14, 7)));
    ASSERT_EQ(m_dates.setFromSeconds(&date, IFALSE, kLimit + 1, 0), ISUCCESS);
    EXPECT_TRUE(fieldsAre(date, makeDate(2038, 1, 18, 3, 14, 8)));

    // Local time: the limit as the zone shows it, and one second later.
    ZvDate limit = localOf(kLimit);
    std::int64_t seconds = 0;
    int fraction = 0;
    // The fields come from localtime_r, so this checks that getSeconds undoes the C library's
    // conversion at the limit, and the same one second later.
    ASSERT_EQ(m_dates.getSeconds(&limit, ITRUE, &seconds, &fraction), ISUCCESS);
    EXPECT_EQ(seconds, kLimit);
    ZvDate next = localOf(kLimit + 1);
    ASSERT_EQ(m_dates.getSeconds(&next, ITRUE, &seconds, &fraction), ISUCCESS);
    EXPECT_EQ(seconds, kLimit + 1);
    ASSERT_EQ(m_dates.setFromSeconds(&date, ITRUE, kLimit, 0), ISUCCESS);
    EXPECT_TRUE(fieldsAre(date, limit));
    ASSERT_EQ(m_dates.setFromSeconds(&date, ITRUE, kLimit + 1, 0), ISUCCESS);
    EXPECT_TRUE(fieldsAre(date, next));
}

TEST_F(DateConvert, LimitCorrectionFollowsDaylightSavingAtTheLimit)
{
    // Zero where the zone keeps its standard offset at the limit; minus the
    // daylight-saving shift where it does not.
    time_t limit = static_cast<time_t>(kLimit);
    std::tm tm = {};
    localtime_r(&limit, &tm);
    // The offset east of UTC (tm_gmtoff where the C library has it).
    const std::int64_t offset = utcCount(makeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                                  tm.tm_min, tm.tm_sec)) - kLimit;
    // In Sydney the standard offset is 36000 and the one at the limit 39600, so the correction is
    // -3600.
    EXPECT_EQ(m_dates.limitCorrection(), m_dates.stdZoneOffset() - offset);
}

TEST_F(DateConvert, LocalTimeOf1970UsesTheStandardOffset)
{
    // 1970 always goes to the own calendar, with no daylight-saving shift.
    ZvDate date = makeDate(1970, 7, 1, 12);
    std::int64_t seconds = 0;
    int fraction = 0;
    ASSERT_EQ(m_dates.getSeconds(&date, ITRUE, &seconds, &fraction), ISUCCESS);
    // In New York noon on 1 July 1970 is therefore taken as 17:00 UTC, with the winter offset of
    // -18000, although summer time was in force there.
    EXPECT_EQ(seconds, utcCount(date) - m_dates.stdZoneOffset());

    // 1971 goes to mktime.
    ZvDate later = makeDate(1971, 7, 1, 12);
    std::tm tm = {};
    tm.tm_year = 71;
    tm.tm_mon = 6;
    tm.tm_mday = 1;
    tm.tm_hour = 12;
    // -1 leaves it to mktime to find out whether daylight-saving time applies on that date.
    tm.tm_isdst = -1;
    ASSERT_EQ(m_dates.getSeconds(&later, ITRUE, &seconds, &fraction), ISUCCESS);
    EXPECT_EQ(seconds, static_cast<std::int64_t>(mktime(&tm)));
}

TEST_F(DateConvert, LocalCountsOfTheCLibraryRangeRoundTrip)
{
    // The step is five days, one hour and seven seconds, so the samples drift through the hours of
    // the day as well as the seasons.
    for (std::int64_t t = 86400; t <= kLimit; t += 86400 * 5 + 3607) {
        ZvDate date = {};
        ASSERT_EQ(m_dates.setFromSeconds(&date, ITRUE, t, 0), ISUCCESS);
        ASSERT_TRUE(fieldsAre(date, localOf(t)));
        if (date.m_nYear == 1970)
            continue; // 1970 takes the fixed standard offset
        std::int64_t seconds = 0;
        int fraction = 0;
        ASSERT_EQ(m_dates.getSeconds(&date, ITRUE, &seconds, &fraction), ISUCCESS);
        // When clocks go back, two instants share the same local fields and getSeconds picks the
        // earlier. A different count is accepted if it is earlier and shows the same fields.
        if (seconds != t) {
            // Only the later instant of a repeated local time gives the earlier one back.
            ASSERT_LT(seconds, t) << show(date);
            ASSERT_TRUE(fieldsAre(localOf(seconds), date));
        }
    }
}

TEST_F(DateConvert, OutsideTheCalendarFailsAndTouchesNothing)
{
    // A local count converts when both the instant and its local fields lie
    // in the calendar; fields beyond the limit take the correction.
    const std::int64_t std = m_dates.stdZoneOffset();
    // The variable std above does not hide the namespace: a name followed by :: is looked up among
    // namespaces and types, not variables.
    const std::int64_t correction = m_dates.limitCorrection();
    const std::int64_t first = -62135596800;
    const std::int64_t last = 253402300799;
    // Works out from the zone's own figures whether a count should convert. In Sydney wall is
    // count + 3600 + 36000, the summer offset of 39600.
    auto localInside = [&](std::int64_t count) {
        const std::int64_t wall = count - correction + std;
        return count >= first && count <= last && wall >= first && wall <= last;
    };
    // The ends depend on the sign of the offset. In New York first - std is first + 18000, which
    // shows as 0001-01-01 00:00 and is inside; in Berlin it lies 3600 seconds before first and is
    // outside. The extreme 64-bit counts are written as false directly, as localInside would
    // overflow on some of them.
    struct Case {
        IBOOLEAN isLocal;
        std::int64_t count;
        bool inside;
    } cases[] = {
        {IFALSE, first, true},
        {IFALSE, first - 1, false},
        {IFALSE, last, true},
        {IFALSE, last + 1, false},
        {ITRUE, first, localInside(first)},
        {ITRUE, first - 1, false},
        {ITRUE, first - std, localInside(first - std)},
        {ITRUE, first - std - 1, false},
        {ITRUE, last, localInside(last)},
        {ITRUE, last + 1, false},
        {ITRUE, last - std + correction, localInside(last - std + correction)},
        {ITRUE, last - std + correction + 1, false},
        {IFALSE, std::numeric_limits<std::int64_t>::min(), false},
        {IFALSE, std::numeric_limits<std::int64_t>::max(), false},
        {ITRUE, std::numeric_limits<std::int64_t>::min(), false},
        {ITRUE, std::numeric_limits<std::int64_t>::max(), false},
        {ITRUE, std::numeric_limits<std::int64_t>::max() - 86400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.isLocal ? " local" : " UTC"));
        // A date that no case can produce, so a failing call that writes even one field is
        // noticed.
        ZvDate date = makeDate(1999, 9, 9, 9, 9, 9, 9);
        EXPECT_EQ(m_dates.setFromSeconds(&date, c.isLocal, c.count, 1), c.inside ? ISUCCESS : IFAILURE);
        if (c.inside) {
            EXPECT_TRUE(date.m_nYear == 1 || date.m_nYear == 9999) << show(date);
        } else {
            EXPECT_TRUE(fieldsAre(date, makeDate(1999, 9, 9, 9, 9, 9, 9)));
        }
    }

    // Months 0, 13 and 255 and years 0, -1 and 10000 must be refused, both as UTC and as local
    // time.
    const ZvDate dates[] = {makeDate(2000, 0, 1), makeDate(2000, 13, 1), makeDate(1960, 255, 1),
                            makeDate(0, 1, 1),    makeDate(-1, 1, 1),    makeDate(10000, 1, 1)};
    for (const ZvDate& date : dates) {
        SCOPED_TRACE(show(date));
        // Marks that must survive the failing calls: the outputs are written on success alone.
        std::int64_t seconds = 77;
        int fraction = 88;
        EXPECT_EQ(m_dates.getSeconds(&date, IFALSE, &seconds, &fraction), IFAILURE);
        EXPECT_EQ(m_dates.getSeconds(&date, ITRUE, &seconds, &fraction), IFAILURE);
        EXPECT_EQ(seconds, 77);
        EXPECT_EQ(fraction, 88);
    }
}

// Month and year are checked for range, as the test above shows, but day and hour simply carry
// over into the next unit.
TEST_F(DateConvert, FieldsAreUsedAsTheyStand)
{
    // No validity test: day 0 is the last day of the month before, hour 30 the next day.
    ZvDate date = makeDate(1960, 3, 0, 30);
    std::int64_t seconds = 0;
    int fraction = 0;
    ASSERT_EQ(m_dates.getSeconds(&date, IFALSE, &seconds, &fraction), ISUCCESS);
    // 1960 is a leap year, so 0 March is 29 February, and its hour 30 is 06:00 on 1 March.
    EXPECT_EQ(seconds, utcCount(makeDate(1960, 3, 1, 6)));
}

// One pointer is null at a time, so each is shown to be checked by itself; the output that is
// passed must keep its value.
TEST_F(DateConvert, NullArgumentsFail)
{
    ZvDate date = makeDate(2000, 1, 1);
    std::int64_t seconds = 5;
    int fraction = 6;
    EXPECT_EQ(m_dates.setFromSeconds(nullptr, IFALSE, 0, 0), IFAILURE);
    EXPECT_EQ(m_dates.getSeconds(nullptr, IFALSE, &seconds, &fraction), IFAILURE);
    EXPECT_EQ(m_dates.getSeconds(&date, IFALSE, nullptr, &fraction), IFAILURE);
    EXPECT_EQ(m_dates.getSeconds(&date, IFALSE, &seconds, nullptr), IFAILURE);
    EXPECT_EQ(seconds, 5);
    EXPECT_EQ(fraction, 6);
}

TEST_F(DateConvert, ConversionsRunInManyThreadsAtOnce)
{
    // With TZ unset, glibc re-reads the zone name whenever it is asked to
    // (tzset, mktime) under a lock of its own, which ThreadSanitizer cannot
    // see. Naming the same zone (the system's) keeps the C library from
    // rewriting it.
    bool unset = std::getenv("TZ") == nullptr;
#if defined(_WIN32)
    unset = false; // the run-time reads the zone once, at _tzset
#endif
    // Done before any thread starts, because changing the environment while other threads read it
    // is a data race.
    if (unset) {
        setenv("TZ", ":/etc/localtime", 1);
        tzset();
    }
    // Runs past both ends of the calendar, so failing conversions are part of the load as well.
    std::vector<std::int64_t> counts;
    for (std::int64_t t = -70000000000; t < 300000000000; t += 999999937)
        counts.push_back(t);
    // A closer step over the range from 1970 to the limit, where the C library's functions come
    // in.
    for (std::int64_t t = 0; t < kLimit; t += 21474836)
        counts.push_back(t);
    // Worked out in one thread first, as the reference. A count outside the calendar leaves its
    // entry zeroed, like the zeroed date each thread starts from.
    std::vector<ZvDate> expected(counts.size());
    for (std::size_t i = 0; i < counts.size(); ++i)
        m_dates.setFromSeconds(&expected[i], ITRUE, counts[i], 0);

    // One counter per thread, so the increments need no lock; they are read after the joins.
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) {
        threads.emplace_back([&, k] {
            for (int round = 0; round < 5; ++round) {
                for (std::size_t i = 0; i < counts.size(); ++i) {
                    ZvDate date = {};
                    std::int64_t seconds = 0;
                    int fraction = 0;
                    m_dates.setFromSeconds(&date, ITRUE, counts[i], 0);
                    // Called to have both directions overlap between threads. Its result is not
                    // compared; the fields below are.
                    m_dates.getSeconds(&date, IFALSE, &seconds, &fraction);
                    if (show(date) != show(expected[i]))
                        ++mismatches[k];
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
    // Puts the environment back as it was, after the last thread has ended.
    if (unset) {
        unsetenv("TZ");
        tzset();
    }
}

// Conversions in a zone chosen by the test; the zone is restored afterwards.
class DateConvertInZone : public ::testing::Test {
protected:
#if defined(_WIN32)
    // Skipping in SetUp keeps the test bodies from running, so useZone is never reached on this
    // platform.
    void SetUp() override
    {
        GTEST_SKIP() << "the C run-time reads TZ only in its own form (EST5EDT, US rules): the zone database "
                        "cases run on POSIX";
    }
#endif
    // Switches the whole process to the zone, so no other thread may be converting dates
    // meanwhile. Call TearDown before a second call in the same test; otherwise the test's own
    // zone would be saved as the one to restore.
    void useZone(const char* zone)
    {
        const char* old = std::getenv("TZ");
        m_bHadZone = old != nullptr;
        // Copied into a string, since the pointer from getenv may become invalid once setenv
        // changes the variable.
        m_sOldZone = old != nullptr ? old : "";
        setenv("TZ", zone, 1);
        tzset();
        // Made after tzset, so the object and the offsets it reports belong to the new zone.
        m_pDates.reset(new IUtilsDateImpl);
    }
    // Called by googletest after each test and also directly at the end of loop rounds. Running it
    // twice is harmless: the saved zone is kept and is just set again.
    void TearDown() override
    {
        m_pDates.reset();
        // Unset and empty TZ mean different things to the C library, so the flag decides which of
        // the two comes back.
        if (m_bHadZone)
            setenv("TZ", m_sOldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // Null until useZone has been called, and again after TearDown.
    std::unique_ptr<IUtilsDateImpl> m_pDates;
    bool m_bHadZone = false;
    std::string m_sOldZone;
};

TEST_F(DateConvertInZone, SydneyKeepsDaylightSavingAtTheLimit)
{
    useZone("Australia/Sydney");
    EXPECT_EQ(m_pDates->stdZoneOffset(), 36000);
    EXPECT_EQ(m_pDates->limitCorrection(), -3600);

    ZvDate date = {};
    ASSERT_EQ(m_pDates->setFromSeconds(&date, ITRUE, kLimit + 1, 0), ISUCCESS);
    // 03:14:08 UTC plus eleven hours: the standard ten and one of daylight-saving time.
    EXPECT_TRUE(fieldsAre(date, makeDate(2038, 1, 18, 14, 14, 8)));
    std::int64_t seconds = 0;
    int fraction = 0;
    ASSERT_EQ(m_pDates->getSeconds(&date, ITRUE, &seconds, &fraction), ISUCCESS);
    EXPECT_EQ(seconds, kLimit + 1);

    // Summer beyond the limit: daylight-saving time, from the correction.
    ZvDate summer = makeDate(2039, 1, 10, 12);
    ASSERT_EQ(m_pDates->getSeconds(&summer, ITRUE, &seconds, &fraction), ISUCCESS);
    // 39600 is the standard 36000 less the correction of -3600.
    EXPECT_EQ(seconds, utcCount(summer) - 39600);

    // UTC has no daylight-saving time, so the correction leaves UTC alone.
    ASSERT_EQ(m_pDates->setFromSeconds(&date, IFALSE, kLimit + 1, 0), ISUCCESS);
    EXPECT_TRUE(fieldsAre(date, makeDate(2038, 1, 18, 3, 14, 8)));
    ZvDate far = makeDate(2400, 12, 31, 23, 59, 59);
    ASSERT_EQ(m_pDates->getSeconds(&far, IFALSE, &seconds, &fraction), ISUCCESS);
    EXPECT_EQ(seconds, 13601087999);
}

TEST_F(DateConvertInZone, StandardOffsetOfZonesWithoutDaylightSavingIn1970)
{
    struct Case {
        const char* zone;
        int offset;
    } cases[] = {{"UTC", 0},
                 {"America/New_York", -18000},
                 {"Europe/Berlin", 3600},
                 {"Asia/Kolkata", 19800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        useZone(c.zone);
        EXPECT_EQ(m_pDates->stdZoneOffset(), c.offset);
        EXPECT_EQ(m_pDates->limitCorrection(), 0);
        ZvDate local = makeDate(1960, 6, 1, 12);
        std::int64_t seconds = 0;
        int fraction = 0;
        ASSERT_EQ(m_pDates->getSeconds(&local, ITRUE, &seconds, &fraction), ISUCCESS);
        // Dates before 1970 use the standard offset in summer as well: noon on 1 June 1960 in New
        // York is 17:00 UTC.
        EXPECT_EQ(seconds, utcCount(local) - c.offset);
        // Restores the original zone here, so that the next round's useZone saves that one and not
        // this round's.
        TearDown();
    }
}

// Looking for a moment of standard time finds none in this zone. The object must still be
// constructed, and the checks on its offsets must be reached.
TEST_F(DateConvertInZone, ZoneThatKeepsDaylightSavingAllYearEndsItsSearch)
{
    // Daylight-saving time (UTC+2) from the first to the last moment of every year.
    useZone("XST-1XDT-2,0/0,J365/26");
    // Samples every 97 hours, four days and one hour, to make sure that the C library reads the
    // zone rule as intended before the object's figures are judged.
    for (std::int64_t t = 0; t < kLimit; t += 3600 * 97) {
        time_t value = static_cast<time_t>(t);
        std::tm tm = {};
        localtime_r(&value, &tm);
        ASSERT_GT(tm.tm_isdst, 0) << "the zone must keep daylight-saving time at " << t;
    }
    // No standard time within reach: the offset found at the start.
    EXPECT_EQ(m_pDates->stdZoneOffset(), 7200);
    // The offset at the limit is the same 7200, so nothing is left to correct.
    EXPECT_EQ(m_pDates->limitCorrection(), 0);

    ZvDate date = makeDate(1985, 6, 1, 12);
    std::int64_t seconds = 0;
    int fraction = 0;
    ASSERT_EQ(m_pDates->getSeconds(&date, IFALSE, &seconds, &fraction), ISUCCESS);
    EXPECT_EQ(seconds, utcCount(date));
}

// Local times around every change of offset from 1971 to 2037, with the
// instants Python's zoneinfo gives them (fold=0), per zone
// (tests/fixtures/dates/make_zoneinfo_table.py).
struct ZoneinfoRow {
    ZvDate local;        // the local fields converted
    std::string kind;    // plain, gap, repeated or edge
    std::int64_t instant; // zoneinfo's instant of them
    ZvDate shown;        // zoneinfo's local fields of that instant
};

// Reads one row per line: the zone, six local fields, the kind, the instant and the six fields
// shown for it. Blank lines, lines starting with '#' and incomplete ones are passed over. A file
// that cannot be opened gives an empty table, so callers must check what they got.
std::map<std::string, std::vector<ZoneinfoRow>> zoneinfoTable()
{
    std::map<std::string, std::vector<ZoneinfoRow>> table;
    std::ifstream file(ZDZ_TEST_FIXTURES "/dates/zoneinfo_local.tsv");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream in(line);
        std::string zone;
        ZoneinfoRow row;
        int f[6], g[6];
        in >> zone >> f[0] >> f[1] >> f[2] >> f[3] >> f[4] >> f[5] >> row.kind >> row.instant >> g[0] >> g[1] >> g[2] >>
            g[3] >> g[4] >> g[5];
        // A missing or non-numeric column puts the stream in a failed state; the half-filled row
        // is dropped.
        if (!in)
            continue;
        row.local = makeDate(f[0], f[1], f[2], f[3], f[4], f[5]);
        row.shown = makeDate(g[0], g[1], g[2], g[3], g[4], g[5]);
        table[zone].push_back(row);
    }
    return table;
}

TEST_F(DateConvertInZone, LocalTimesAgreeWithZoneinfo)
{
    const auto table = zoneinfoTable();
    // Stops here if the file was missing, since the loop below would otherwise pass without
    // checking anything.
    ASSERT_EQ(table.size(), 6u) << "tests/fixtures/dates/zoneinfo_local.tsv not read";
    for (const auto& [zone, rows] : table) {
        SCOPED_TRACE(zone);
        useZone(zone.c_str());
        int ambiguous = 0;
        for (const ZoneinfoRow& row : rows) {
            SCOPED_TRACE(show(row.local) + " " + row.kind);
            std::int64_t seconds = 0;
            int fraction = 0;
            ASSERT_EQ(m_pDates->getSeconds(&row.local, ITRUE, &seconds, &fraction), ISUCCESS);
            EXPECT_EQ(seconds, row.instant);
            ZvDate back = {};
            // Starts from the table's instant, not from the seconds just found, so the two
            // directions are judged separately. In a gap the fields shown differ from those
            // converted.
            ASSERT_EQ(m_pDates->setFromSeconds(&back, ITRUE, row.instant, 0), ISUCCESS);
            EXPECT_TRUE(fieldsAre(back, row.shown));
            ambiguous += row.kind == "gap" || row.kind == "repeated";
        }
        // Makes sure that each zone brought at least one skipped or repeated time, the cases this
        // test is for.
        EXPECT_GT(ambiguous, 0);
        TearDown();
    }
}

TEST_F(DateConvertInZone, RepeatedAndSkippedTimesDoNotDependOnWhatCameBefore)
{
    // The C library's mktime reads a repeated hour by the offset of its
    // previous call; the conversion must give one answer in any order and
    // in any thread.
    const auto table = zoneinfoTable();
    for (const char* zone : {"America/New_York", "Europe/Berlin", "Australia/Sydney", "Africa/Casablanca",
                             "Pacific/Chatham"}) {
        SCOPED_TRACE(zone);
        // The table is const, so operator[] is not available; find also tells a missing zone from
        // one without rows.
        const auto found = table.find(zone);
        ASSERT_NE(found, table.end());
        std::vector<ZoneinfoRow> rows;
        for (const ZoneinfoRow& row : found->second)
            if (row.kind != "plain")
                rows.push_back(row);
        useZone(zone);
        // Returns a count instead of using EXPECT, so that the main thread and the worker threads
        // can run the same code and the checks stay in the main thread.
        auto mismatches = [&](bool backwards) {
            int count = 0;
            for (std::size_t k = 0; k < rows.size(); ++k) {
                const ZoneinfoRow& row = rows[backwards ? rows.size() - 1 - k : k];
                std::int64_t seconds = 0;
                int fraction = 0;
                // A conversion far away in between, so that any remembered offset is the other one.
                ZvDate other = makeDate(row.local.m_nYear, 13 - row.local.m_nMonth, 15, 12);
                // The result is ignored; the call is there to change what mktime remembers. A row
                // in March is preceded by one in October, a row in November by one in February.
                m_pDates->getSeconds(&other, ITRUE, &seconds, &fraction);
                if (m_pDates->getSeconds(&row.local, ITRUE, &seconds, &fraction) != ISUCCESS || seconds != row.instant)
                    ++count;
            }
            return count;
        };
        // Forwards and then backwards, so each row is converted after different neighbours.
        EXPECT_EQ(mismatches(false), 0);
        EXPECT_EQ(mismatches(true), 0);
        // -1 is no possible count, so a thread that never stored its result would fail the
        // comparison.
        std::vector<int> perThread(4, -1);
        std::vector<std::thread> threads;
        // Threads 1 and 3 run backwards while 0 and 2 run forwards, mixing the orders at the same
        // moment.
        for (int k = 0; k < 4; ++k)
            threads.emplace_back([&, k] { perThread[k] = mismatches(k % 2 == 1); });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(perThread, std::vector<int>(4, 0));
        TearDown();
    }
}

TEST_F(DateConvertInZone, LocalCountsOutsideTheCalendarFail)
{
    // Local fields at the ends of the calendar. New York is five hours behind UTC, so its last
    // convertible local time in 9999 is 18:59:59; Berlin is one hour ahead, so its first in year 1
    // is 01:00:00.
    struct Case {
        const char* zone;
        ZvDate local;
        bool inside;
        std::int64_t seconds;
    } const cases[] = {
        {"America/New_York", makeDate(9999, 12, 31, 23, 59, 59), false, 0}, // 10000-01-01 04:59:59 UTC
        {"America/New_York", makeDate(9999, 12, 31, 18, 59, 59), true, 253402300799},
        {"America/New_York", makeDate(1, 1, 1, 0, 0, 0), true, -62135596800 + 18000},
        {"Europe/Berlin", makeDate(1, 1, 1, 0, 59, 59), false, 0},          // 0000-12-31 23:59:59 UTC
        {"Europe/Berlin", makeDate(1, 1, 1, 1, 0, 0), true, -62135596800},
        {"Europe/Berlin", makeDate(9999, 12, 31, 23, 59, 59), true, 253402300799 - 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + show(c.local));
        useZone(c.zone);
        std::int64_t seconds = 77;
        int fraction = 88;
        ASSERT_EQ(m_pDates->getSeconds(&c.local, ITRUE, &seconds, &fraction), c.inside ? ISUCCESS : IFAILURE);
        EXPECT_EQ(seconds, c.inside ? c.seconds : 77);
        // The fraction of a converted date is its own, here 0; on failure the mark 88 must still
        // be there.
        EXPECT_EQ(fraction, c.inside ? 0 : 88);
        if (c.inside) {
            ZvDate back = makeDate(5, 5, 5);
            ASSERT_EQ(m_pDates->setFromSeconds(&back, ITRUE, seconds, 0), ISUCCESS);
            EXPECT_TRUE(fieldsAre(back, c.local));
            ZvDate untouched = makeDate(5, 5, 5);
            // One second further out must fail. For New York in year 1 the instant would still be
            // inside and the local fields would fall in year 0; for New York in 9999 it is the
            // instant that leaves the calendar.
            EXPECT_EQ(m_pDates->setFromSeconds(&untouched, ITRUE, seconds + (c.local.m_nYear == 1 ? -1 : 1), 0),
                      IFAILURE);
            EXPECT_TRUE(fieldsAre(untouched, makeDate(5, 5, 5)));
        }
        TearDown();
    }
}

TEST_F(DateConvertInZone, LeapSecondIsStoredAsSecond59)
{
    // The right/ zones of the zone database count leap seconds, so localtime_r can show a second
    // 60 there.
    useZone("right/UTC");
    // Find the instant the zone shows as 1972-06-30 23:59:60.
    std::int64_t leap = -1;
    // Searches 40 seconds around the end of June 1972 and stops at the first hit; leap stays -1 if
    // the zone is not installed or shows none.
    for (std::int64_t t = 78796790; t < 78796830 && leap < 0; ++t) {
        time_t value = static_cast<time_t>(t);
        std::tm tm = {};
        localtime_r(&value, &tm);
        if (tm.tm_sec == 60)
            leap = t;
    }
    if (leap < 0)
        GTEST_SKIP() << "this system's right/UTC shows no leap second";
    ZvDate date = {};
    ASSERT_EQ(m_pDates->setFromSeconds(&date, ITRUE, leap, 0), ISUCCESS);
    // Second 60 is brought down to 59, so the leap second and the one before it give the same
    // fields.
    EXPECT_TRUE(fieldsAre(date, makeDate(1972, 6, 30, 23, 59, 59)));
}

} // namespace
