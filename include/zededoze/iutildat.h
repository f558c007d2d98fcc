// iutildat.h - the date utilities: date records, compiled formats, text and
// second counts.
//
// One object per process, reached through the utilities singleton as a
// const IUtilsDate*; kit code never creates or deletes it. Every operation
// takes the record it works on, so any number of threads may call it at once.
//
//   const IUtilsDate* dates = IUtilsCommon::getInstance()->getUtilsDate();
//   ZvDate* date = dates->createDate();
//   if (dates->setFromText(date, "2004-02-29 13:45:30") == 0) {
//       std::int64_t seconds = 0;
//       int fraction = 0;
//       dates->getSeconds(date, IFALSE, &seconds, &fraction);  // 1078062330
//   }
//   dates->destroyDate(date);                                  // date is null now
//
// Second counts are signed 64-bit with zero at 1970-01-01 00:00:00 UTC and
// cover the calendar, 0001-01-01 00:00:00 to 9999-12-31 23:59:59 UTC; isLocal
// says whether the record's fields are local time or UTC. UTC fields and
// counts convert by calendar arithmetic: exact, and the same in every zone.
// Local time follows the zone's rules within the C library's range
// (instants 0 to 2147397247, 2038-01-18 03:14:07 UTC; for records, 1971 up
// to that limit); before it the zone's standard offset applies, after it
// the offset the zone keeps at the limit. The zone is read when the
// utilities are made. A local time that occurs twice (clocks set back) is
// the earlier instant; one that never occurs (clocks set forward over it)
// is read with the offset in force before the gap, so 02:30 in a gap from
// 02:00 to 03:00 is the instant shown as 03:30. The rule holds in every
// zone, whatever was converted before and in whichever thread. Results
// typed int are the date record's own (0 success, -1 failure).
#ifndef ZEDEDOZE_IUTILDAT_H
#define ZEDEDOZE_IUTILDAT_H

#include <cstdint>

#include "iframe.h"
#include "zvdate.h"

class ZEDEDOZE_EXPORT IUtilsDate {
public:
    // A new record copying all of source; null (asserted) when memory ran out.
    virtual ZvDate* createDate(const ZvDate& source) const = 0;
    // A new record holding the default date: year 1 (or 1753 when
    // ZvDate::m_bCompatibility40 is 0), January 1st, 00:00:00, fraction 0.
    virtual ZvDate* createDate() const = 0;
    // Compiles a template for printing and for parsing (see zvdate.h). Null
    // when either compilation fails; the failure is reported to the host
    // (message 37013) and nothing stays allocated.
    virtual IDateCompiledFormat<IUChar>* compileFormat(const IUChar* format) const = 0;
    virtual IDateCompiledFormat<char>* compileFormat(const char* format) const = 0;
    // Free what createDate or compileFormat made (null is fine) and null the pointer.
    virtual void destroyDate(ZvDate*& date) const = 0;
    virtual void destroyCompiledFormat(IDateCompiledFormat<IUChar>*& format) const = 0;
    virtual void destroyCompiledFormat(IDateCompiledFormat<char>*& format) const = 0;

    // IFALSE for null or an invalid date.
    virtual IBOOLEAN isValid(const ZvDate* date) const = 0;
    // A component of a valid date; -1 for null or an invalid date.
    virtual int getYear(const ZvDate* date) const = 0;
    virtual int getMonth(const ZvDate* date) const = 0;
    virtual int getDay(const ZvDate* date) const = 0;
    virtual int getHour(const ZvDate* date) const = 0;
    virtual int getMinute(const ZvDate* date) const = 0;
    virtual int getSecond(const ZvDate* date) const = 0;
    virtual int getFraction(const ZvDate* date) const = 0;
    // Stores year and fraction and the low 8 bits of the others, then gives
    // ISUCCESS when the result is valid, IFAILURE when not (the values stay).
    // IFAILURE for null.
    virtual ISTATUS setDate(ZvDate* date, int year, int month, int day, int hour, int minute, int second,
                            int fraction) const = 0;
    // Copies all of source over target.
    virtual void copyDate(ZvDate& target, const ZvDate& source) const = 0;

    // Reads the default form "YYYY-MM-DD HH24:MI:SS"; -1 for null or a
    // mismatch, with the record unchanged.
    virtual int setFromText(ZvDate* date, const IUChar* text) const = 0;
    virtual int setFromText(ZvDate* date, const char* text) const = 0;
    // Sets the date from a second count (fraction stored as given). IFAILURE
    // for null, or when the count or, for local time, the local fields lie
    // outside the calendar, with the record unchanged. The reserved fields
    // are never touched.
    virtual ISTATUS setFromSeconds(ZvDate* date, IBOOLEAN isLocal, std::int64_t seconds, int fraction) const = 0;
    // Reads text by a compiled or a plain template; -1 for null arguments.
    virtual int setFromText(ZvDate* date, const IUChar* text, const IDateCompiledFormat<IUChar>* format) const = 0;
    virtual int setFromText(ZvDate* date, const char* text, const IDateCompiledFormat<char>* format) const = 0;
    virtual int setFromText(ZvDate* date, const IUChar* text, const IUChar* format) const = 0;
    virtual int setFromText(ZvDate* date, const char* text, const char* format) const = 0;

    // Writes a valid date in the default form (getFixedNumber() characters
    // plus the terminator). IFAILURE for null or an invalid date, with the
    // buffer untouched.
    virtual ISTATUS getText(const ZvDate* date, IUChar* buffer) const = 0;
    virtual ISTATUS getText(const ZvDate* date, char* buffer) const = 0;
    // The second count of the date and its fraction. The fields are used
    // as they stand (day 0 is the month's eve, hour 24 the next midnight);
    // the fraction is not tested. IFAILURE, with both outputs untouched, for
    // null, a year outside 1-9999, a month outside 1-12, a count outside the
    // calendar (local 9999-12-31 23:59:59 west of Greenwich), and when the
    // system cannot break the local instants it needs down.
    virtual ISTATUS getSeconds(const ZvDate* date, IBOOLEAN isLocal, std::int64_t* seconds, int* fraction) const = 0;
    // Writes the date by a compiled template; length as ZvDate::Get says.
    // -1 for a null buffer, date or format.
    virtual int getText(const ZvDate* date, IUChar* buffer, const IDateCompiledFormat<IUChar>* format,
                        unsigned int* length) const = 0;
    virtual int getText(const ZvDate* date, char* buffer, const IDateCompiledFormat<char>* format,
                        unsigned int* length) const = 0;
    // Writes the date by a plain template; the caller vouches for room.
    virtual int getText(const ZvDate* date, IUChar* buffer, const IUChar* format) const = 0;
    virtual int getText(const ZvDate* date, char* buffer, const char* format) const = 0;
    // The length of the default text form: 19.
    virtual int getFixedNumber() const = 0;

    virtual ~IUtilsDate();

protected:
    IUtilsDate() {}
    IUtilsDate(const IUtilsDate&) {}
    IUtilsDate& operator=(const IUtilsDate&) { return *this; }
};

#endif
