// zvdate.h - the utilities library's 16-byte date record.
//
// Fields are read and written directly by the date utilities and the
// serialisation formats; the layout is fixed.
#ifndef ZEDEDOZE_ZVDATE_H
#define ZEDEDOZE_ZVDATE_H

#include <cstddef>

#include "iframe.h"

class ZEDEDOZE_EXPORT ZvDate {
public:
    int m_nYear;                 // 1 to 9999 in a valid date
    unsigned short m_nReserved1; // kept as it is, never interpreted
    unsigned char m_nMonth;      // 1 to 12
    unsigned char m_nDay;        // 1 to the month's last day
    unsigned char m_nHour;       // 0 to 23
    unsigned char m_nMinute;     // 0 to 59
    unsigned char m_nSecond;     // 0 to 59
    unsigned char m_nReserved2;  // kept as it is, never interpreted
    int m_nFraction;             // nanoseconds, 0 to 999999999

    static int m_bCompatibility40;
};

static_assert(sizeof(ZvDate) == 16, "ZvDate is a 16-byte record");
static_assert(offsetof(ZvDate, m_nYear) == 0, "ZvDate layout");
static_assert(offsetof(ZvDate, m_nReserved1) == 4, "ZvDate layout");
static_assert(offsetof(ZvDate, m_nMonth) == 6, "ZvDate layout");
static_assert(offsetof(ZvDate, m_nDay) == 7, "ZvDate layout");
static_assert(offsetof(ZvDate, m_nHour) == 8, "ZvDate layout");
static_assert(offsetof(ZvDate, m_nMinute) == 9, "ZvDate layout");
static_assert(offsetof(ZvDate, m_nSecond) == 10, "ZvDate layout");
static_assert(offsetof(ZvDate, m_nReserved2) == 11, "ZvDate layout");
static_assert(offsetof(ZvDate, m_nFraction) == 12, "ZvDate layout");

#endif
