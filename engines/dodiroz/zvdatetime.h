// zvdatetime.h - the C library's calendar calls, with results owned by the
// caller (internal).
//
// Break-downs go into the caller's std::tm, so they are safe in any number
// of threads; mktime reads the process's zone at every call.
#ifndef ZEDEDOZE_DODIROZ_ZVDATETIME_H
#define ZEDEDOZE_DODIROZ_ZVDATETIME_H

#include <cstdint>
#include <ctime>

namespace zvdate {

// An instant broken down as UTC or as local time; false when the C library cannot.
bool breakDownUtc(std::int64_t t, std::tm& result);
bool breakDownLocal(std::int64_t t, std::tm& result);

// A broken-down local time as an instant (negative when it cannot be made);
// normalises the fields and sets tm_isdst as the C library's mktime does.
std::int64_t makeLocal(std::tm& time);

} // namespace zvdate

#endif
