// timezone.h - the process's time zone: instants broken down as local time
// by the C library.
//
//   zdz::BrokenDownTime local;
//   if (zdz::breakDownLocalTime(t, local))
//       ... local.m_nYear, local.m_nMonth (1-12), local.m_bDst ...
//
// Results go into the caller's record, so every call is safe in any number of
// threads. The zone is the process's (TZ on POSIX), read when refreshTimeZone
// is called (and at the first break-down); on 32-bit Windows only instants
// 0 to 2^31 - 1 break down. UTC needs no call here: it is plain arithmetic.
#ifndef ZEDEDOZE_PLATFORM_TIMEZONE_H
#define ZEDEDOZE_PLATFORM_TIMEZONE_H

#include <cstdint>

namespace zdz {

// A time of day on a calendar date, as the C library breaks instants down.
struct BrokenDownTime {
    int m_nYear;   // the year, e.g. 2004
    int m_nMonth;  // 1-12
    int m_nDay;    // 1-31
    int m_nHour;   // 0-23
    int m_nMinute; // 0-59
    int m_nSecond; // 0-60 (60 for a leap second)
    int m_nDst;    // > 0 daylight-saving time in effect, 0 not, < 0 not known
};

// Reads the process's time-zone settings again, for the calls that follow.
void refreshTimeZone();

// The instant t (seconds since 1970-01-01 00:00:00 UTC) broken down as
// local time. False when the system cannot; time is then unspecified.
bool breakDownLocalTime(std::int64_t t, BrokenDownTime& time);

} // namespace zdz

#endif
