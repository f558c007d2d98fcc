// zvdatetime.cpp - local times as instants, by candidate offsets checked
// against the C library's break-down.
#include "dodiroz/zvdatetime.h"

#include "dodiroz/zvcalendar.h"

namespace zvdate {
namespace {

// Further before any local time than the largest offset east of Greenwich
// (+14:00): the offset there is the one in force before whatever change
// the local time may fall into.
constexpr std::int64_t kBefore = 16 * 3600;

} // namespace

bool localOffset(std::int64_t t, std::int64_t& offset)
{
    zdz::BrokenDownTime local;
    if (!zdz::breakDownLocalTime(t, local))
        return false;
    // From the fields rather than a gmtoff field, so that a zone counting
    // leap seconds gives the offset its own break-down implies.
    offset = civilSeconds(local.m_nYear, local.m_nMonth, local.m_nDay, local.m_nHour, local.m_nMinute,
                          local.m_nSecond) - t;
    return true;
}

bool instantOfLocal(std::int64_t wall, std::int64_t& instant)
{
    std::int64_t before = 0;
    std::int64_t at = 0;
    if (!localOffset(wall - kBefore, before) || !localOffset(wall - before, at))
        return false;
    // The offset in force before: right unless a change lies between, and
    // then the earlier of the two instants of a repeated time, or the gap's
    // reading by that offset.
    if (at == before) {
        instant = wall - before;
        return true;
    }
    std::int64_t after = 0;
    if (!localOffset(wall - at, after))
        return false;
    instant = after == at ? wall - at : wall - before;
    return true;
}

} // namespace zvdate
