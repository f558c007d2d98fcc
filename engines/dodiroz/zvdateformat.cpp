// zvdateformat.cpp - compiling, printing and parsing date templates.
#include "dodiroz/zvdateformat.h"

#include <cstdint>
#include <new>
#include <type_traits>

namespace zvdate {
namespace {

// Compiles date templates into lists of items, prints dates by walking such a list and parses text
// by the same walk. compileFormat splits a template into fields and runs of literal text and
// settles which numbers must have their full width. printDate sends each item through a Printer,
// while parseDate gathers values in Fields and lets resolve check them against each other before
// the caller's date changes. A compiled format belongs to the caller until deleteFormat; the
// default one is static and shared.
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first because weekday() returns 0 for it; parsed and computed weekdays are compared
// as these indexes.
const char* const kWeekdayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A template keyword and its field. m_nLength must match the text, as the compiler moves on by
// that many characters.
struct Keyword {
    const char* m_sText; // upper case
    std::size_t m_nLength;
    EField m_eField;
};

// Longest first, so that HH24 wins over HH and MONTH over MON.
const Keyword kKeywords[] = {
    {"MONTH", 5, FIELD_MONTH_NAME}, {"HH24", 4, FIELD_HOUR24},     {"HH12", 4, FIELD_HOUR12},
    {"YYYY", 4, FIELD_YEAR4},       {"DDD", 3, FIELD_DAY_OF_YEAR}, {"MON", 3, FIELD_MONTH_ABBR},
    {"DAY", 3, FIELD_WEEKDAY_NAME}, {"YY", 2, FIELD_YEAR2},        {"MM", 2, FIELD_MONTH},
    {"DD", 2, FIELD_DAY},           {"DY", 2, FIELD_WEEKDAY_ABBR}, {"HH", 2, FIELD_HOUR12},
    {"MI", 2, FIELD_MINUTE},        {"SS", 2, FIELD_SECOND},       {"MS", 2, FIELD_MILLI},
    {"US", 2, FIELD_MICRO},         {"NS", 2, FIELD_NANO},         {"AM", 2, FIELD_MERIDIEM},
    {"PM", 2, FIELD_MERIDIEM},
};

// Widens through the unsigned type of the same size, so a char of byte 0xE9 gives 233 even where
// char is signed, and range tests work alike for both character types.
template <class C> unsigned unit(C c)
{
    return static_cast<unsigned>(static_cast<typename std::make_unsigned<C>::type>(c));
}

// Folds ASCII letters only, whatever the locale; other units pass unchanged.
unsigned upper(unsigned c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }
bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }
bool isLetter(unsigned c) { return upper(c) >= 'A' && upper(c) <= 'Z'; }

// Blanks and ASCII punctuation stand for themselves outside quotes.
bool isPlainLiteral(unsigned c)
{
    // Digits, letters that form no keyword and units from 0x7F up are refused here, so a template
    // must quote them.
    return c == ' ' || c == '\t' || (c > ' ' && c < 0x7F && !isDigit(c) && !isLetter(c) && c != '"');
}

// Digits each numeric field prints, and the most it reads; 0 for the others.
std::size_t fieldWidth(EField field)
{
    // The 0 also tells compileFormat that an item is not a number, so it takes no part in the
    // width rule.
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
    default: return 0;
    }
}

bool isFraction(EField field) { return field == FIELD_MILLI || field == FIELD_MICRO || field == FIELD_NANO; }

template <class C> const Keyword* matchKeyword(const C* p)
{
    // The first hit wins, which is why the table's order matters. No keyword contains a zero, so
    // the comparison stops at the template's terminator and does not read past it.
    for (const Keyword& keyword : kKeywords) {
        std::size_t i = 0;
        while (i < keyword.m_nLength && upper(unit(p[i])) == static_cast<unsigned>(keyword.m_sText[i]))
            ++i;
        if (i == keyword.m_nLength)
            return &keyword;
    }
    return nullptr;
}

// The case a name field was written in: "MON", "Mon" or "mon".
template <class C> ELetterCase letterCase(const C* p)
{
    // Two letters decide, and even the shortest keyword has two: "mON" counts as lower case, "MoN"
    // as capitalised.
    if (unit(p[0]) >= 'a' && unit(p[0]) <= 'z')
        return CASE_LOWER;
    return unit(p[1]) >= 'a' && unit(p[1]) <= 'z' ? CASE_CAPITAL : CASE_UPPER;
}

// Collects what a parse read; a field read twice must agree with itself.
class Fields {
public:
    // The keys are shared by fields of the same meaning: YYYY and YY both fill YEAR, and all
    // fractions fill FRACTION in nanoseconds. WEEKDAY is 0 for Sunday, AFTERNOON 0 for AM and 1
    // for PM. COUNT sizes the arrays and must stay last.
    enum EKey { YEAR, MONTH, DAY, DAY_OF_YEAR, HOUR24, HOUR12, MINUTE, SECOND, FRACTION, WEEKDAY, AFTERNOON, COUNT };

    bool put(EKey key, int value)
    {
        // With the template "YYYY YY", the text "2024 24" agrees and "2024 23" fails.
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

// Writes what fits but counts everything, so a single pass both fills the buffer and measures the
// text.
template <class C> class Printer {
public:
    Printer(C* buffer, std::size_t capacity) : m_pBuffer(buffer), m_nCapacity(capacity) {}

    void put(unsigned c)
    {
        // One place stays free for the terminator: capacity 10 takes characters at 0 to 8. Adding
        // 1 on the left keeps a capacity of 0 from wrapping.
        if (m_nLength + 1 < m_nCapacity)
            m_pBuffer[m_nLength] = static_cast<C>(c);
        ++m_nLength;
    }
    void number(unsigned value, std::size_t width)
    {
        char digits[10];
        // Fills from the right and pads with zeros: 7 in width 2 gives 07. Digits beyond the width
        // are dropped, and widths go up to 9, within the array.
        for (std::size_t i = width; i-- > 0; value /= 10)
            digits[i] = static_cast<char>('0' + value % 10);
        for (std::size_t i = 0; i < width; ++i)
            put(static_cast<unsigned>(digits[i]));
    }
    void name(const char* text, std::size_t length, ELetterCase letters)
    {
        // Ends at the length or the name's own end, whichever comes first: 3 abbreviates, and 9 is
        // enough for September and Wednesday.
        for (std::size_t i = 0; i < length && text[i] != 0; ++i) {
            unsigned c = static_cast<unsigned>(text[i]);
            bool big = letters == CASE_UPPER || (letters == CASE_CAPITAL && i == 0);
            put(big ? upper(c) : (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        }
    }
    std::size_t finish()
    {
        // A text that does not fit is replaced by an empty one rather than cut short, and a
        // capacity of 0 leaves the buffer untouched. The returned length excludes the terminator,
        // so it fits only when it is less than the capacity.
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
    // At most 9 digits are read, so the result stays within 999999999 and cannot overflow an int.
    while (n < width && isDigit(unit(p[n]))) {
        result = result * 10 + static_cast<int>(unit(p[n]) - '0');
        ++n;
    }
    if (n == 0 || (exact && n < width))
        return false;
    // The position moves only on success.
    p += n;
    value = result;
    return true;
}

// Matches one of the names, in full or by its first three letters, ignoring case.
template <class C> int readName(const C*& p, const char* const* names, int count, bool abbreviated)
{
    for (int i = 0; i < count; ++i) {
        std::size_t n = 0;
        const char* name = names[i];
        // A terminator in the text differs from every letter of a name, so matching stops there.
        // In abbreviated mode three letters are enough and the rest stays unread: "March" leaves
        // "ch", which the next item must then match. The first three letters are distinct within
        // each table.
        while (name[n] != 0 && (!abbreviated || n < 3) && upper(unit(p[n])) == upper(static_cast<unsigned>(name[n])))
            ++n;
        if (name[n] == 0 || (abbreviated && n == 3)) {
            p += n;
            return i;
        }
    }
    return -1;
}

// Turns the values read into a date. The year defaults to defaultYear(), month and day to 1 and
// the time to midnight. It works on a copy and assigns it last, so a refused text leaves the
// caller's date as it was.
bool resolve(ZvDate& date, const Fields& fields)
{
    ZvDate result = date;
    result.m_nYear = fields.get(Fields::YEAR, defaultYear());
    int month = fields.get(Fields::MONTH, 1);
    int day = fields.get(Fields::DAY, 1);
    if (fields.has(Fields::DAY_OF_YEAR)) {
        // Takes off whole months until the rest falls within one, so the year must be settled
        // first. Day 60 of 2024 leaves 29 after January and is February 29; in 2023 it also passes
        // February's 28 and is March 1. Day 366 of 2023 reaches December with 32 left and is
        // refused.
        int rest = fields.get(Fields::DAY_OF_YEAR, 1);
        int m = 1;
        while (m < 12 && rest > daysInMonth(result.m_nYear, m)) {
            rest -= daysInMonth(result.m_nYear, m);
            ++m;
        }
        if (rest < 1 || rest > daysInMonth(result.m_nYear, m))
            return false;
        // A month or day given as well must name the same date.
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
        // The remainder turns 12 into 0 before the afternoon adds 12: 12 AM is 0, 12 PM is 12 and
        // 7 PM is 19. Without AM or PM, possible with a format compiled for printing, the hour
        // counts as morning.
        int converted = hour12 % 12 + (fields.get(Fields::AFTERNOON, 0) ? 12 : 0);
        if (fields.has(Fields::HOUR24) && hour != converted)
            return false;
        hour = converted;
    } else if (fields.has(Fields::AFTERNOON) && fields.has(Fields::HOUR24)) {
        // Beside a 24-hour value, AM or PM only confirms it: 13 with PM passes, 13 with AM fails.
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
    // Catches what the fields allowed one by one, such as February 30 or minute 75. It must come
    // before the weekday test, because weekday() uses the month as an index.
    if (!result.IsValid())
        return false;
    if (fields.has(Fields::WEEKDAY) &&
        fields.get(Fields::WEEKDAY, 0) != weekday(result.m_nYear, result.m_nMonth, result.m_nDay))
        return false;
    date = result;
    return true;
}

// Year-month-day hour:minute:second, each number at full width, so "2024-3-5" is refused. The last
// two values of a literal are its offset and length in kLiterals of defaultFormat(); the two
// arrays must change together.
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

int daysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 keeps the index in range and makes every day of such a month invalid.
    if (month < 1 || month > 12)
        return 0;
    return kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

int dayOfYear(int year, int month, int day)
{
    // March 1, 2024 gives 1 + 31 + 29 = 61.
    int result = day;
    for (int m = 1; m < month; ++m)
        result += daysInMonth(year, m);
    return result;
}

int weekday(int year, int month, int day)
{
    // January and February count with the year before, so a leap day falls at the end of its year;
    // the table holds each month's shift. For March 5, 2024: 2024 + 506 - 20 + 5 + 2 + 5 = 2522,
    // and 2522 % 7 = 2, Tuesday. The month must be 1 to 12.
    static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = year - (month < 3 ? 1 : 0);
    return (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7;
}

int defaultYear() { return ZvDate::m_bCompatibility40 != 0 ? 1 : 1753; }

template <class C> const ZvDateCompiledFormat<C>& defaultFormat()
{
    static const C kLiterals[] = {'-', '-', ' ', ':', ':'};
    // Not owned, so handing the shared format to deleteFormat does nothing.
    static const ZvDateCompiledFormat<C> kFormat = {kDefaultItems, sizeof kDefaultItems / sizeof kDefaultItems[0],
                                                    kLiterals, false};
    return kFormat;
}

template <class C> int compileFormat(const C* format, bool forParsing, ZvDateCompiledFormat<C>*& result)
{
    // Cleared first, so each failure below leaves the caller with null.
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
    // Any one of the three may have failed; deleting the null ones does no harm.
    if (items == nullptr || literals == nullptr || compiled == nullptr) {
        delete[] items;
        delete[] literals;
        delete compiled;
        return -1;
    }
    std::size_t count = 0;
    std::size_t literalLength = 0;
    bool ok = true;
    auto addLiteral = [&](C c) {
        // Neighbouring literal characters, quoted or not, join into one run, with its offset fixed
        // where the run begins. "DD, MM" becomes three items: day, a literal of two characters,
        // month.
        if (count == 0 || items[count - 1].m_eField != FIELD_LITERAL)
            items[count++] = FormatItem{FIELD_LITERAL, CASE_UPPER, false, literalLength, 0};
        literals[literalLength++] = c;
        ++items[count - 1].m_nLength;
    };
    for (const C* p = format; *p != 0 && ok;) {
        unsigned c = unit(*p);
        // Quotes are handled before keywords, so the letters of a quoted "DAY" stay text.
        if (c == '"') {
            ++p;
            while (*p != 0 && unit(*p) != '"') {
                // Inside quotes a backslash escapes only a quote or another backslash; before
                // anything else it stands for itself.
                if (unit(*p) == '\\' && (unit(p[1]) == '"' || unit(p[1]) == '\\'))
                    ++p;
                addLiteral(*p++);
            }
            if (*p == 0)
                ok = false; // unterminated quote
            else
                ++p;
        } else if (const Keyword* keyword = matchKeyword(p)) {
            // Fractions are exact from the start: a lone 5 read by MS would mean 5 milliseconds,
            // while a reader may take .5 as half a second.
            items[count++] = FormatItem{keyword->m_eField, letterCase(p), isFraction(keyword->m_eField), 0, 0};
            p += keyword->m_nLength;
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
        if (fieldWidth(items[i].m_eField) == 0 || i + 1 == count)
            continue;
        // Looking one item ahead is enough, since literals are joined into runs. In YYYYMMDD the
        // year and month become exact but the day, being last, does not: "2024035" reads as March
        // 5, 2024.
        const FormatItem& next = items[i + 1];
        if (fieldWidth(next.m_eField) != 0 ||
            (next.m_eField == FIELD_LITERAL && isDigit(unit(literals[next.m_nOffset]))))
            items[i].m_bExactWidth = true;
    }
    if (forParsing && hasHour12 && !hasMeridiem)
        ok = false; // 1 to 12 alone cannot tell morning from afternoon

    // The arrays are attached before the result is judged, so deleteFormat can release all three
    // allocations of a bad template.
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
    // Null and formats that are not owned are ignored.
    if (format == nullptr || !format->m_bOwned)
        return;
    delete[] format->m_pItems;
    delete[] format->m_pLiterals;
    delete format;
}

// The date must be valid, because its month and weekday index the tables. The result is the full
// length of the text, even when the buffer was too small.
template <class C>
std::size_t printDate(const ZvDate& date, const ZvDateCompiledFormat<C>& format, C* buffer, std::size_t capacity)
{
    Printer<C> out(buffer, capacity);
    for (std::size_t i = 0; i < format.m_nItems; ++i) {
        const FormatItem& item = format.m_pItems[i];
        std::size_t width = fieldWidth(item.m_eField);
        switch (item.m_eField) {
        case FIELD_LITERAL:
            for (std::size_t k = 0; k < item.m_nLength; ++k)
                out.put(unit(format.m_pLiterals[item.m_nOffset + k]));
            break;
        case FIELD_YEAR4: out.number(static_cast<unsigned>(date.m_nYear), width); break;
        case FIELD_YEAR2: out.number(static_cast<unsigned>(date.m_nYear % 100), width); break;
        case FIELD_MONTH: out.number(date.m_nMonth, width); break;
        case FIELD_MONTH_ABBR: out.name(kMonthNames[date.m_nMonth - 1], 3, item.m_eCase); break;
        case FIELD_MONTH_NAME: out.name(kMonthNames[date.m_nMonth - 1], 9, item.m_eCase); break;
        case FIELD_DAY: out.number(date.m_nDay, width); break;
        case FIELD_DAY_OF_YEAR:
            out.number(static_cast<unsigned>(dayOfYear(date.m_nYear, date.m_nMonth, date.m_nDay)), width);
            break;
        case FIELD_WEEKDAY_ABBR:
            out.name(kWeekdayNames[weekday(date.m_nYear, date.m_nMonth, date.m_nDay)], 3, item.m_eCase);
            break;
        case FIELD_WEEKDAY_NAME:
            out.name(kWeekdayNames[weekday(date.m_nYear, date.m_nMonth, date.m_nDay)], 9, item.m_eCase);
            break;
        case FIELD_HOUR24: out.number(date.m_nHour, width); break;
        // Hours 0 and 12 both print as 12, and 13 prints as 01.
        case FIELD_HOUR12: out.number(date.m_nHour % 12 == 0 ? 12u : date.m_nHour % 12u, width); break;
        case FIELD_MINUTE: out.number(date.m_nMinute, width); break;
        case FIELD_SECOND: out.number(date.m_nSecond, width); break;
        // Each fraction field prints the whole fraction cut to its own digits, not rounded and not
        // the next group: 123456789 gives 123 for MS and 123456 for US.
        case FIELD_MILLI: out.number(static_cast<unsigned>(date.m_nFraction / 1000000), width); break;
        case FIELD_MICRO: out.number(static_cast<unsigned>(date.m_nFraction / 1000), width); break;
        case FIELD_NANO: out.number(static_cast<unsigned>(date.m_nFraction), width); break;
        case FIELD_MERIDIEM: out.name(date.m_nHour < 12 ? "AM" : "PM", 2, item.m_eCase); break;
        }
    }
    return out.finish();
}

// The text must follow the format item by item; blanks are not skipped, and the first mismatch
// ends the parse with the date unchanged.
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
            // Case is ignored for ASCII letters. The text's terminator fails the test and stops
            // the loop before anything beyond it is read.
            for (std::size_t k = 0; k < item.m_nLength && ok; ++k, ++p)
                ok = upper(unit(*p)) == upper(unit(format.m_pLiterals[item.m_nOffset + k])) && *p != 0;
            break;
        case FIELD_MONTH_ABBR:
        case FIELD_MONTH_NAME:
            value = readName(p, kMonthNames, 12, item.m_eField == FIELD_MONTH_ABBR);
            // Table indexes start at 0, months at 1.
            ok = value >= 0 && fields.put(Fields::MONTH, value + 1);
            break;
        case FIELD_WEEKDAY_ABBR:
        case FIELD_WEEKDAY_NAME:
            value = readName(p, kWeekdayNames, 7, item.m_eField == FIELD_WEEKDAY_ABBR);
            ok = value >= 0 && fields.put(Fields::WEEKDAY, value);
            break;
        case FIELD_MERIDIEM: {
            // The order matters: the index is stored as AFTERNOON, 0 for AM and 1 for PM.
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
            // Two digits fall between 1950 and 2049: 49 gives 2049 and 50 gives 1950.
            case FIELD_YEAR2: ok = fields.put(Fields::YEAR, value < 50 ? 2000 + value : 1900 + value); break;
            case FIELD_MONTH: ok = fields.put(Fields::MONTH, value); break;
            case FIELD_DAY: ok = fields.put(Fields::DAY, value); break;
            case FIELD_DAY_OF_YEAR: ok = fields.put(Fields::DAY_OF_YEAR, value); break;
            case FIELD_HOUR24: ok = fields.put(Fields::HOUR24, value); break;
            case FIELD_HOUR12: ok = fields.put(Fields::HOUR12, value); break;
            case FIELD_MINUTE: ok = fields.put(Fields::MINUTE, value); break;
            case FIELD_SECOND: ok = fields.put(Fields::SECOND, value); break;
            // Scaling to nanoseconds makes the fraction fields comparable. When a template has
            // both MS and US, 123 and 123000 agree, while 123 and 123456 do not. The largest
            // products stay below 1000000000 and fit an int.
            case FIELD_MILLI: ok = fields.put(Fields::FRACTION, value * 1000000); break;
            case FIELD_MICRO: ok = fields.put(Fields::FRACTION, value * 1000); break;
            case FIELD_NANO: ok = fields.put(Fields::FRACTION, value); break;
            default: ok = false; break;
            }
        }
        if (!ok)
            return false;
    }
    // Text left over, even a trailing blank, is a failure.
    return *p == 0 && resolve(date, fields);
}

// The template bodies are in this source, so code elsewhere links to these instantiations; another
// character type would need its own set.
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
