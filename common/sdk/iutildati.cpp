// iutildati.cpp - the date utilities: the facade over ZvDate and the
// conversions between dates and second counts.
//
// Instants from 0 to the limit (2147397247, one day below the largest 32-bit
// value), and dates of 1971 up to it, go through the C library, which knows
// the zone's daylight-saving rules. Everything else goes through our own
// proleptic Gregorian calendar with fixed offsets: the zone's standard
// offset and, for local counts beyond the limit, a correction that makes the
// two methods meet there.
#include "iutildati.h"

#include <zededoze/isdkerr.h>

#include <new>

#include "dodiroz/zvdatetime.h"
#include "sdkassert.h"

namespace {

constexpr std::int64_t kLimit = 2147397247;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kDays400Years = 146097;
constexpr int kDays100Years = 36524;
constexpr int kDays4Years = 1461;
constexpr int kDaysYear = 365;

// The zone search looks at most this many days away from its start.
constexpr int kZoneSearchDays = 2 * 366;

// Days before the first of each month, by leap-year flag.
constexpr int kDaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// Bitwise rather than short-circuit, so that random years cost no mispredicted branch.
constexpr int leapFlag(int year) { return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0; }

// Days after 0001-01-01, by walking the cycles largest first. The month must be 1-12.
constexpr int dayNumber(int year, int month, int day)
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

// Seconds from 0001-01-01 00:00:00 to 1970-01-01 00:00:00.
constexpr std::int64_t kEpochOffset = dayNumber(1970, 1, 1) * kSecondsPerDay;
// Seconds from 0001-01-01 00:00:00 to 10000-01-01 00:00:00: the calendar's end.
constexpr std::int64_t kCalendarEnd = dayNumber(10000, 1, 1) * kSecondsPerDay;
static_assert(kEpochOffset == 62135596800, "epoch offset of the proleptic Gregorian calendar");

struct CivilDate {
    int m_nYear;  // 1 on
    int m_nMonth; // 1-12
    int m_nDay;   // 1-31
};

// The date of a day number (0 or more), by walking the cycles largest first.
CivilDate dateOfDayNumber(int n)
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
    int leap = leapFlag(year);
    ZDZ_ASSERT(n < kDaysYear + leap);
    int month = 12;
    while (month > 1 && kDaysBeforeMonth[leap][month - 1] > n)
        --month;
    return CivilDate{year, month, n - kDaysBeforeMonth[leap][month - 1] + 1};
}

void storeFields(ZvDate& date, int year, int month, int day, int hour, int minute, int second, int fraction)
{
    date.m_nYear = year;
    date.m_nMonth = static_cast<unsigned char>(month);
    date.m_nDay = static_cast<unsigned char>(day);
    date.m_nHour = static_cast<unsigned char>(hour);
    date.m_nMinute = static_cast<unsigned char>(minute);
    date.m_nSecond = static_cast<unsigned char>(second);
    date.m_nFraction = fraction;
}

int defaultYear() { return ZvDate::m_bCompatibility40 != 0 ? 1 : 1753; }

template <class C> IDateCompiledFormat<C>* compileBothWays(const C* format)
{
    IDateCompiledFormat<C>* compiled = new (std::nothrow) IDateCompiledFormat<C>{nullptr, nullptr};
    ZDZ_ASSERT(compiled != nullptr);
    if (compiled == nullptr)
        return nullptr;
    if (ZvDate::compileFormatGet(format, compiled->m_pGetFormat) == 0 &&
        ZvDate::compileFormatSet(format, compiled->m_pSetFormat) == 0)
        return compiled;
    sdkSetLastErrorFromCatalog(37013);
    ZvDate::deleteCompiledFormat(compiled->m_pGetFormat);
    ZvDate::deleteCompiledFormat(compiled->m_pSetFormat);
    delete compiled;
    return nullptr;
}

template <class C> void destroyBothWays(IDateCompiledFormat<C>*& format)
{
    if (format != nullptr) {
        ZvDate::deleteCompiledFormat(format->m_pGetFormat);
        ZvDate::deleteCompiledFormat(format->m_pSetFormat);
        delete format;
    }
    format = nullptr;
}

} // namespace

IUtilsDate::~IUtilsDate() {}

IUtilsDateImpl::IUtilsDateImpl()
    : m_nRecordSize(sizeof(ZvDate)), m_nLimitCorrection(0), m_nLimitYear(0), m_nLimitMonth(0), m_nLimitDay(0),
      m_nLimitHour(0), m_nLimitMinute(0), m_nLimitSecond(0), m_nStdZoneOffset(0)
{
    m_nStdZoneOffset = getZoneOffset(43200, IFALSE);

    std::tm limit = {};
    bool brokenDown = zvdate::breakDownLocal(kLimit, limit);
    ZDZ_ASSERT(brokenDown);
    m_nLimitYear = limit.tm_year + 1900;
    m_nLimitMonth = static_cast<unsigned char>(limit.tm_mon + 1);
    m_nLimitDay = static_cast<unsigned char>(limit.tm_mday);
    m_nLimitHour = static_cast<unsigned char>(limit.tm_hour);
    m_nLimitMinute = static_cast<unsigned char>(limit.tm_min);
    m_nLimitSecond = static_cast<unsigned char>(limit.tm_sec);

    // One second past the local limit: the own calendar counts it, still
    // without correction; the correction is what makes it the limit plus one.
    ZvDate next = {};
    storeFields(next, m_nLimitYear, m_nLimitMonth, m_nLimitDay, m_nLimitHour, m_nLimitMinute, m_nLimitSecond + 1, 0);
    std::int64_t count = 0;
    int fraction = 0;
    ISTATUS status = getSeconds(&next, ITRUE, &count, &fraction);
    ZDZ_ASSERT(status == ISUCCESS);
    m_nLimitCorrection = static_cast<int>(static_cast<std::int32_t>(kLimit + 1 - count));
}

IUtilsDateImpl::~IUtilsDateImpl() {}

int IUtilsDateImpl::getZoneOffset(int t, IBOOLEAN wantDst) const
{
    std::int64_t at = t;
    for (int day = 0; day <= kZoneSearchDays; ++day) {
        std::tm broken = {};
        zvdate::breakDownUtc(at, broken);
        broken.tm_isdst = -1;
        std::int64_t asLocal = zvdate::makeLocal(broken);
        bool dst = broken.tm_isdst > 0;
        if ((dst && wantDst == ITRUE) || (!dst && wantDst == IFALSE))
            return static_cast<int>(at - asLocal);
        at += wantDst == ITRUE ? -kSecondsPerDay : kSecondsPerDay;
    }
    // The zone never keeps the wanted state near t: the offset at t itself.
    std::tm broken = {};
    zvdate::breakDownUtc(t, broken);
    broken.tm_isdst = -1;
    return static_cast<int>(t - zvdate::makeLocal(broken));
}

ZvDate* IUtilsDateImpl::createDate(const ZvDate& source) const
{
    ZvDate* date = new (std::nothrow) ZvDate;
    ZDZ_ASSERT(date != nullptr);
    if (date != nullptr)
        *date = source;
    return date;
}

ZvDate* IUtilsDateImpl::createDate() const
{
    ZvDate* date = new (std::nothrow) ZvDate;
    ZDZ_ASSERT(date != nullptr);
    if (date != nullptr) {
        *date = ZvDate{};
        storeFields(*date, defaultYear(), 1, 1, 0, 0, 0, 0);
    }
    return date;
}

IDateCompiledFormat<IUChar>* IUtilsDateImpl::compileFormat(const IUChar* format) const
{
    return compileBothWays(format);
}

IDateCompiledFormat<char>* IUtilsDateImpl::compileFormat(const char* format) const { return compileBothWays(format); }

void IUtilsDateImpl::destroyDate(ZvDate*& date) const
{
    delete date;
    date = nullptr;
}

void IUtilsDateImpl::destroyCompiledFormat(IDateCompiledFormat<IUChar>*& format) const { destroyBothWays(format); }

void IUtilsDateImpl::destroyCompiledFormat(IDateCompiledFormat<char>*& format) const { destroyBothWays(format); }

IBOOLEAN IUtilsDateImpl::isValid(const ZvDate* date) const
{
    return date != nullptr && date->IsValid() ? ITRUE : IFALSE;
}

int IUtilsDateImpl::getYear(const ZvDate* date) const { return isValid(date) ? date->m_nYear : -1; }
int IUtilsDateImpl::getMonth(const ZvDate* date) const { return isValid(date) ? date->m_nMonth : -1; }
int IUtilsDateImpl::getDay(const ZvDate* date) const { return isValid(date) ? date->m_nDay : -1; }
int IUtilsDateImpl::getHour(const ZvDate* date) const { return isValid(date) ? date->m_nHour : -1; }
int IUtilsDateImpl::getMinute(const ZvDate* date) const { return isValid(date) ? date->m_nMinute : -1; }
int IUtilsDateImpl::getSecond(const ZvDate* date) const { return isValid(date) ? date->m_nSecond : -1; }
int IUtilsDateImpl::getFraction(const ZvDate* date) const { return isValid(date) ? date->m_nFraction : -1; }

ISTATUS IUtilsDateImpl::setDate(ZvDate* date, int year, int month, int day, int hour, int minute, int second,
                                int fraction) const
{
    ZDZ_ASSERT(date != nullptr);
    if (date == nullptr)
        return IFAILURE;
    storeFields(*date, year, month & 0xFF, day & 0xFF, hour & 0xFF, minute & 0xFF, second & 0xFF, fraction);
    return date->IsValid() ? ISUCCESS : IFAILURE;
}

void IUtilsDateImpl::copyDate(ZvDate& target, const ZvDate& source) const { target = source; }

int IUtilsDateImpl::setFromText(ZvDate* date, const IUChar* text) const
{
    ZDZ_ASSERT(date != nullptr && text != nullptr);
    return date != nullptr && text != nullptr ? date->Set(text) : -1;
}

int IUtilsDateImpl::setFromText(ZvDate* date, const char* text) const
{
    ZDZ_ASSERT(date != nullptr && text != nullptr);
    return date != nullptr && text != nullptr ? date->Set(text) : -1;
}

ISTATUS IUtilsDateImpl::setFromSecondsByCLibrary(ZvDate& date, IBOOLEAN isLocal, std::int64_t seconds,
                                                 int fraction) const
{
    std::tm broken = {};
    bool ok = isLocal == ITRUE ? zvdate::breakDownLocal(seconds, broken) : zvdate::breakDownUtc(seconds, broken);
    ZDZ_ASSERT(ok);
    if (!ok)
        return IFAILURE;
    storeFields(date, broken.tm_year + 1900, broken.tm_mon + 1, broken.tm_mday, broken.tm_hour, broken.tm_min,
                broken.tm_sec > 59 ? 59 : broken.tm_sec, fraction);
    return ISUCCESS;
}

ISTATUS IUtilsDateImpl::setFromSeconds(ZvDate* date, IBOOLEAN isLocal, std::int64_t seconds, int fraction) const
{
    ZDZ_ASSERT(date != nullptr);
    if (date == nullptr)
        return IFAILURE;
    if (seconds >= 0 && seconds <= kLimit)
        return setFromSecondsByCLibrary(*date, isLocal, seconds, fraction);
    // Far outside the calendar: refused before any sum can overflow.
    const std::int64_t kMargin = std::int64_t(1) << 33;
    if (seconds < -kEpochOffset - kMargin || seconds > kCalendarEnd - kEpochOffset + kMargin)
        return IFAILURE;
    std::int64_t sum = seconds;
    // The correction carries the zone's daylight-saving state at the limit;
    // UTC has none, so UTC counts stay exact on both sides of the limit.
    if (isLocal == ITRUE) {
        if (seconds > kLimit)
            sum -= m_nLimitCorrection;
        sum += m_nStdZoneOffset;
    }
    sum += kEpochOffset;
    if (sum < 0 || sum >= kCalendarEnd)
        return IFAILURE;
    int dayNumber = static_cast<int>(sum / kSecondsPerDay);
    int ofDay = static_cast<int>(sum % kSecondsPerDay);
    CivilDate civil = dateOfDayNumber(dayNumber);
    storeFields(*date, civil.m_nYear, civil.m_nMonth, civil.m_nDay, ofDay / 3600, ofDay % 3600 / 60, ofDay % 60,
                fraction);
    return ISUCCESS;
}

int IUtilsDateImpl::setFromText(ZvDate* date, const IUChar* text, const IDateCompiledFormat<IUChar>* format) const
{
    ZDZ_ASSERT(date != nullptr && text != nullptr && format != nullptr);
    if (date == nullptr || text == nullptr || format == nullptr)
        return -1;
    ZDZ_ASSERT(format->m_pSetFormat != nullptr);
    return date->Set(text, format->m_pSetFormat);
}

int IUtilsDateImpl::setFromText(ZvDate* date, const char* text, const IDateCompiledFormat<char>* format) const
{
    ZDZ_ASSERT(date != nullptr && text != nullptr && format != nullptr);
    if (date == nullptr || text == nullptr || format == nullptr)
        return -1;
    ZDZ_ASSERT(format->m_pSetFormat != nullptr);
    return date->Set(text, format->m_pSetFormat);
}

int IUtilsDateImpl::setFromText(ZvDate* date, const IUChar* text, const IUChar* format) const
{
    ZDZ_ASSERT(date != nullptr && text != nullptr && format != nullptr);
    return date != nullptr && text != nullptr && format != nullptr ? date->Set(text, format) : -1;
}

int IUtilsDateImpl::setFromText(ZvDate* date, const char* text, const char* format) const
{
    ZDZ_ASSERT(date != nullptr && text != nullptr && format != nullptr);
    return date != nullptr && text != nullptr && format != nullptr ? date->Set(text, format) : -1;
}

ISTATUS IUtilsDateImpl::getText(const ZvDate* date, IUChar* buffer) const
{
    ZDZ_ASSERT(date != nullptr && buffer != nullptr);
    if (!isValid(date) || buffer == nullptr)
        return IFAILURE;
    date->Get(buffer);
    return ISUCCESS;
}

ISTATUS IUtilsDateImpl::getText(const ZvDate* date, char* buffer) const
{
    ZDZ_ASSERT(date != nullptr && buffer != nullptr);
    if (!isValid(date) || buffer == nullptr)
        return IFAILURE;
    date->Get(buffer);
    return ISUCCESS;
}

ISTATUS IUtilsDateImpl::getSeconds(const ZvDate* date, IBOOLEAN isLocal, std::int64_t* seconds, int* fraction) const
{
    ZDZ_ASSERT(date != nullptr && seconds != nullptr && fraction != nullptr);
    if (date == nullptr || seconds == nullptr || fraction == nullptr)
        return IFAILURE;
    const int year = date->m_nYear;
    // Months outside 1-12 and years outside the calendar have no count.
    if (date->m_nMonth < 1 || date->m_nMonth > 12 || year < 1 || year > 9999)
        return IFAILURE;
    *fraction = date->m_nFraction;

    // Dates of 1971 up to the local limit go to the C library; (month, day,
    // hour, minute, second) compare in that order as one packed key.
    auto key = [](unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second) {
        return (std::uint64_t(month) << 32) | (day << 24) | (hour << 16) | (minute << 8) | second;
    };
    bool byCLibrary = (year > 1970) & (year < m_nLimitYear); // no branch on the year itself
    if (year == m_nLimitYear)
        byCLibrary = key(date->m_nMonth, date->m_nDay, date->m_nHour, date->m_nMinute, date->m_nSecond) <=
                     key(m_nLimitMonth, m_nLimitDay, m_nLimitHour, m_nLimitMinute, m_nLimitSecond);

    if (byCLibrary)
        return getSecondsByCLibrary(*date, isLocal, *seconds);

    const int ofDay = date->m_nHour * 3600 + date->m_nMinute * 60 + date->m_nSecond;
    std::int64_t count = dayNumber(year, date->m_nMonth, date->m_nDay) * kSecondsPerDay + ofDay - kEpochOffset;
    if (isLocal == ITRUE) {
        if (year >= m_nLimitYear)
            count += m_nLimitCorrection;
        count -= m_nStdZoneOffset;
    }
    *seconds = count;
    return ISUCCESS;
}

ISTATUS IUtilsDateImpl::getSecondsByCLibrary(const ZvDate& date, IBOOLEAN isLocal, std::int64_t& seconds) const
{
    std::tm broken = {};
    broken.tm_year = date.m_nYear - 1900;
    broken.tm_mon = date.m_nMonth - 1;
    broken.tm_mday = date.m_nDay;
    broken.tm_hour = date.m_nHour;
    broken.tm_min = date.m_nMinute;
    broken.tm_sec = date.m_nSecond;
    broken.tm_isdst = -1;
    std::int64_t t = zvdate::makeLocal(broken);
    seconds = t;
    if (t < 0)
        return IFAILURE;
    if (isLocal != IFALSE)
        return ISUCCESS;
    // The fields were UTC: undo the zone mktime applied to them.
    seconds = t + (broken.tm_isdst > 0 ? getZoneOffset(static_cast<int>(t), ITRUE) : m_nStdZoneOffset);
    return ISUCCESS;
}

int IUtilsDateImpl::getText(const ZvDate* date, IUChar* buffer, const IDateCompiledFormat<IUChar>* format,
                            unsigned int* length) const
{
    ZDZ_ASSERT(buffer != nullptr && date != nullptr && format != nullptr);
    if (buffer == nullptr || date == nullptr || format == nullptr)
        return -1;
    ZDZ_ASSERT(format->m_pGetFormat != nullptr);
    return date->Get(buffer, format->m_pGetFormat, length);
}

int IUtilsDateImpl::getText(const ZvDate* date, char* buffer, const IDateCompiledFormat<char>* format,
                            unsigned int* length) const
{
    ZDZ_ASSERT(buffer != nullptr && date != nullptr && format != nullptr);
    if (buffer == nullptr || date == nullptr || format == nullptr)
        return -1;
    ZDZ_ASSERT(format->m_pGetFormat != nullptr);
    return date->Get(buffer, format->m_pGetFormat, length);
}

int IUtilsDateImpl::getText(const ZvDate* date, IUChar* buffer, const IUChar* format) const
{
    ZDZ_ASSERT(buffer != nullptr && date != nullptr && format != nullptr);
    return buffer != nullptr && date != nullptr && format != nullptr ? date->Get(buffer, format) : -1;
}

int IUtilsDateImpl::getText(const ZvDate* date, char* buffer, const char* format) const
{
    ZDZ_ASSERT(buffer != nullptr && date != nullptr && format != nullptr);
    return buffer != nullptr && date != nullptr && format != nullptr ? date->Get(buffer, format) : -1;
}

int IUtilsDateImpl::getFixedNumber() const { return 19; }
