// zvdateformat.h - compiled date templates of the utilities library (internal).
//
// A template compiles into a flat list of items: numeric and name fields, and
// literal runs that point into the format's own copy of the literal text.
// Printing and parsing walk the list once; neither allocates.
#ifndef ZEDEDOZE_DODIROZ_ZVDATEFORMAT_H
#define ZEDEDOZE_DODIROZ_ZVDATEFORMAT_H

#include <zededoze/zvdate.h>

#include <cstddef>

namespace zvdate {

enum EField : unsigned char {
    FIELD_LITERAL,
    FIELD_YEAR4,    // YYYY
    FIELD_YEAR2,    // YY
    FIELD_MONTH,    // MM
    FIELD_MONTH_ABBR, // MON
    FIELD_MONTH_NAME, // MONTH
    FIELD_DAY,      // DD
    FIELD_DAY_OF_YEAR, // DDD
    FIELD_WEEKDAY_ABBR, // DY
    FIELD_WEEKDAY_NAME, // DAY
    FIELD_HOUR24,   // HH24
    FIELD_HOUR12,   // HH12, HH
    FIELD_MINUTE,   // MI
    FIELD_SECOND,   // SS
    FIELD_MILLI,    // MS
    FIELD_MICRO,    // US
    FIELD_NANO,     // NS
    FIELD_MERIDIEM  // AM, PM
};

// How a name field prints its letters.
enum ELetterCase : unsigned char { CASE_UPPER, CASE_CAPITAL, CASE_LOWER };

struct FormatItem {
    EField m_eField;        // what the item prints or reads
    ELetterCase m_eCase;    // letters of names and of AM/PM
    bool m_bExactWidth;     // parsing must read exactly the field's width
    std::size_t m_nOffset;  // literal: first character in the literal text
    std::size_t m_nLength;  // literal: number of characters
    bool m_bFill = false;   // FM: no leading zeros, no blanks after names
};

} // namespace zvdate

template <class C>
class ZvDateCompiledFormat {
public:
    const zvdate::FormatItem* m_pItems; // the template, in order
    std::size_t m_nItems;               // number of items
    const C* m_pLiterals;               // the literal characters the items point into
    bool m_bOwned;                      // items and literals were allocated for this format
};

namespace zvdate {

// Calendar facts the templates need.
bool isLeapYear(int year);
int daysInMonth(int year, int month);      // 0 for a month outside 1-12
int dayOfYear(int year, int month, int day); // 1-based
int weekday(int year, int month, int day);   // 0 = Sunday
int defaultYear();                           // the default date's year

// The default form "YYYY-MM-DD HH24:MI:SS" for either character type.
template <class C> const ZvDateCompiledFormat<C>& defaultFormat();

// Compiles a template; forParsing adds the rules parsing needs.
template <class C> int compileFormat(const C* format, bool forParsing, ZvDateCompiledFormat<C>*& result);
template <class C> void deleteFormat(ZvDateCompiledFormat<C>* format);

// Writes at most capacity characters (terminator included) and returns the
// length of the whole text; the text fits when the result is below capacity.
template <class C> std::size_t printDate(const ZvDate& date, const ZvDateCompiledFormat<C>& format,
                                         C* buffer, std::size_t capacity);

// Parses text completely by the format into date; false leaves date alone.
template <class C> bool parseDate(ZvDate& date, const ZvDateCompiledFormat<C>& format, const C* text);

} // namespace zvdate

#endif
