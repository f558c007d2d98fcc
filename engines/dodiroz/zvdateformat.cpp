// zvdateformat.cpp - compiling, printing and parsing date templates.
#include "dodiroz/zvdateformat.h"

#include <cstdint>
#include <new>
#include <type_traits>

namespace zvdate {
namespace {

// Compiles date templates into lists of items and runs those lists in both directions.
// compileFormat() splits a template into fields and literal runs; printDate() walks the items and
// sends each to a Printer, while parseDate() walks the same items over a text and collects the
// values in Fields. resolve() then checks the values against each other and only at the end writes
// the date. The default format is a ready-made list that skips compilation. The code is written
// once for both character types and instantiated for them at the end.
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first because weekday() counts from 0 for Sunday and its result is the index here.
const char* const kWeekdayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

struct Keyword {
    const char* m_sText; // the spelling, matched with its case
    // Must equal the spelling's length: matchKeyword() compares just this many characters, so a
    // smaller number would accept a prefix.
    std::size_t m_nLength;
    EField m_eField;
    ELetterCase m_eCase; // how a name or AM/PM prints
};

// The spellings SQL's to_char reads as these fields: upper or lower case,
// names also capitalised. Other mixtures (Am, dY, mON) are to_char's
// literal text or other fields of its, so they do not compile here.
// Longest first, so that HH24 wins over HH and MONTH over MON.
const Keyword kKeywords[] = {
    {"MONTH", 5, FIELD_MONTH_NAME, CASE_UPPER},   {"Month", 5, FIELD_MONTH_NAME, CASE_CAPITAL},
    {"month", 5, FIELD_MONTH_NAME, CASE_LOWER},   {"HH24", 4, FIELD_HOUR24, CASE_UPPER},
    {"hh24", 4, FIELD_HOUR24, CASE_LOWER},        {"HH12", 4, FIELD_HOUR12, CASE_UPPER},
    {"hh12", 4, FIELD_HOUR12, CASE_LOWER},        {"YYYY", 4, FIELD_YEAR4, CASE_UPPER},
    {"yyyy", 4, FIELD_YEAR4, CASE_LOWER},         {"DDD", 3, FIELD_DAY_OF_YEAR, CASE_UPPER},
    {"ddd", 3, FIELD_DAY_OF_YEAR, CASE_LOWER},    {"MON", 3, FIELD_MONTH_ABBR, CASE_UPPER},
    {"Mon", 3, FIELD_MONTH_ABBR, CASE_CAPITAL},   {"mon", 3, FIELD_MONTH_ABBR, CASE_LOWER},
    {"DAY", 3, FIELD_WEEKDAY_NAME, CASE_UPPER},   {"Day", 3, FIELD_WEEKDAY_NAME, CASE_CAPITAL},
    {"day", 3, FIELD_WEEKDAY_NAME, CASE_LOWER},   {"YY", 2, FIELD_YEAR2, CASE_UPPER},
    {"yy", 2, FIELD_YEAR2, CASE_LOWER},           {"MM", 2, FIELD_MONTH, CASE_UPPER},
    {"mm", 2, FIELD_MONTH, CASE_LOWER},           {"DD", 2, FIELD_DAY, CASE_UPPER},
    {"dd", 2, FIELD_DAY, CASE_LOWER},             {"DY", 2, FIELD_WEEKDAY_ABBR, CASE_UPPER},
    {"Dy", 2, FIELD_WEEKDAY_ABBR, CASE_CAPITAL},  {"dy", 2, FIELD_WEEKDAY_ABBR, CASE_LOWER},
    {"HH", 2, FIELD_HOUR12, CASE_UPPER},          {"hh", 2, FIELD_HOUR12, CASE_LOWER},
    {"MI", 2, FIELD_MINUTE, CASE_UPPER},          {"mi", 2, FIELD_MINUTE, CASE_LOWER},
    {"SS", 2, FIELD_SECOND, CASE_UPPER},          {"ss", 2, FIELD_SECOND, CASE_LOWER},
    {"MS", 2, FIELD_MILLI, CASE_UPPER},           {"ms", 2, FIELD_MILLI, CASE_LOWER},
    {"US", 2, FIELD_MICRO, CASE_UPPER},           {"us", 2, FIELD_MICRO, CASE_LOWER},
    {"NS", 2, FIELD_NANO, CASE_UPPER},            {"ns", 2, FIELD_NANO, CASE_LOWER},
    {"AM", 2, FIELD_MERIDIEM, CASE_UPPER},        {"am", 2, FIELD_MERIDIEM, CASE_LOWER},
    {"PM", 2, FIELD_MERIDIEM, CASE_UPPER},        {"pm", 2, FIELD_MERIDIEM, CASE_LOWER},
};

// Names print padded with blanks to the longest name's length (September,
// Wednesday) unless the field is in fill mode, as to_char does.
constexpr std::size_t kNameWidth = 9;

// Goes through the unsigned type so that a char of 0xE9 compares as 0xE9, not as a huge value made
// by sign extension.
template <class C> unsigned unit(C c)
{
    return static_cast<unsigned>(static_cast<typename std::make_unsigned<C>::type>(c));
}

// ASCII only and independent of the locale; other characters come back unchanged.
unsigned upper(unsigned c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }
bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned c) { return upper(c) >= 'A' && upper(c) <= 'Z'; }

// Blanks and ASCII punctuation stand for themselves outside quotes.
bool isPlainLiteral(unsigned c)
{
    // Letters, digits, other control characters and anything beyond ASCII must be quoted:
    // "YYYY.MM" compiles, while "YYYYT" does not.
    return c == ' ' || c == '\t' || (c > ' ' && c < 0x7F && !isDigit(c) && !isLetter(c) && c != '"');
}

// Digits each numeric field prints, and the most it reads; 0 for the others.
std::size_t fieldWidth(EField field)
{
    switch (field) {
    case FIELD_YEAR4: return 4;
    case FIELD_DAY_OF_YEAR:
    case FIELD_MILLI: return 3;
    case FIELD_MICRO: return 6;
    case FIELD_NANO: return 9;
    case FIELD_YEAR2:
    case FIELD_MONTH:
    case FIELD_DAY:
    case FIELD_HOUR24:
    case FIELD_HOUR12:
    case FIELD_MINUTE:
    case FIELD_SECOND: return 2;
    // compileFormat() also relies on the 0 to tell names, AM/PM and literals from numeric fields.
    default: return 0;
    }
}

bool isFraction(EField field) { return field == FIELD_MILLI || field == FIELD_MICRO || field == FIELD_NANO; }

template <class C> const Keyword* matchKeyword(const C* p)
{
    // The first match wins, so the table's order decides. No spelling contains a zero, so the
    // comparison stops at the template's terminator at the latest.
    for (const Keyword& keyword : kKeywords) {
        std::size_t i = 0;
        while (i < keyword.m_nLength && unit(p[i]) == static_cast<unsigned>(keyword.m_sText[i]))
            ++i;
        if (i == keyword.m_nLength)
            return &keyword;
    }
    return nullptr;
}

// The fill-mode prefix, FM or fm, before a field.
template <class C> bool isFillPrefix(const C* p)
{
    // The second character is read only when the first one matched, so a template that ends in F
    // is not read past its terminator.
    return (unit(p[0]) == 'F' && unit(p[1]) == 'M') || (unit(p[0]) == 'f' && unit(p[1]) == 'm');
}

// Collects what a parse read; a field read twice must agree with itself.
class Fields {
public:
    // Several fields share a key: both year forms use YEAR, and milli-, micro- and nanoseconds all
    // use FRACTION, in nanoseconds. COUNT is the size of the arrays.
    enum EKey { YEAR, MONTH, DAY, DAY_OF_YEAR, HOUR24, HOUR12, MINUTE, SECOND, FRACTION, WEEKDAY, AFTERNOON, COUNT };

    // The first value is kept and a later one must equal it. "YYYY YY" accepts "2004 04" and
    // refuses "2004 05"; "MS US" refuses "123 123456", since 123000000 and 123456000 nanoseconds
    // differ.
    bool put(EKey key, int value)
    {
        if (m_bSet[key] && m_nValue[key] != value)
            return false;
        m_bSet[key] = true;
        m_nValue[key] = value;
        return true;
    }
    bool has(EKey key) const { return m_bSet[key]; }
    int get(EKey key, int otherwise) const { return m_bSet[key] ? m_nValue[key] : otherwise; }

private:
    int m_nValue[COUNT] = {};  // the value read, per key
    bool m_bSet[COUNT] = {};   // whether it was read
};

// Counts every character of the text but stores only those that fit, so that the caller learns the
// length it needs from a buffer that was too small.
template <class C> class Printer {
public:
    Printer(C* buffer, std::size_t capacity) : m_pBuffer(buffer), m_nCapacity(capacity) {}

    void put(unsigned c)
    {
        // The last place is kept for the terminator: a capacity of 5 stores 4 characters.
        if (m_nLength + 1 < m_nCapacity)
            m_pBuffer[m_nLength] = static_cast<C>(c);
        ++m_nLength;
    }
    // The value in width digits, or without leading zeros in fill mode.
    void number(unsigned value, std::size_t width, bool fill)
    {
        // The widest field has 9 digits. Digits are filled in from the right, and a value with
        // more digits than width would lose its leading ones.
        char digits[10];
        for (std::size_t i = width; i-- > 0; value /= 10)
            digits[i] = static_cast<char>('0' + value % 10);
        std::size_t first = 0;
        // Stops before the last digit so that zero still prints as "0"; 7 in two digits gives
        // "07", or "7" in fill mode.
        while (fill && first + 1 < width && digits[first] == '0')
            ++first;
        for (std::size_t i = first; i < width; ++i)
            put(static_cast<unsigned>(digits[i]));
    }
    // At most length letters of text, padded with blanks to width.
    void name(const char* text, std::size_t length, ELetterCase letters, std::size_t width = 0)
    {
        std::size_t i = 0;
        for (; i < length && text[i] != 0; ++i) {
            unsigned c = static_cast<unsigned>(text[i]);
            bool big = letters == CASE_UPPER || (letters == CASE_CAPITAL && i == 0);
            put(big ? upper(c) : (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        }
        // Goes on from the letters' index, so the width counts the letters too: "May" gets six
        // blanks to reach 9.
        for (; i < width; ++i)
            put(' ');
    }
    std::size_t finish()
    {
        // A text that did not fit leaves an empty string, not a cut one. With a capacity of 0 the
        // buffer is not touched at all, so it may then be of no size.
        if (m_nLength < m_nCapacity)
            m_pBuffer[m_nLength] = 0;
        else if (m_nCapacity > 0)
            m_pBuffer[0] = 0;
        return m_nLength;
    }

private:
    C* m_pBuffer;            // where the text goes
    std::size_t m_nCapacity; // characters the buffer holds, terminator included
    std::size_t m_nLength = 0; // characters of the text so far
};

// Reads 1 to width digits (exactly width when exact); never passes the terminator.
template <class C> bool readNumber(const C*& p, std::size_t width, bool exact, int& value)
{
    std::size_t n = 0;
    int result = 0;
    // The terminator is no digit, so the loop cannot run past it. Nine digits at most keep the
    // result within an int.
    while (n < width && isDigit(unit(p[n]))) {
        result = result * 10 + static_cast<int>(unit(p[n]) - '0');
        ++n;
    }
    // p and value change only on success. With exact set, "5-" is refused for a two-digit field;
    // without it, it reads as 5.
    if (n == 0 || (exact && n < width))
        return false;
    p += n;
    value = result;
    return true;
}

// Matches one of the names, in full or by its first three letters, ignoring case.
template <class C> int readName(const C*& p, const char* const* names, int count, bool abbreviated)
{
    // Returns the name's index from 0, or -1 with p unmoved. An abbreviated field takes just three
    // letters, so for "June" the "e" is left over and must match whatever the format has next.
    for (int i = 0; i < count; ++i) {
        std::size_t n = 0;
        const char* name = names[i];
        while (name[n] != 0 && (!abbreviated || n < 3) && upper(unit(p[n])) == upper(static_cast<unsigned>(name[n])))
            ++n;
        if (name[n] == 0 || (abbreviated && n == 3)) {
            p += n;
            return i;
        }
    }
    return -1;
}

// After a name read from start to p by item i, not in fill mode: the blanks
// that pad it to the names' width when the text has them all, else none.
// Blanks the following literal begins with stay for the literal, so that
// "May 2004" and "May       2004" both read by "Month YYYY".
template <class C>
const C* skipPadding(const ZvDateCompiledFormat<C>& format, std::size_t i, const C* start, const C* p)
{
    const std::size_t length = static_cast<std::size_t>(p - start);
    // A name of full width, such as September, was printed without padding, so any blanks after it
    // belong to the next item.
    if (length >= kNameWidth)
        return p;
    const std::size_t pad = kNameWidth - length;
    std::size_t kept = 0;
    // Counts the blanks the next literal starts with; they have to be present in addition to the
    // padding.
    if (i + 1 < format.m_nItems && format.m_pItems[i + 1].m_eField == FIELD_LITERAL) {
        const FormatItem& next = format.m_pItems[i + 1];
        while (kept < next.m_nLength && unit(format.m_pLiterals[next.m_nOffset + kept]) == ' ')
            ++kept;
    }
    std::size_t blanks = 0;
    while (blanks < pad + kept && unit(p[blanks]) == ' ')
        ++blanks;
    // With "Month YYYY", "May" needs 6 blanks of padding and 1 for the literal. Seven blanks skip
    // 6; a single blank skips none and goes to the literal. Three blanks skip none either, and the
    // year then fails on the second one.
    return blanks == pad + kept ? p + pad : p;
}

bool resolve(ZvDate& date, const Fields& fields)
{
    // Works on a copy, so a text that fails any check below leaves the caller's date untouched.
    // Fields that were not read become January, the 1st, and midnight.
    ZvDate result = date;
    result.m_nYear = fields.get(Fields::YEAR, defaultYear());
    int month = fields.get(Fields::MONTH, 1);
    int day = fields.get(Fields::DAY, 1);
    if (fields.has(Fields::DAY_OF_YEAR)) {
        int rest = fields.get(Fields::DAY_OF_YEAR, 1);
        int m = 1;
        // Takes off whole months until the rest lies within one. Day 60 of 2004 is 60 - 31 = 29,
        // February 29th; in 2003 it is 60 - 31 - 28 = 1, March 1st.
        while (m < 12 && rest > daysInMonth(result.m_nYear, m)) {
            rest -= daysInMonth(result.m_nYear, m);
            ++m;
        }
        // Catches day 0 and a day past the year's end: day 366 of a common year arrives in
        // December with 32 left.
        if (rest < 1 || rest > daysInMonth(result.m_nYear, m))
            return false;
        if ((fields.has(Fields::MONTH) && month != m) || (fields.has(Fields::DAY) && day != rest))
            return false;
        month = m;
        day = rest;
    }
    int hour = fields.get(Fields::HOUR24, 0);
    if (fields.has(Fields::HOUR12)) {
        int hour12 = fields.get(Fields::HOUR12, 12);
        if (hour12 < 1 || hour12 > 12)
            return false;
        // The remainder turns 12 into 0 before the afternoon's 12 hours are added: 12 AM is 0, 12
        // PM is 12 and 1 PM is 13.
        int converted = hour12 % 12 + (fields.get(Fields::AFTERNOON, 0) ? 12 : 0);
        if (fields.has(Fields::HOUR24) && hour != converted)
            return false;
        hour = converted;
    } else if (fields.has(Fields::AFTERNOON) && fields.has(Fields::HOUR24)) {
        // With a 24-hour field AM or PM adds nothing and only has to agree: 13 with AM is refused.
        if ((hour >= 12) != (fields.get(Fields::AFTERNOON, 0) != 0))
            return false;
    } else if (fields.get(Fields::AFTERNOON, 0) != 0) {
        hour = 12; // "PM" alone: the afternoon's first hour
    }
    // Narrowing to the record's bytes must not turn an out-of-range value valid.
    if (month > 255 || day > 255 || hour > 255)
        return false;
    result.m_nMonth = static_cast<unsigned char>(month);
    result.m_nDay = static_cast<unsigned char>(day);
    result.m_nHour = static_cast<unsigned char>(hour);
    int minute = fields.get(Fields::MINUTE, 0);
    int second = fields.get(Fields::SECOND, 0);
    if (minute > 255 || second > 255)
        return false;
    result.m_nMinute = static_cast<unsigned char>(minute);
    result.m_nSecond = static_cast<unsigned char>(second);
    result.m_nFraction = fields.get(Fields::FRACTION, 0);
    // Has to come before the weekday check, since weekday() uses the month as a table index.
    if (!result.IsValid())
        return false;
    // A weekday never selects a date; it can only contradict the one that was read.
    if (fields.has(Fields::WEEKDAY) &&
        fields.get(Fields::WEEKDAY, 0) != weekday(result.m_nYear, result.m_nMonth, result.m_nDay))
        return false;
    date = result;
    return true;
}

// The compiled form of "YYYY-MM-DD HH24:MI:SS". The literal items hold offsets 0 to 4 into
// kLiterals of defaultFormat(), so the two tables must change together. The numeric fields require
// their full width: "2004-5-7 ..." is refused.
const FormatItem kDefaultItems[] = {
    {FIELD_YEAR4, CASE_UPPER, true, 0, 0},  {FIELD_LITERAL, CASE_UPPER, false, 0, 1},
    {FIELD_MONTH, CASE_UPPER, true, 0, 0},  {FIELD_LITERAL, CASE_UPPER, false, 1, 1},
    {FIELD_DAY, CASE_UPPER, true, 0, 0},    {FIELD_LITERAL, CASE_UPPER, false, 2, 1},
    {FIELD_HOUR24, CASE_UPPER, true, 0, 0}, {FIELD_LITERAL, CASE_UPPER, false, 3, 1},
    {FIELD_MINUTE, CASE_UPPER, true, 0, 0}, {FIELD_LITERAL, CASE_UPPER, false, 4, 1},
    {FIELD_SECOND, CASE_UPPER, true, 0, 0},
};

} // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// A month outside 1 to 12 has 0 days, which ZvDate::IsValid() uses to reject it.
int daysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

// Counts from 1: March 1st, 2004 is 1 + 31 + 29 = 61.
int dayOfYear(int year, int month, int day)
{
    int result = day;
    for (int m = 1; m < month; ++m)
        result += daysInMonth(year, m);
    return result;
}

// Returns 0 for Sunday to 6 for Saturday; month must be 1 to 12. January and February count with
// the year before, so that a leap day affects only the dates after it. For 2000-03-01 the sum is
// 2000 + 500 - 20 + 5 + 2 + 1 = 2488, and 2488 % 7 = 3, a Wednesday.
int weekday(int year, int month, int day)
{
    static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = year - (month < 3 ? 1 : 0);
    return (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7;
}

// Read at each parse, so a change of the flag also affects formats compiled earlier.
int defaultYear() { return ZvDate::m_bCompatibility40 != 0 ? 1 : 1753; }

template <class C> const ZvDateCompiledFormat<C>& defaultFormat()
{
    static const C kLiterals[] = {'-', '-', ' ', ':', ':'};
    // Both character types share the items and differ only in the literals. The final false marks
    // the format as not owned, so deleteFormat() leaves these static tables alone.
    static const ZvDateCompiledFormat<C> kFormat = {kDefaultItems, sizeof kDefaultItems / sizeof kDefaultItems[0],
                                                    kLiterals, false};
    return kFormat;
}

// Returns 0 and a format the caller must release with deleteFormat(), or -1 and null. A null or
// empty template is refused. forParsing adds checks for templates that can be printed but not read
// back.
template <class C> int compileFormat(const C* format, bool forParsing, ZvDateCompiledFormat<C>*& result)
{
    result = nullptr;
    if (format == nullptr || format[0] == 0)
        return -1;
    std::size_t length = 0;
    while (format[length] != 0)
        ++length;

    // Every item takes at least one character of the template, and so does
    // every literal character.
    FormatItem* items = new (std::nothrow) FormatItem[length];
    C* literals = new (std::nothrow) C[length];
    ZvDateCompiledFormat<C>* compiled = new (std::nothrow) ZvDateCompiledFormat<C>;
    // Any of the three allocations may have failed; deleting a null pointer does nothing, so all
    // are released alike.
    if (items == nullptr || literals == nullptr || compiled == nullptr) {
        delete[] items;
        delete[] literals;
        delete compiled;
        return -1;
    }
    std::size_t count = 0;
    std::size_t literalLength = 0;
    bool ok = true;
    // Extends the last item when it is a literal, so neighbouring quoted and plain text make one
    // item. The width check below and skipPadding() depend on this, as they look only at the next
    // item.
    auto addLiteral = [&](C c) {
        if (count == 0 || items[count - 1].m_eField != FIELD_LITERAL)
            items[count++] = FormatItem{FIELD_LITERAL, CASE_UPPER, false, literalLength, 0};
        literals[literalLength++] = c;
        ++items[count - 1].m_nLength;
    };
    for (const C* p = format; *p != 0 && ok;) {
        unsigned c = unit(*p);
        if (c == '"') {
            ++p;
            while (*p != 0 && unit(*p) != '"') {
                // Inside quotes a backslash escapes a quote or another backslash; before anything
                // else it stands for itself.
                if (unit(*p) == '\\' && (unit(p[1]) == '"' || unit(p[1]) == '\\'))
                    ++p;
                addLiteral(*p++);
            }
            if (*p == 0)
                ok = false; // unterminated quote
            else
                ++p;
        } else if (const Keyword* keyword = isFillPrefix(p) ? matchKeyword(p + 2) : matchKeyword(p)) {
            // A prefix without a field after it finds no keyword, and its F then fails as an
            // unquoted letter.
            const bool fill = isFillPrefix(p);
            // Fractions require their full width from the start: a lone "5" for MS could mean 5 or
            // 500 milliseconds, so only "005" or "500" is read.
            items[count++] =
                FormatItem{keyword->m_eField, keyword->m_eCase, isFraction(keyword->m_eField), 0, 0, fill};
            p += keyword->m_nLength + (fill ? 2 : 0);
        } else if (isPlainLiteral(c)) {
            addLiteral(*p++);
        } else {
            ok = false;
        }
    }

    // A numeric field directly followed by digits of another field or of a
    // literal cannot tell where it ends unless it reads its whole width.
    bool hasHour12 = false;
    bool hasMeridiem = false;
    for (std::size_t i = 0; i < count; ++i) {
        hasHour12 = hasHour12 || items[i].m_eField == FIELD_HOUR12;
        hasMeridiem = hasMeridiem || items[i].m_eField == FIELD_MERIDIEM;
        // Names and literals have no width to fix, and the last item has nothing after it that its
        // digits could run into.
        if (fieldWidth(items[i].m_eField) == 0 || i + 1 == count)
            continue;
        const FormatItem& next = items[i + 1];
        // In "YYYYMMDD" the year and the month become exact and the day does not: "2004057" reads
        // as 2004, 05 and 7.
        if (fieldWidth(next.m_eField) != 0 ||
            (next.m_eField == FIELD_LITERAL && isDigit(unit(literals[next.m_nOffset]))))
            items[i].m_bExactWidth = true;
    }
    if (forParsing && hasHour12 && !hasMeridiem)
        ok = false; // 1 to 12 alone cannot tell morning from afternoon
    // "FMMMFMDD" prints both January 11th and November 1st as "111", so it compiles for printing
    // only. Fractions are exempt because they keep their zeros in fill mode.
    for (std::size_t i = 0; i < count && forParsing; ++i) {
        if (items[i].m_bFill && items[i].m_bExactWidth && !isFraction(items[i].m_eField))
            ok = false; // without its leading zeros the field's end cannot be found
    }

    // Filled in even when the template is bad, so that deleteFormat() can release all three
    // allocations together.
    compiled->m_pItems = items;
    compiled->m_nItems = count;
    compiled->m_pLiterals = literals;
    compiled->m_bOwned = true;
    if (!ok) {
        deleteFormat(compiled);
        return -1;
    }
    result = compiled;
    return 0;
}

template <class C> void deleteFormat(ZvDateCompiledFormat<C>* format)
{
    // Accepts null, and leaves formats that are not owned as they are.
    if (format == nullptr || !format->m_bOwned)
        return;
    delete[] format->m_pItems;
    delete[] format->m_pLiterals;
    delete format;
}

// The date must be valid, since its month indexes the name tables. Returns the length without the
// terminator, also when the text did not fit.
template <class C>
std::size_t printDate(const ZvDate& date, const ZvDateCompiledFormat<C>& format, C* buffer, std::size_t capacity)
{
    Printer<C> out(buffer, capacity);
    for (std::size_t i = 0; i < format.m_nItems; ++i) {
        const FormatItem& item = format.m_pItems[i];
        const std::size_t width = fieldWidth(item.m_eField);
        const bool fill = item.m_bFill;
        // Only full names are padded; the abbreviated ones always have three letters.
        const std::size_t pad = fill ? 0 : kNameWidth;
        switch (item.m_eField) {
        case FIELD_LITERAL:
            for (std::size_t k = 0; k < item.m_nLength; ++k)
                out.put(unit(format.m_pLiterals[item.m_nOffset + k]));
            break;
        case FIELD_YEAR4: out.number(static_cast<unsigned>(date.m_nYear), width, fill); break;
        case FIELD_YEAR2: out.number(static_cast<unsigned>(date.m_nYear % 100), width, fill); break;
        case FIELD_MONTH: out.number(date.m_nMonth, width, fill); break;
        case FIELD_MONTH_ABBR: out.name(kMonthNames[date.m_nMonth - 1], 3, item.m_eCase); break;
        case FIELD_MONTH_NAME: out.name(kMonthNames[date.m_nMonth - 1], kNameWidth, item.m_eCase, pad); break;
        case FIELD_DAY: out.number(date.m_nDay, width, fill); break;
        case FIELD_DAY_OF_YEAR:
            out.number(static_cast<unsigned>(dayOfYear(date.m_nYear, date.m_nMonth, date.m_nDay)), width, fill);
            break;
        case FIELD_WEEKDAY_ABBR:
            out.name(kWeekdayNames[weekday(date.m_nYear, date.m_nMonth, date.m_nDay)], 3, item.m_eCase);
            break;
        case FIELD_WEEKDAY_NAME:
            out.name(kWeekdayNames[weekday(date.m_nYear, date.m_nMonth, date.m_nDay)], kNameWidth, item.m_eCase,
                     pad);
            break;
        case FIELD_HOUR24: out.number(date.m_nHour, width, fill); break;
        // Hours 0 and 12 both print as 12, and 13 prints as 1.
        case FIELD_HOUR12: out.number(date.m_nHour % 12 == 0 ? 12u : date.m_nHour % 12u, width, fill); break;
        case FIELD_MINUTE: out.number(date.m_nMinute, width, fill); break;
        case FIELD_SECOND: out.number(date.m_nSecond, width, fill); break;
        // Fractions keep their leading zeros in fill mode too, as in to_char.
        case FIELD_MILLI: out.number(static_cast<unsigned>(date.m_nFraction / 1000000), width, false); break;
        // Smaller units are cut off, not rounded: a fraction of 123456789 prints 123 as MS and
        // 123456 as US.
        case FIELD_MICRO: out.number(static_cast<unsigned>(date.m_nFraction / 1000), width, false); break;
        case FIELD_NANO: out.number(static_cast<unsigned>(date.m_nFraction), width, false); break;
        case FIELD_MERIDIEM: out.name(date.m_nHour < 12 ? "AM" : "PM", 2, item.m_eCase); break;
        }
    }
    return out.finish();
}

// p moves through the text item by item, and the first mismatch ends the parse. The date is not
// touched before resolve() has accepted all the values.
template <class C> bool parseDate(ZvDate& date, const ZvDateCompiledFormat<C>& format, const C* text)
{
    Fields fields;
    const C* p = text;
    for (std::size_t i = 0; i < format.m_nItems; ++i) {
        const FormatItem& item = format.m_pItems[i];
        std::size_t width = fieldWidth(item.m_eField);
        int value = 0;
        bool ok = true;
        switch (item.m_eField) {
        case FIELD_LITERAL:
            // Literals match without regard to ASCII case; reaching the end of the text inside one
            // is a failure.
            for (std::size_t k = 0; k < item.m_nLength && ok; ++k, ++p)
                ok = upper(unit(*p)) == upper(unit(format.m_pLiterals[item.m_nOffset + k])) && *p != 0;
            break;
        case FIELD_MONTH_ABBR:
        case FIELD_MONTH_NAME: {
            const C* start = p;
            value = readName(p, kMonthNames, 12, item.m_eField == FIELD_MONTH_ABBR);
            // The index starts at 0, the record's month at 1.
            ok = value >= 0 && fields.put(Fields::MONTH, value + 1);
            // Mirrors printDate(): only a full name outside fill mode was printed with padding.
            if (ok && item.m_eField == FIELD_MONTH_NAME && !item.m_bFill)
                p = skipPadding(format, i, start, p);
            break;
        }
        case FIELD_WEEKDAY_ABBR:
        case FIELD_WEEKDAY_NAME: {
            const C* start = p;
            value = readName(p, kWeekdayNames, 7, item.m_eField == FIELD_WEEKDAY_ABBR);
            ok = value >= 0 && fields.put(Fields::WEEKDAY, value);
            if (ok && item.m_eField == FIELD_WEEKDAY_NAME && !item.m_bFill)
                p = skipPadding(format, i, start, p);
            break;
        }
        case FIELD_MERIDIEM: {
            // The index is stored as the AFTERNOON value, so AM must stay first. Either word is
            // accepted, whichever of the two the template spells.
            static const char* const kMeridiem[2] = {"AM", "PM"};
            value = readName(p, kMeridiem, 2, false);
            ok = value >= 0 && fields.put(Fields::AFTERNOON, value);
            break;
        }
        default:
            ok = readNumber(p, width, item.m_bExactWidth, value);
            if (!ok)
                break;
            switch (item.m_eField) {
            case FIELD_YEAR4: ok = fields.put(Fields::YEAR, value); break;
            // Two digits mean 1950 to 2049: 49 reads as 2049 and 50 as 1950.
            case FIELD_YEAR2: ok = fields.put(Fields::YEAR, value < 50 ? 2000 + value : 1900 + value); break;
            case FIELD_MONTH: ok = fields.put(Fields::MONTH, value); break;
            case FIELD_DAY: ok = fields.put(Fields::DAY, value); break;
            case FIELD_DAY_OF_YEAR: ok = fields.put(Fields::DAY_OF_YEAR, value); break;
            case FIELD_HOUR24: ok = fields.put(Fields::HOUR24, value); break;
            case FIELD_HOUR12: ok = fields.put(Fields::HOUR12, value); break;
            case FIELD_MINUTE: ok = fields.put(Fields::MINUTE, value); break;
            case FIELD_SECOND: ok = fields.put(Fields::SECOND, value); break;
            // Converted to nanoseconds, the record's unit: 123 becomes 123000000. The largest,
            // 999000000, still fits an int.
            case FIELD_MILLI: ok = fields.put(Fields::FRACTION, value * 1000000); break;
            case FIELD_MICRO: ok = fields.put(Fields::FRACTION, value * 1000); break;
            case FIELD_NANO: ok = fields.put(Fields::FRACTION, value); break;
            default: ok = false; break;
            }
        }
        if (!ok)
            return false;
    }
    // The text must end where the format does; even one trailing blank fails.
    return *p == 0 && resolve(date, fields);
}

// The template bodies are defined in this source, so other sources can link only to the versions
// named here; a further character type needs its own set of these lines.
template const ZvDateCompiledFormat<char>& defaultFormat<char>();
template const ZvDateCompiledFormat<IUChar>& defaultFormat<IUChar>();
template int compileFormat<char>(const char*, bool, ZvDateCompiledFormat<char>*&);
template int compileFormat<IUChar>(const IUChar*, bool, ZvDateCompiledFormat<IUChar>*&);
template void deleteFormat<char>(ZvDateCompiledFormat<char>*);
template void deleteFormat<IUChar>(ZvDateCompiledFormat<IUChar>*);
template std::size_t printDate<char>(const ZvDate&, const ZvDateCompiledFormat<char>&, char*, std::size_t);
template std::size_t printDate<IUChar>(const ZvDate&, const ZvDateCompiledFormat<IUChar>&, IUChar*, std::size_t);
template bool parseDate<char>(ZvDate&, const ZvDateCompiledFormat<char>&, const char*);
template bool parseDate<IUChar>(ZvDate&, const ZvDateCompiledFormat<IUChar>&, const IUChar*);

} // namespace zvdate
