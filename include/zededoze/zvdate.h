// zvdate.h - the utilities library's 16-byte date record and its text forms.
//
// A date is a plain record of calendar fields that the date utilities and the
// serialisation formats read and write directly; the layout is fixed. Text
// goes in and out in the default form "YYYY-MM-DD HH24:MI:SS" or through a
// template in the style of SQL to_char, for 8-bit and UTF-16 text alike:
//
//   ZvDate date = {};
//   if (date.Set("2004-02-29 13:45:30") == 0) {
//       char text[64];
//       date.Get(text, "DD Mon YYYY, HH12:MI AM");   // "29 Feb 2004, 01:45 PM"
//   }
//
// Templates follow SQL's to_char (PostgreSQL 15 is the reference):
//
// - Fields: YYYY YY MM MON MONTH DD DDD DY DAY HH24 HH12 HH MI SS MS US NS
//   AM PM, each spelt in upper or lower case, the names also capitalised
//   (Mon, Month, Dy, Day). A name prints in the case of its spelling: MON
//   "FEB", Mon "Feb", mon "feb"; AM and PM both print the meridiem (am and
//   pm in lower case). HH is HH12. Other mixtures of case (Am, dY, mON, Mi)
//   are literal text or other fields to to_char, and do not compile here.
// - MONTH and DAY names, in any case, are padded with blanks to 9
//   characters (the length of September and Wednesday): Month prints
//   "May      ", as to_char does.
// - FM (or fm) directly before a field is fill mode for that field: names
//   unpadded, numbers without leading zeros ("FMDD FMMonth" prints "7 May").
//   Fractions (MS, US, NS) keep their zeros. FM anywhere else does not
//   compile.
// - Text in double quotes is a literal (\" and \\ inside it stand for
//   themselves); blanks and ASCII punctuation outside quotes are literals
//   too; any other letter or digit outside quotes does not compile.
//
// Parsing ignores the case of names and literals and takes a MONTH or DAY
// name with its padding or without it; a number takes 1 up to the field's
// width of digits (exactly the width when another numeric field or a digit
// follows directly, and always for MS, US and NS), so fill mode is refused
// for parsing where a number runs straight into digits ("FMHH24MI"). YY
// reads as 1950-2049 (not to_char's pivot), and a 12-hour field is
// accepted only with an AM or PM field. A weekday that does not match the
// date, a month or day 0 and text left over are refused. The default form
// is read with exactly its widths. Fields a template lacks take the
// default date's values (year 1, or 1753 when m_bCompatibility40 is 0;
// January 1st, midnight). A text that does not match the template
// completely, or that gives an invalid date, is refused with -1 and leaves
// the record unchanged.
#ifndef ZEDEDOZE_ZVDATE_H
#define ZEDEDOZE_ZVDATE_H

#include <cstddef>

#include "iframe.h"

// A template compiled once for printing or for parsing (opaque).
template <class C> class ZvDateCompiledFormat;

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

    // Nonzero selects year 1 for the default date, 0 selects 1753.
    static int m_bCompatibility40;

    // 1 when the fields form a real date and time of years 1 to 9999, else 0.
    int IsValid() const;

    // Fill the record from text in the default form or by a template. 0 on
    // success; -1 for a null argument, a template that does not compile or a
    // text that does not match, with the record unchanged. The reserved
    // fields are never touched.
    int Set(const char* text);
    int Set(const IUChar* text);
    int Set(const char* text, const char* format);
    int Set(const IUChar* text, const IUChar* format);
    int Set(const char* text, const ZvDateCompiledFormat<char>* format);
    int Set(const IUChar* text, const ZvDateCompiledFormat<IUChar>* format);

    // Write the date, zero-terminated. The default form needs room for 20
    // characters. 0 on success; -1 for a null argument, an invalid date or a
    // template that does not compile, with nothing written. The caller
    // vouches that the buffer is large enough.
    int Get(char* buffer) const;
    int Get(IUChar* buffer) const;
    int Get(char* buffer, const char* format) const;
    int Get(IUChar* buffer, const IUChar* format) const;

    // As above with a compiled template. length, when not null, holds the
    // buffer's capacity in characters (terminator included) on entry and the
    // length written (terminator excluded) on return. When the text does not
    // fit, the result is -1, the buffer holds an empty text (capacity > 0)
    // and *length the length the text needs. A null length means the caller
    // vouches for room.
    int Get(char* buffer, const ZvDateCompiledFormat<char>* format, unsigned int* length) const;
    int Get(IUChar* buffer, const ZvDateCompiledFormat<IUChar>* format, unsigned int* length) const;

    // Compile a template for Get (compileFormatGet) or for Set
    // (compileFormatSet). 0 with result set on success; nonzero with result
    // null when the template is null, empty or does not compile, or memory
    // ran out. Parsing also refuses a 12-hour field without AM or PM.
    static int compileFormatGet(const char* format, ZvDateCompiledFormat<char>*& result);
    static int compileFormatGet(const IUChar* format, ZvDateCompiledFormat<IUChar>*& result);
    static int compileFormatSet(const char* format, ZvDateCompiledFormat<char>*& result);
    static int compileFormatSet(const IUChar* format, ZvDateCompiledFormat<IUChar>*& result);

    // Free a compiled template; null is accepted.
    static void deleteCompiledFormat(ZvDateCompiledFormat<char>* format);
    static void deleteCompiledFormat(ZvDateCompiledFormat<IUChar>* format);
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

// One template compiled both ways, as the date utilities hand it to kit code.
// Made by IUtilsDate::compileFormat and freed by destroyCompiledFormat only.
template <class C>
struct IDateCompiledFormat {
    ZvDateCompiledFormat<C>* m_pGetFormat; // for printing (getText)
    ZvDateCompiledFormat<C>* m_pSetFormat; // for parsing (setFromText)
};

static_assert(sizeof(IDateCompiledFormat<char>) == 2 * sizeof(void*), "IDateCompiledFormat layout");
static_assert(offsetof(IDateCompiledFormat<char>, m_pSetFormat) == sizeof(void*), "IDateCompiledFormat layout");

#endif
