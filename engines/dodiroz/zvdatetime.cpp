// zvdatetime.cpp - the C library's calendar calls, with results owned by the caller.
#include "dodiroz/zvdatetime.h"

#include <time.h>

namespace zvdate {

bool breakDownUtc(std::int64_t t, std::tm& result)
{
    time_t value = static_cast<time_t>(t);
#if defined(_WIN32)
    return gmtime_s(&result, &value) == 0;
#else
    return gmtime_r(&value, &result) != nullptr;
#endif
}

bool breakDownLocal(std::int64_t t, std::tm& result)
{
    time_t value = static_cast<time_t>(t);
#if defined(_WIN32)
    return localtime_s(&result, &value) == 0;
#else
    return localtime_r(&value, &result) != nullptr;
#endif
}

std::int64_t makeLocal(std::tm& time) { return static_cast<std::int64_t>(mktime(&time)); }

} // namespace zvdate
