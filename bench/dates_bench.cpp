// dates_bench.cpp - the date conversions beside their anchors, on the same data.
//
// 100,000 random instants, so that no branch is learned. Own calendar (UTC
// instants of 1700-1969 and 2039-2400): against a straight days-from-civil
// and civil-from-days computation and std::chrono's sys_days, both ways.
// UTC inside the C library's range (1971-2037): against timegm and gmtime_r.
// Local time inside it: against bare mktime and localtime_r. Runs in a zone
// with daylight-saving rules, so the C library does its full work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <time.h>
#include <vector>

#include "iutildati.h"
#include "tests/support/date_records.h"

namespace {

// Times conversions between date fields and second counts in both directions, each library call
// next to one or more plain computations over the same arrays. main fixes the time zone and builds
// the samples through data() before anything runs; the benchmarks then only read them. Each loop
// steps through the samples with the same wrapping index, so that overhead is equal on both sides
// of a comparison. The far samples avoid the years around the C library's range, and the near ones
// stay inside it.
constexpr std::size_t kSamples = 100000;

// Counts days from 1970-01-01 with years that begin in March, so a leap day falls at the year's
// end and needs no special case. For 1970-01-01 the year becomes 1969, era 4, yoe 369 and doy 306;
// doe is 135080, and 584388 + 135080 - 719468 gives 0.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 first to round down;
    // yoe then stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The expression (153 * mp + 2) / 5 yields the days before month mp counted from March: 0 for
    // March, 31 for April, 61 for May. For January and February, 9 is added to reach 10 and 11.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil. Day 0 becomes 719468, which is era 4 and doe 135080; yoe comes out
// as 369, doy as 306 and mp as 10, so the result is day 1, month 1, and year 369 + 1600 + 1 =
// 1970.
void civilFromDays(std::int64_t z, int& year, unsigned& month, unsigned& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The three corrections take out the leap days before dividing by 365; the last one keeps the
    // final day of a 400-year era, doe 146096, in year 399 instead of 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so one is added back for them.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// The arrays are parallel in pairs: farDates[i] and farCounts[i] are the same instant, and so are
// nearUtcDates[i] and nearCounts[i]. nearDates is drawn independently and matches no count.
struct Data {
    std::unique_ptr<IUtilsDateImpl> dates;
    std::vector<ZvDate> farDates;      // UTC fields of instants of 1700-1969 and 2039-2400
    std::vector<std::int64_t> farCounts;
    std::vector<ZvDate> nearDates;     // local fields of years 1971-2037
    std::vector<std::int64_t> nearCounts;
    std::vector<ZvDate> nearUtcDates;  // UTC fields of the near counts
};

ZvDate utcFields(std::int64_t s)
{
    // Rounds down for instants before 1970, so the second of the day stays within 0 to 86399. For
    // s = -1, days is -1 and ofDay is 86399, which is 23:59:59 on 1969-12-31; plain division would
    // give day 0 and a negative time.
    std::int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
    int ofDay = static_cast<int>(s - days * 86400);
    int year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    return makeDate(year, static_cast<int>(month), static_cast<int>(day), ofDay / 3600, ofDay % 3600 / 60, ofDay % 60);
}

// Builds the samples on the first call and hands out the same object afterwards. It is never
// freed, so references to it stay valid until the process ends.
Data& data()
{
    static Data* s_data = [] {
        Data* d = new Data;
        d->dates.reset(new IUtilsDateImpl);
        // A fixed seed makes repeated runs of the same program use the same samples.
        std::mt19937_64 random(20261224);
        // Both bounds are inclusive, which is why the upper bounds below are the last second of a
        // year and not the first of the next.
        auto pick = [&](std::int64_t low, std::int64_t high) {
            return std::uniform_int_distribution<std::int64_t>(low, high)(random);
        };
        const std::int64_t from1700 = daysFromCivil(1700, 1, 1) * 86400, to1969 = daysFromCivil(1970, 1, 1) * 86400 - 1;
        const std::int64_t from2039 = daysFromCivil(2039, 1, 1) * 86400, to2400 = daysFromCivil(2401, 1, 1) * 86400 - 1;
        for (std::size_t i = 0; i < kSamples; ++i) {
            // An even choice between the two far ranges gives each half of the samples on average,
            // although the later range covers more years.
            std::int64_t s = pick(0, 1) ? pick(from1700, to1969) : pick(from2039, to2400);
            d->farCounts.push_back(s);
            d->farDates.push_back(utcFields(s));
            // Days stop at 28, so every combination of year and month is a valid date without
            // checking month lengths.
            d->nearDates.push_back(makeDate(static_cast<int>(pick(1971, 2037)), static_cast<int>(pick(1, 12)),
                                            static_cast<int>(pick(1, 28)), static_cast<int>(pick(0, 23)),
                                            static_cast<int>(pick(0, 59)), static_cast<int>(pick(0, 59))));
            // The lower bound is 365 * 86400, the first second of 1971 in UTC. The upper bound is
            // 86400 below 2147483647, so a count shifted by any zone's offset still fits in 32
            // signed bits.
            std::int64_t near = pick(31536000, 2147397247);
            d->nearCounts.push_back(near);
            d->nearUtcDates.push_back(utcFields(near));
        }
        return d;
    }();
    return *s_data;
}

// Own calendar, date to count.
void BM_OwnCalendarToSeconds(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    for (auto _ : state) {
        std::int64_t seconds;
        int fraction;
        // IFALSE goes with the UTC fields; the local benchmarks further down pass ITRUE with the
        // same calls.
        d.dates->getSeconds(&d.farDates[i], IFALSE, &seconds, &fraction);
        benchmark::DoNotOptimize(seconds);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_OwnCalendarToSeconds);

void BM_DaysFromCivilToSeconds(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    for (auto _ : state) {
        const ZvDate& date = d.farDates[i];
        // daysFromCivil returns 64 bits, so the product is computed in 64 bits; late in the year
        // 2400 it reaches about 13.6 billion, far beyond an int.
        std::int64_t seconds = daysFromCivil(date.m_nYear, date.m_nMonth, date.m_nDay) * 86400 +
                               date.m_nHour * 3600 + date.m_nMinute * 60 + date.m_nSecond;
        benchmark::DoNotOptimize(seconds);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_DaysFromCivilToSeconds);

void BM_ChronoSysDaysToSeconds(benchmark::State& state)
{
    using namespace std::chrono;
    Data& d = data();
    std::size_t i = 0;
    for (auto _ : state) {
        const ZvDate& date = d.farDates[i];
        // year / month / day only builds a calendar date; the conversion to sys_days does the day
        // count, and adding seconds makes the sum a count of seconds.
        sys_seconds t = sys_days{year{date.m_nYear} / month{date.m_nMonth} / day{date.m_nDay}} +
                        hours{date.m_nHour} + minutes{date.m_nMinute} + seconds{date.m_nSecond};
        std::int64_t count = t.time_since_epoch().count();
        benchmark::DoNotOptimize(count);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_ChronoSysDaysToSeconds);

// Own calendar, count to date.
void BM_OwnCalendarFromSeconds(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    ZvDate date = {};
    for (auto _ : state) {
        d.dates->setFromSeconds(&date, IFALSE, d.farCounts[i], 0);
        benchmark::DoNotOptimize(date);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_OwnCalendarFromSeconds);

void BM_CivilFromDaysFromSeconds(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    ZvDate date = {};
    for (auto _ : state) {
        std::int64_t s = d.farCounts[i];
        // The same rounding down as in utcFields, written out so that the whole conversion sits in
        // the timed loop. About half of the far counts are negative and take the second branch.
        std::int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
        int ofDay = static_cast<int>(s - days * 86400);
        unsigned month, day;
        civilFromDays(days, date.m_nYear, month, day);
        date.m_nMonth = static_cast<unsigned char>(month);
        date.m_nDay = static_cast<unsigned char>(day);
        date.m_nHour = static_cast<unsigned char>(ofDay / 3600);
        date.m_nMinute = static_cast<unsigned char>(ofDay % 3600 / 60);
        date.m_nSecond = static_cast<unsigned char>(ofDay % 60);
        benchmark::DoNotOptimize(date);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_CivilFromDaysFromSeconds);

void BM_ChronoSysDaysFromSeconds(benchmark::State& state)
{
    using namespace std::chrono;
    Data& d = data();
    std::size_t i = 0;
    ZvDate date = {};
    for (auto _ : state) {
        sys_seconds t{seconds{d.farCounts[i]}};
        // floor rounds toward negative infinity, so t - days is never negative, even before 1970;
        // a duration_cast would round those instants up to the next day. The type is written with
        // its namespace because the variable being declared hides the name days.
        sys_days days = floor<std::chrono::days>(t);
        year_month_day ymd{days};
        hh_mm_ss<seconds> time{t - days};
        date.m_nYear = static_cast<int>(ymd.year());
        date.m_nMonth = static_cast<unsigned char>(static_cast<unsigned>(ymd.month()));
        date.m_nDay = static_cast<unsigned char>(static_cast<unsigned>(ymd.day()));
        date.m_nHour = static_cast<unsigned char>(time.hours().count());
        date.m_nMinute = static_cast<unsigned char>(time.minutes().count());
        date.m_nSecond = static_cast<unsigned char>(time.seconds().count());
        benchmark::DoNotOptimize(date);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_ChronoSysDaysFromSeconds);

// UTC in the C library's range, date to count.
void BM_UtcToSecondsInCRange(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    for (auto _ : state) {
        std::int64_t seconds;
        int fraction;
        d.dates->getSeconds(&d.nearUtcDates[i], IFALSE, &seconds, &fraction);
        benchmark::DoNotOptimize(seconds);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_UtcToSecondsInCRange);

// The C library's break-down of a record's fields (no daylight-saving hint).
std::tm tmOf(const ZvDate& date)
{
    std::tm tm = {};
    // struct tm counts years from 1900 and months from 0, so June 2027 is stored as 127 and 5.
    tm.tm_year = date.m_nYear - 1900;
    tm.tm_mon = date.m_nMonth - 1;
    tm.tm_mday = date.m_nDay;
    tm.tm_hour = date.m_nHour;
    tm.tm_min = date.m_nMinute;
    tm.tm_sec = date.m_nSecond;
    return tm;
}

void BM_BareTimegm(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    for (auto _ : state) {
        const ZvDate& date = d.nearUtcDates[i];
        // timegm may rewrite the structure it is given, so it is filled anew from the record each
        // time, and that filling is part of the measured time.
        std::tm tm = tmOf(date);
        std::int64_t seconds = static_cast<std::int64_t>(timegm(&tm));
        benchmark::DoNotOptimize(seconds);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_BareTimegm);

// UTC in the C library's range, count to date.
void BM_UtcFromSecondsInCRange(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    ZvDate date = {};
    for (auto _ : state) {
        d.dates->setFromSeconds(&date, IFALSE, d.nearCounts[i], 0);
        benchmark::DoNotOptimize(date);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_UtcFromSecondsInCRange);

void BM_BareGmtime(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    for (auto _ : state) {
        // gmtime_r takes a pointer to time_t, so the 64-bit count is copied into a variable of
        // that type first.
        time_t t = static_cast<time_t>(d.nearCounts[i]);
        std::tm tm;
        gmtime_r(&t, &tm);
        benchmark::DoNotOptimize(tm);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_BareGmtime);

// C library branch, local date to count.
void BM_CLibraryToSecondsLocal(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    for (auto _ : state) {
        std::int64_t seconds;
        int fraction;
        d.dates->getSeconds(&d.nearDates[i], ITRUE, &seconds, &fraction);
        benchmark::DoNotOptimize(seconds);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_CLibraryToSecondsLocal);

void BM_BareMktime(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    for (auto _ : state) {
        const ZvDate& date = d.nearDates[i];
        std::tm tm = tmOf(date);
        // tmOf leaves this field at 0, which would declare standard time. -1 lets mktime decide
        // from the zone's rules: noon in July in Berlin is 10:00 UTC, but read as standard time it
        // would be 11:00 UTC, 3600 seconds more.
        tm.tm_isdst = -1;
        std::int64_t seconds = static_cast<std::int64_t>(mktime(&tm));
        benchmark::DoNotOptimize(seconds);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_BareMktime);

// C library branch, count to local date.
void BM_CLibraryFromSecondsLocal(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    ZvDate date = {};
    for (auto _ : state) {
        // ITRUE asks for local fields, so the zone's offset and daylight-saving state have to be
        // found for each instant; the same counts with IFALSE give the UTC cost to compare with.
        d.dates->setFromSeconds(&date, ITRUE, d.nearCounts[i], 0);
        benchmark::DoNotOptimize(date);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_CLibraryFromSecondsLocal);

void BM_BareLocaltime(benchmark::State& state)
{
    Data& d = data();
    std::size_t i = 0;
    for (auto _ : state) {
        time_t t = static_cast<time_t>(d.nearCounts[i]);
        std::tm tm;
        localtime_r(&t, &tm);
        benchmark::DoNotOptimize(tm);
        i = (i + 1) % kSamples;
    }
}
BENCHMARK(BM_BareLocaltime);

} // namespace

int main(int argc, char** argv)
{
    // A zone with daylight-saving rules, fixed so that runs compare.
    setenv("TZ", "Europe/Berlin", 1);
    // Must follow setenv: localtime_r, unlike mktime, is not required to reread TZ by itself.
    tzset();
    // Generates all samples up front, so the first benchmark to run does not have to build them.
    data();
    benchmark::Initialize(&argc, argv);
    // An option the benchmark library doesn't know ends the program here, before a long run starts
    // with settings the caller did not intend.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
