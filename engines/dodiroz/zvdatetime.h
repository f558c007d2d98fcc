// zvdatetime.h - local time of the process's zone, by the C library's
// break-down of instants (internal).
//
// Local fields become an instant without the C library's mktime: its guess
// for a repeated or skipped local time depends on the conversions made
// before it in the process. Here one rule holds in every zone, whatever was
// converted before and in whichever thread (the rule of fold 0 in Python's
// zoneinfo):
// - a local time that occurs twice (the clocks were set back) is the
//   earlier of its two instants;
// - a local time that never occurs (the clocks were set forward over it) is
//   read with the offset in force before the gap, so it lands after the gap
//   by the gap's length (02:30 in a gap from 02:00 to 03:00 is 03:30).
#ifndef ZEDEDOZE_DODIROZ_ZVDATETIME_H
#define ZEDEDOZE_DODIROZ_ZVDATETIME_H

#include <cstdint>

#include "timezone.h"

namespace zvdate {

// The instant t broken down as local time; false when the system cannot.
inline bool breakDownLocal(std::int64_t t, zdz::BrokenDownTime& local) { return zdz::breakDownLocalTime(t, local); }

// Local time minus UTC at the instant t, in seconds; false when the system
// cannot break t down.
bool localOffset(std::int64_t t, std::int64_t& offset);

// The instant of a local time, given as the second count its fields would
// have as UTC (zvdate::civilSeconds), by the rule above. Zones change their
// offset at most once within 16 hours of any local time for this to be
// exact, as every zone of the tz database does since 1971. False when the
// system cannot break the instants it tries down; instant is then untouched.
bool instantOfLocal(std::int64_t wall, std::int64_t& instant);

} // namespace zvdate

#endif
