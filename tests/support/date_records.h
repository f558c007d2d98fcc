// date_records.h - date records for tests, benchmarks and fuzz targets.
#ifndef ZEDEDOZE_TESTS_SUPPORT_DATE_RECORDS_H
#define ZEDEDOZE_TESTS_SUPPORT_DATE_RECORDS_H

#include <zededoze/zvdate.h>

// A record with the given fields and both reserved fields 0; the 8-bit
// fields take the low 8 bits, as the record stores them.
inline ZvDate makeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                       int fraction = 0)
{
    ZvDate date = {};
    date.m_nYear = year;
    date.m_nMonth = static_cast<unsigned char>(month);
    date.m_nDay = static_cast<unsigned char>(day);
    date.m_nHour = static_cast<unsigned char>(hour);
    date.m_nMinute = static_cast<unsigned char>(minute);
    date.m_nSecond = static_cast<unsigned char>(second);
    date.m_nFraction = fraction;
    return date;
}

#endif
