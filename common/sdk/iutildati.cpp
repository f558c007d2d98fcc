// iutildati.cpp - the date utilities: the facade over ZvDate and the
// conversions between dates and second counts.
//
// UTC fields and counts convert by the own proleptic Gregorian calendar
// (dodiroz/zvcalendar.h) alone: exact, and the same in every zone. Local
// time goes through the C library's break-down, which knows the zone's
// rules, for instants from 0 to the limit (2147397247, one day below the
// largest 32-bit value) and for local dates of 1971 up to it
// (dodiroz/zvdatetime.h resolves repeated and skipped local times); other
// local times take fixed offsets: the zone's standard offset and, beyond the
// limit, a correction that makes the two methods meet there. This unit
// checks the arguments, picks the method and keeps the time-zone state.
#include "iutildati.h"

#include <zededoze/isdkerr.h>

#include <new>

#include "dodiroz/zvcalendar.h"
#include "dodiroz/zvdatetime.h"
#include "sdkassert.h"
#include "zdzmsgno.h"

namespace {

constexpr std::int64_t kLimit = 2147397247;
using zvdate::kEpochOffset;
using zvdate::kFirstSecond;
using zvdate::kLastSecond;
using zvdate::kSecondsPerDay;

// The zone search looks at most this many days away from its start.
constexpr int kZoneSearchDays = 2 * 366;

// Narrows and stores without any validity check, so callers must bring values that fit a byte or
// check the date afterwards.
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

// The flag is read on each call, so a change of it affects the dates created afterwards.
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
    sdkSetLastErrorFromCatalog(zdz::msgno::kDateFormatNotCompiled);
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
    // The parameter is a reference, so the caller's own pointer is cleared and a second call does
    // nothing.
    format = nullptr;
}

} // namespace

IUtilsDate::~IUtilsDate() {}

IUtilsDateImpl::IUtilsDateImpl()
    : m_nRecordSize(sizeof(ZvDate)), m_nLimitCorrection(0), m_nLimitYear(0), m_nLimitMonth(0), m_nLimitDay(0),
      m_nLimitHour(0), m_nLimitMinute(0), m_nLimitSecond(0), m_nStdZoneOffset(0)
{
    zdz::refreshTimeZone();
    m_nStdZoneOffset = getZoneOffset(43200, IFALSE);

    zdz::BrokenDownTime limit = {};
    bool brokenDown = zvdate::breakDownLocal(kLimit, limit);
    ZDZ_ASSERT(brokenDown);
    m_nLimitYear = limit.m_nYear;
    m_nLimitMonth = static_cast<unsigned char>(limit.m_nMonth);
    m_nLimitDay = static_cast<unsigned char>(limit.m_nDay);
    m_nLimitHour = static_cast<unsigned char>(limit.m_nHour);
    m_nLimitMinute = static_cast<unsigned char>(limit.m_nMinute);
    m_nLimitSecond = static_cast<unsigned char>(limit.m_nSecond);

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
    // The state and the offset at each instant come from one break-down of
    // it, so the search depends on nothing converted before.
    std::int64_t at = t;
    for (int day = 0; day <= kZoneSearchDays; ++day) {
        zdz::BrokenDownTime local = {};
        std::int64_t offset = 0;
        if (zvdate::breakDownLocal(at, local) && zvdate::localOffset(at, offset)) {
            bool dst = local.m_nDst > 0;
            if ((dst && wantDst == ITRUE) || (!dst && wantDst == IFALSE))
                return static_cast<int>(offset);
        }
        at += wantDst == ITRUE ? -kSecondsPerDay : kSecondsPerDay;
    }
    // The zone never keeps the wanted state near t: the offset at t itself.
    std::int64_t offset = 0;
    bool known = zvdate::localOffset(t, offset);
    ZDZ_ASSERT(known);
    return static_cast<int>(offset);
}

ZvDate* IUtilsDateImpl::createDate(const ZvDate& source) const
{
    ZvDate* date = new (std::nothrow) ZvDate;
    ZDZ_ASSERT(date != nullptr);
    if (date != nullptr)
        *date = source;
    // The caller owns the date and gives it back through destroyDate(); null means that the
    // allocation failed.
    return date;
}

ZvDate* IUtilsDateImpl::createDate() const
{
    ZvDate* date = new (std::nothrow) ZvDate;
    ZDZ_ASSERT(date != nullptr);
    if (date != nullptr) {
        *date = ZvDate{};
        // A new date is midnight on 1 January of the default year, not a date of all zeros.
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

// -1 stands for a null or invalid date in all these getters. The byte-sized fields can never hold
// it, so there it cannot be mistaken for a value.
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
    if (date == nullptr)
        return IFAILURE;
    storeFields(*date, year, month & 0xFF, day & 0xFF, hour & 0xFF, minute & 0xFF, second & 0xFF, fraction);
    // The fields are already stored when they are checked, so a failing call leaves the date
    // changed.
    return date->IsValid() ? ISUCCESS : IFAILURE;
}

void IUtilsDateImpl::copyDate(ZvDate& target, const ZvDate& source) const { target = source; }

int IUtilsDateImpl::setFromText(ZvDate* date, const IUChar* text) const
{
    // -1 reports a missing argument; otherwise the result is whatever Set returns, not an ISTATUS.
    return date != nullptr && text != nullptr ? date->Set(text) : -1;
}

int IUtilsDateImpl::setFromText(ZvDate* date, const char* text) const
{
    return date != nullptr && text != nullptr ? date->Set(text) : -1;
}

ISTATUS IUtilsDateImpl::setFromLocalByCLibrary(ZvDate& date, std::int64_t seconds, int fraction) const
{
    zdz::BrokenDownTime local = {};
    bool ok = zvdate::breakDownLocal(seconds, local);
    ZDZ_ASSERT(ok);
    if (!ok)
        return IFAILURE;
    storeFields(date, local.m_nYear, local.m_nMonth, local.m_nDay, local.m_nHour, local.m_nMinute,
                local.m_nSecond > 59 ? 59 : local.m_nSecond, fraction);
    return ISUCCESS;
}

ISTATUS IUtilsDateImpl::setFromSeconds(ZvDate* date, IBOOLEAN isLocal, std::int64_t seconds, int fraction) const
{
    if (date == nullptr)
        return IFAILURE;
    // The fields to store, as a count read as UTC.
    std::int64_t wall = seconds;
    if (isLocal == ITRUE) {
        if (seconds >= 0 && seconds <= kLimit)
            return setFromLocalByCLibrary(*date, seconds, fraction);
        // The instant itself must lie in the calendar, as its fields must.
        if (seconds < kFirstSecond || seconds > kLastSecond)
            return IFAILURE;
        if (seconds > kLimit)
            wall -= m_nLimitCorrection;
        wall += m_nStdZoneOffset;
    }
    if (wall < kFirstSecond || wall > kLastSecond)
        return IFAILURE;
    const std::uint64_t sinceStart = static_cast<std::uint64_t>(wall + kEpochOffset);
    const std::uint64_t dayNumber = sinceStart / kSecondsPerDay;
    const int ofDay = static_cast<int>(sinceStart - dayNumber * kSecondsPerDay);
    const zvdate::CivilDate civil = zvdate::dateOfDayNumber(static_cast<int>(dayNumber));
    storeFields(*date, civil.m_nYear, civil.m_nMonth, civil.m_nDay, ofDay / 3600, ofDay % 3600 / 60, ofDay % 60,
                fraction);
    return ISUCCESS;
}

int IUtilsDateImpl::setFromText(ZvDate* date, const IUChar* text, const IDateCompiledFormat<IUChar>* format) const
{
    if (date == nullptr || text == nullptr || format == nullptr)
        return -1;
    // A compiled format holds two forms: reading text uses the set form, writing text the get
    // form.
    ZDZ_ASSERT(format->m_pSetFormat != nullptr);
    return date->Set(text, format->m_pSetFormat);
}

int IUtilsDateImpl::setFromText(ZvDate* date, const char* text, const IDateCompiledFormat<char>* format) const
{
    if (date == nullptr || text == nullptr || format == nullptr)
        return -1;
    ZDZ_ASSERT(format->m_pSetFormat != nullptr);
    return date->Set(text, format->m_pSetFormat);
}

int IUtilsDateImpl::setFromText(ZvDate* date, const IUChar* text, const IUChar* format) const
{
    return date != nullptr && text != nullptr && format != nullptr ? date->Set(text, format) : -1;
}

int IUtilsDateImpl::setFromText(ZvDate* date, const char* text, const char* format) const
{
    return date != nullptr && text != nullptr && format != nullptr ? date->Set(text, format) : -1;
}

ISTATUS IUtilsDateImpl::getText(const ZvDate* date, IUChar* buffer) const
{
    // The default format demands a valid date, while the overloads with a format only test for
    // null and leave the rest to Get. No buffer size is passed, so the caller must provide enough
    // room.
    if (!isValid(date) || buffer == nullptr)
        return IFAILURE;
    date->Get(buffer);
    return ISUCCESS;
}

ISTATUS IUtilsDateImpl::getText(const ZvDate* date, char* buffer) const
{
    if (!isValid(date) || buffer == nullptr)
        return IFAILURE;
    date->Get(buffer);
    return ISUCCESS;
}

ISTATUS IUtilsDateImpl::getSeconds(const ZvDate* date, IBOOLEAN isLocal, std::int64_t* seconds, int* fraction) const
{
    if (date == nullptr || seconds == nullptr || fraction == nullptr)
        return IFAILURE;
    const int year = date->m_nYear;
    // Months outside 1-12 and years outside the calendar have no count.
    if (date->m_nMonth < 1 || date->m_nMonth > 12 || year < 1 || year > 9999)
        return IFAILURE;
    // The fields as they stand, read as UTC.
    std::int64_t count =
        zvdate::civilSeconds(year, date->m_nMonth, date->m_nDay, date->m_nHour, date->m_nMinute, date->m_nSecond);
    if (isLocal != IFALSE && !localToCount(*date, isLocal, count))
        return IFAILURE;
    if (count < kFirstSecond || count > kLastSecond)
        return IFAILURE;
    *seconds = count;
    *fraction = date->m_nFraction;
    return ISUCCESS;
}

bool IUtilsDateImpl::localToCount(const ZvDate& date, IBOOLEAN isLocal, std::int64_t& count) const
{
    // Dates of 1971 up to the local limit go to the C library; (month, day,
    // hour, minute, second) compare in that order as one packed key.
    auto key = [](unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second) {
        return (std::uint64_t(month) << 32) | (day << 24) | (hour << 16) | (minute << 8) | second;
    };
    const int year = date.m_nYear;
    bool byCLibrary = year > 1970 && year < m_nLimitYear;
    if (year == m_nLimitYear)
        byCLibrary = key(date.m_nMonth, date.m_nDay, date.m_nHour, date.m_nMinute, date.m_nSecond) <=
                     key(m_nLimitMonth, m_nLimitDay, m_nLimitHour, m_nLimitMinute, m_nLimitSecond);
    if (byCLibrary)
        return zvdate::instantOfLocal(count, count);
    if (isLocal == ITRUE) {
        if (year >= m_nLimitYear)
            count += m_nLimitCorrection;
        count -= m_nStdZoneOffset;
    }
    return true;
}

int IUtilsDateImpl::getText(const ZvDate* date, IUChar* buffer, const IDateCompiledFormat<IUChar>* format,
                            unsigned int* length) const
{
    if (buffer == nullptr || date == nullptr || format == nullptr)
        return -1;
    // Uses the get form of the pair that compileFormat() built. The length pointer goes on to Get
    // untested, and the result is Get's own.
    ZDZ_ASSERT(format->m_pGetFormat != nullptr);
    return date->Get(buffer, format->m_pGetFormat, length);
}

int IUtilsDateImpl::getText(const ZvDate* date, char* buffer, const IDateCompiledFormat<char>* format,
                            unsigned int* length) const
{
    if (buffer == nullptr || date == nullptr || format == nullptr)
        return -1;
    ZDZ_ASSERT(format->m_pGetFormat != nullptr);
    return date->Get(buffer, format->m_pGetFormat, length);
}

int IUtilsDateImpl::getText(const ZvDate* date, IUChar* buffer, const IUChar* format) const
{
    return buffer != nullptr && date != nullptr && format != nullptr ? date->Get(buffer, format) : -1;
}

int IUtilsDateImpl::getText(const ZvDate* date, char* buffer, const char* format) const
{
    return buffer != nullptr && date != nullptr && format != nullptr ? date->Get(buffer, format) : -1;
}

int IUtilsDateImpl::getFixedNumber() const { return 19; }
