// timezone.h - the C library's calendar calls: instants broken down as UTC or
// as the process's local time, and local fields made into an instant.
//
//   zdz::BrokenDownTime local;
//   if (zdz::breakDownLocalTime(t, local))
//       ... local.m_nYear, local.m_nMonth (1-12), local.m_bDst ...
//
// Results go into the caller's record, so every call is safe in any number of
// threads. The zone is the process's (TZ on POSIX), read by refreshTimeZone
// and by makeLocalTime; on 32-bit Windows only instants 0 to 2^31 - 1 convert.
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
    int m_nDst;    // > 0 daylight-saving time in effect, 0 not, < 0 unknown
};

// Reads the process's time-zone settings again, for the calls that follow.
void refreshTimeZone();

// The instant t (seconds since 1970-01-01 00:00:00 UTC) broken down as UTC or
// as local time. False when the system cannot; result is then unspecified.
bool breakDownUtcTime(std::int64_t t, BrokenDownTime& time);
bool breakDownLocalTime(std::int64_t t, BrokenDownTime& time);

// The instant of the local time's fields, as the C library's mktime makes it:
// fields out of their ranges carry over, m_nDst < 0 asks the C library to
// find the daylight-saving state, and the fields and m_nDst are rewritten
// to the instant's own. Negative when the instant cannot be made.
std::int64_t makeLocalTime(BrokenDownTime& time);

} // namespace zdz

#endif
