// Date templates: compiling, printing and parsing, for 8-bit and UTF-16 text.
#include <zededoze/zvdate.h>

#include <gtest/gtest.h>

#include <date_records.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

std::u16string widen(const std::string& text)
{
    std::u16string result;
    for (char c : text)
        result += static_cast<char16_t>(static_cast<unsigned char>(c));
    return result;
}

// Covers the reserved bytes as well, which the parse tests rely on to see that Set keeps them.
bool sameFields(const ZvDate& a, const ZvDate& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compiles for printing, prints with room to spare, frees.
template <class C> std::basic_string<C> print(const ZvDate& date, const C* format)
{
    // The two failures return different marks, "!" for a template that does not compile and "?"
    // for a date that does not print, so a failed comparison shows which step went wrong.
    ZvDateCompiledFormat<C>* compiled = nullptr;
    if (ZvDate::compileFormatGet(format, compiled) != 0)
        return std::basic_string<C>(1, C('!'));
    C buffer[256];
    // Goes in as the capacity in characters, terminator included, and comes back as the length of
    // the text without it.
    unsigned int length = 256;
    // The result is kept so that the compiled format is freed before either return.
    int result = date.Get(buffer, compiled, &length);
    ZvDate::deleteCompiledFormat(compiled);
    if (result != 0)
        return std::basic_string<C>(1, C('?'));
    EXPECT_EQ(length, std::char_traits<C>::length(buffer));
    return buffer;
}

// Chosen so that variants differ: hour 13 separates the 24-hour from the 12-hour clock, one-digit
// values show leading zeros, February is shorter than nine characters and shows the padding, and
// the nine fraction digits tell milli-, micro- and nanoseconds apart.
const ZvDate kSample = makeDate(2004, 2, 29, 13, 5, 9, 123456789); // a Sunday

TEST(ZvDateFormatPrint, EveryFieldInBothCharacterTypes)
{
    // Full month and day names are padded with blanks to nine characters unless fill mode is on,
    // so "FEBRUARY" is followed by one blank of padding and then the separator. DDD counts from
    // January 1: 31 + 29 = 060. Inside quotes a backslash lets a quote or a backslash stand for
    // itself, which the C++ escapes double once more.
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"YYYY-MM-DD HH24:MI:SS", "2004-02-29 13:05:09"},
        {"yyyy-mm-dd hh24:mi:ss", "2004-02-29 13:05:09"},
        {"YY", "04"},
        {"MON Mon mon", "FEB Feb feb"},
        {"MONTH Month month", "FEBRUARY  February  february "},
        {"FMMONTH FMMonth fmmonth", "FEBRUARY February february"},
        {"DDD", "060"},
        {"DY Dy dy", "SUN Sun sun"},
        {"DAY Day day", "SUNDAY    Sunday    sunday   "},
        {"FMDAY FMDay FMday", "SUNDAY Sunday sunday"},
        {"FMYYYY FMYY FMMM FMDD FMDDD FMHH24 FMHH FMMI FMSS FMMS FMUS FMNS", "2004 4 2 29 60 13 1 5 9 123 123456 123456789"},
        {"HH12 HH AM am PM", "01 01 PM pm PM"},
        {"SS.MS SS.US SS.NS", "09.123 09.123456 09.123456789"},
        {"\"Day\" DD \"of\" Month", "Day 29 of February "},
        {"\"say \\\"hi\\\" \\\\ \"YYYY", "say \"hi\" \\ 2004"},
        {"(YYYY) [MM]; {DD}, _/\\|#", "(2004) [02]; {29}, _/\\|#"},
        {"YYYYMMDDHH24MISS", "20040229130509"},
        {"\"\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(print(kSample, c.format), c.expected);
        EXPECT_EQ(print(kSample, widen(c.format).c_str()), widen(c.expected));
    }
}

TEST(ZvDateFormatPrint, HoursAroundNoonAndMidnight)
{
    // Hours 0 and 12 both print as 12, and only the meridiem tells them apart; the other hours are
    // taken modulo 12.
    struct Case {
        int hour;
        const char* expected;
    } cases[] = {{0, "12 AM"}, {1, "01 AM"}, {11, "11 AM"}, {12, "12 PM"}, {13, "01 PM"}, {23, "11 PM"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        EXPECT_EQ(print(makeDate(2020, 1, 1, c.hour), "HH12 AM"), c.expected);
    }
    EXPECT_EQ(print(makeDate(1, 1, 1), "YYYY DY DDD"), "0001 MON 001");
    EXPECT_EQ(print(makeDate(2000, 12, 31), "DDD Day"), "366 Sunday   ");
    // Fill mode strips leading zeros from whole numbers but not from the fraction, where they
    // carry the place value: 5 milliseconds printed as "5" would read as half a second. Midnight
    // is still 12 on the 12-hour clock.
    EXPECT_EQ(print(makeDate(4, 1, 1, 0), "FMYYYY FMHH12 FMMI FMSS FMMS"), "4 12 0 0 000");
}

TEST(ZvDateFormatPrint, UTF16LiteralsPassThrough)
{
    // The second character does not fit in a byte, so a printer that narrowed code units on the
    // way would garble it.
    EXPECT_EQ(print(kSample, u"\"Jahr \u00e9\u4e2d\" YYYY"), u"Jahr \u00e9\u4e2d 2004");
}

TEST(ZvDateFormatPrint, CapacityIsHonoured)
{
    ZvDateCompiledFormat<char>* compiled = nullptr;
    ASSERT_EQ(ZvDate::compileFormatGet("YYYY-MM-DD", compiled), 0);
    char buffer[16];

    // Capacity in, text length out: 11 is ten characters and the terminator, and 10 comes back.
    unsigned int length = 11; // exactly the text and its terminator
    EXPECT_EQ(kSample.Get(buffer, compiled, &length), 0);
    EXPECT_STREQ(buffer, "2004-02-29");
    EXPECT_EQ(length, 10u);

    // The filler makes every write visible, also in a call that fails.
    std::memset(buffer, 'x', sizeof buffer);
    length = 10; // one short
    EXPECT_EQ(kSample.Get(buffer, compiled, &length), -1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[9], 'x') << "nothing may be written at or past the capacity";
    // On failure the length still reports what the text needs without its terminator, so a caller
    // who wants to retry must allocate one more than that.
    EXPECT_EQ(length, 10u) << "the length the text needs";

    std::memset(buffer, 'x', sizeof buffer);
    // With no capacity there is no room even for the terminator, so the first character must stay
    // as it was, unlike in the case above.
    length = 0;
    EXPECT_EQ(kSample.Get(buffer, compiled, &length), -1);
    EXPECT_EQ(buffer[0], 'x');

    // Without a length there is no limit to check against; the caller vouches for the room, here
    // 11 of 16 characters.
    EXPECT_EQ(kSample.Get(buffer, compiled, nullptr), 0);
    EXPECT_STREQ(buffer, "2004-02-29");

    // The room is ample, so the refusal can only come from February 30.
    ZvDate invalid = makeDate(2004, 2, 30);
    length = sizeof buffer;
    EXPECT_EQ(invalid.Get(buffer, compiled, &length), -1);
    ZvDate::deleteCompiledFormat(compiled);
}

TEST(ZvDateFormatCompile, RefusesWhatIsNotATemplate)
{
    // Letters and digits are taken as literal text only inside quotes, which is why "Date: YYYY"
    // and "MM1" fail. "YYYYY" leaves one Y over after the year, and "YYYY\"open" never closes its
    // quote.
    const char* formats[] = {
        "", "YYYY-QQ", "YYYYY", "Date: YYYY", "YYYY\"open", "HH25", "MM1", "\x01", "YYYY\xC3\xA9",
        // Spellings to_char reads as other fields or as literal text.
        "Am", "Pm", "dY", "mON", "Yyyy", "hh24:Mi", "mONTH", "dAY", "Dd", "Mm", "Hh24", "MONth",
        // Fill mode only before a field.
        "FM", "YYYY FM", "FM-DD", "Fm DD", "fM DD", "FMFMDD",
    };
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        // Starts as a non-null junk pointer, its own address, to prove that a failed compile sets
        // the output to null instead of leaving it. Callers depend on that when they free the
        // pointer without looking at the result.
        ZvDateCompiledFormat<char>* narrow = reinterpret_cast<ZvDateCompiledFormat<char>*>(&narrow);
        EXPECT_NE(ZvDate::compileFormatGet(format, narrow), 0);
        EXPECT_EQ(narrow, nullptr);
        EXPECT_NE(ZvDate::compileFormatSet(format, narrow), 0);
        EXPECT_EQ(narrow, nullptr);
        ZvDateCompiledFormat<char16_t>* wide = nullptr;
        EXPECT_NE(ZvDate::compileFormatGet(widen(format).c_str(), wide), 0);
        EXPECT_EQ(wide, nullptr);
    }
    ZvDateCompiledFormat<char>* none = nullptr;
    EXPECT_NE(ZvDate::compileFormatGet(static_cast<const char*>(nullptr), none), 0);
    // Freeing null must do nothing, for both character types, so that cleanup after a failed
    // compile needs no check.
    ZvDate::deleteCompiledFormat(static_cast<ZvDateCompiledFormat<char>*>(nullptr));
    ZvDate::deleteCompiledFormat(static_cast<ZvDateCompiledFormat<char16_t>*>(nullptr));
}

TEST(ZvDateFormatCompile, TwelveHourClockNeedsAMeridiemOnlyForParsing)
{
    // Printing 13:05 as "01:05" is possible, but reading "01:05" cannot tell morning from
    // afternoon, so only the compile for parsing insists on a meridiem. AM and PM in a template
    // name the same field.
    ZvDateCompiledFormat<char>* compiled = nullptr;
    EXPECT_EQ(ZvDate::compileFormatGet("HH12:MI", compiled), 0);
    ZvDate::deleteCompiledFormat(compiled);
    // The variable still holds the freed pointer here; the call overwrites it, with null because
    // it fails.
    EXPECT_NE(ZvDate::compileFormatSet("HH12:MI", compiled), 0);
    EXPECT_EQ(compiled, nullptr);
    EXPECT_EQ(ZvDate::compileFormatSet("HH:MI PM", compiled), 0);
    ZvDate::deleteCompiledFormat(compiled);
}

TEST(ZvDateFormatCompile, FillModeNumberRunningIntoDigitsPrintsOnly)
{
    // "FMHH24MI" prints 01:05 as "105": no reader can tell where the hour ends.
    for (const char* format : {"FMHH24MI", "FMDD\"1\"", "YYYYFMMMDD"}) {
        // A quoted digit is as ambiguous as a numeric field: with FMDD"1", day 2 prints as "21",
        // which also starts like day 21. In the last template the unpadded month runs into the
        // day. All of them remain usable for printing.
        SCOPED_TRACE(format);
        ZvDateCompiledFormat<char>* compiled = nullptr;
        EXPECT_EQ(ZvDate::compileFormatGet(format, compiled), 0);
        ZvDate::deleteCompiledFormat(compiled);
        EXPECT_NE(ZvDate::compileFormatSet(format, compiled), 0);
        EXPECT_EQ(compiled, nullptr);
    }
    EXPECT_EQ(print(makeDate(2004, 2, 9, 1, 5), "FMHH24MI"), "105");
}

// The expected record counts only when ok is set; for refused texts it stays empty and the test
// compares with the record as it was.
struct ParseCase {
    const char* format;
    const char* text;
    bool ok;
    ZvDate expected;
};

TEST(ZvDateFormatParse, ReadsTemplatesInBothCharacterTypes)
{
    // The flag is global and decides the year of texts that have none. It is pinned to 1 so that
    // those rows expect year 1, and put back at the end for the other tests.
    int saved = ZvDate::m_bCompatibility40;
    ZvDate::m_bCompatibility40 = 1;
    // Fields that say the same thing must agree: 2004 day 060 is February 29, so month 03 beside
    // it is refused, as is a wrong weekday or a second, different year. Two-digit years split at
    // 50: 49 is 2049, 50 is 1950. A meridiem without an hour picks 0 or 12. A name takes either
    // its full padding or none: "May" with six blanks plus the separator reads, with three plus
    // the separator it does not.
    const ParseCase cases[] = {
        {"YYYY-MM-DD HH24:MI:SS", "2004-02-29 13:05:09", true, makeDate(2004, 2, 29, 13, 5, 9)},
        {"YYYY-MM-DD", "2004-2-9", true, makeDate(2004, 2, 9)},
        {"DD Mon YYYY", "29 feb 2004", true, makeDate(2004, 2, 29)},
        {"DD MONTH YYYY", "29 FeBrUaRy 2004", true, makeDate(2004, 2, 29)},
        {"DD MONTH YYYY", "29 Feb 2004", false, {}},
        {"YYYYMMDD", "20040229", true, makeDate(2004, 2, 29)},
        {"YYYYMMDD", "2004229", false, {}},
        {"YY-MM-DD", "49-01-01", true, makeDate(2049, 1, 1)},
        {"YY-MM-DD", "50-01-01", true, makeDate(1950, 1, 1)},
        {"YYYY DDD", "2004 060", true, makeDate(2004, 2, 29)},
        {"YYYY DDD", "2003 366", false, {}},
        {"YYYY DDD MM", "2004 060 03", false, {}},
        {"HH12:MI AM", "12:30 am", true, makeDate(1, 1, 1, 0, 30)},
        {"HH12:MI AM", "12:30 PM", true, makeDate(1, 1, 1, 12, 30)},
        {"HH12:MI AM", "01:30 pm", true, makeDate(1, 1, 1, 13, 30)},
        {"HH12:MI AM", "13:30 pm", false, {}},
        {"HH12:MI AM", "00:30 am", false, {}},
        {"HH24 AM", "13 AM", false, {}},
        {"HH24 AM", "13 PM", true, makeDate(1, 1, 1, 13)},
        {"DD AM", "05 PM", true, makeDate(1, 1, 5, 12)},
        {"DD AM", "05 AM", true, makeDate(1, 1, 5, 0)},
        {"SS.MS", "07.250", true, makeDate(1, 1, 1, 0, 0, 7, 250000000)},
        {"SS.MS", "07.25", false, {}},
        {"SS.NS", "07.000000001", true, makeDate(1, 1, 1, 0, 0, 7, 1)},
        {"SS.US", "07.1234567", false, {}},
        {"DY YYYY-MM-DD", "sun 2004-02-29", true, makeDate(2004, 2, 29)},
        {"DAY YYYY-MM-DD", "Monday 2004-02-29", false, {}},
        {"YYYY YYYY", "2004 2004", true, makeDate(2004, 1, 1)},
        {"YYYY YYYY", "2004 2005", false, {}},
        {"\"on\" DD", "ON 05", true, makeDate(1, 1, 5)},
        {"\"on\" DD", "at 05", false, {}},
        {"YYYY-MM-DD", "2004-02-29 ", false, {}},
        {"YYYY-MM-DD", "2004-02", false, {}},
        {"YYYY-MM-DD", "2004-02-30", false, {}},
        {"MM/DD", "12/31", true, makeDate(1, 12, 31)},
        {"YYYY", "+004", false, {}},
        {"YYYY", "", false, {}},
        // Names padded to nine characters as to_char prints them, or not padded.
        {"Month DD YYYY", "May       07 2023", true, makeDate(2023, 5, 7)},
        {"Month DD YYYY", "May 07 2023", true, makeDate(2023, 5, 7)},
        {"Month DD YYYY", "May    07 2023", false, {}},
        {"Month DD YYYY", "September 07 2023", true, makeDate(2023, 9, 7)},
        {"MonthYYYY", "May      2023", true, makeDate(2023, 5, 1)},
        {"MonthYYYY", "May2023", true, makeDate(2023, 5, 1)},
        {"Day, DD Month YYYY", "Sunday   , 07 May       2023", true, makeDate(2023, 5, 7)},
        {"Day, DD Month YYYY", "Sunday, 07 May 2023", true, makeDate(2023, 5, 7)},
        // Fill mode: no padding, numbers without their leading zeros.
        {"FMMonth DD", "May 07", true, makeDate(1, 5, 7)},
        {"FMMonth DD", "May       07", false, {}},
        {"FMDD/FMMM/YYYY", "7/5/2023", true, makeDate(2023, 5, 7)},
        {"FMDD/FMMM/YYYY", "07/05/2023", true, makeDate(2023, 5, 7)},
        {"FMYY", "4", true, makeDate(2004, 1, 1)},
        {"fmhh12:mi am", "9:08 pm", true, makeDate(1, 1, 1, 21, 8)},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " <- \"" << c.text << "\"");
        // The old values must not shine through: on success, fields the template does not name
        // fall back to defaults, so "YYYY YYYY" turns 1999-09-09 09:09:09 into 2004-01-01
        // 00:00:00. Only the reserved fields survive, which is why they get marks of their own.
        ZvDate narrow = makeDate(1999, 9, 9, 9, 9, 9, 9);
        narrow.m_nReserved1 = 0x1234;
        narrow.m_nReserved2 = 0x56;
        ZvDate before = narrow;
        ZvDate wide = narrow;
        EXPECT_EQ(narrow.Set(c.text, c.format), c.ok ? 0 : -1);
        EXPECT_EQ(wide.Set(widen(c.text).c_str(), widen(c.format).c_str()), c.ok ? 0 : -1);
        // A copy, because the table is constant and its records lack the marks put into the
        // reserved fields above.
        ZvDate expected = c.expected;
        expected.m_nReserved1 = 0x1234;
        expected.m_nReserved2 = 0x56;
        EXPECT_TRUE(sameFields(narrow, c.ok ? expected : before));
        EXPECT_TRUE(sameFields(wide, c.ok ? expected : before));
    }
    ZvDate::m_bCompatibility40 = saved;
}

TEST(ZvDateFormatParse, MissingYearFollowsTheCompatibilityFlag)
{
    int saved = ZvDate::m_bCompatibility40;
    ZvDate date = {};
    ZvDate::m_bCompatibility40 = 0;
    ASSERT_EQ(date.Set("03-04", "MM-DD"), 0);
    EXPECT_EQ(date.m_nYear, 1753);
    // The default comes from the flag and not from the record: the second call finds 1753 already
    // in the date and must still give 1.
    ZvDate::m_bCompatibility40 = 1;
    ASSERT_EQ(date.Set("03-04", "MM-DD"), 0);
    EXPECT_EQ(date.m_nYear, 1);
    ZvDate::m_bCompatibility40 = saved;
}

TEST(ZvDateFormatParse, PrintedTextReadsBack)
{
    // The third template has no separators and can be read only because each of its fields has a
    // fixed width. The last one drops the seconds and the fraction.
    const char* formats[] = {"YYYY-MM-DD HH24:MI:SS.NS", "DY DD MONTH YYYY HH12:MI:SS.US PM", "YYYYDDDHH24MISSMS",
                             "\"at\" HH:MI am \"on\" Day, Mon DD YYYY"};
    // The times 12:00 and 00:01 are where the 12-hour clock goes wrong most easily, and the
    // fractions are whole milliseconds, so every precision used here can hold them. 1900-03-01 is
    // day 060, not 061, as 1900 is no leap year.
    const ZvDate dates[] = {makeDate(1, 1, 1), makeDate(9999, 12, 31, 23, 59, 59, 999000000),
                            makeDate(1900, 3, 1, 12, 0, 0), makeDate(2024, 7, 15, 0, 1, 2, 3000000)};
    for (const char* format : formats) {
        ZvDateCompiledFormat<char>* get = nullptr;
        ZvDateCompiledFormat<char>* set = nullptr;
        ASSERT_EQ(ZvDate::compileFormatGet(format, get), 0) << format;
        ASSERT_EQ(ZvDate::compileFormatSet(format, set), 0) << format;
        for (const ZvDate& date : dates) {
            char text[128];
            ASSERT_EQ(date.Get(text, get, nullptr), 0);
            SCOPED_TRACE(text);
            ZvDate back = {};
            ASSERT_EQ(back.Set(text, set), 0);
            // Each format keeps what it prints; a fraction below its precision is dropped.
            ZvDate reprinted = back;
            char again[128];
            ASSERT_EQ(reprinted.Get(again, get, nullptr), 0);
            // Texts are compared, not records: "HH:MI am" reads 23:59:59 back as 23:59:00, which
            // is a different record but prints the same.
            EXPECT_STREQ(again, text);
        }
        ZvDate::deleteCompiledFormat(get);
        ZvDate::deleteCompiledFormat(set);
    }
}

// PostgreSQL 15's to_char of fixed timestamps by many templates
// (tests/fixtures/dates/make_to_char_table.sh made the table).
struct ToCharRow {
    std::string format;
    ZvDate date;
    std::string text;
};

// Reads rows of template, timestamp and expected text, separated by tabs. Comments, empty lines
// and rows that do not parse are skipped silently, and a file that cannot be opened gives an empty
// table, so the caller has to check the number of rows.
std::vector<ToCharRow> toCharTable()
{
    std::vector<ToCharRow> rows;
    std::ifstream file(ZDZ_TEST_FIXTURES "/dates/to_char.tsv");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t tab1 = line.find('\t');
        // Without a first tab, tab1 + 1 wraps around to 0 and the search starts over, finding
        // nothing either; the check below catches both cases.
        const std::size_t tab2 = line.find('\t', tab1 + 1);
        if (tab1 == std::string::npos || tab2 == std::string::npos)
            continue;
        int f[7] = {};
        // The seventh number is read as an integer count of microseconds, so the file must write
        // all six digits: ".123456" becomes 123456 and, times 1000, 123456000 nanoseconds, while
        // ".5" would become 5000.
        if (std::sscanf(line.c_str() + tab1 + 1, "%d-%d-%d %d:%d:%d.%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5],
                        &f[6]) != 7)
            continue;
        // The text is kept to the end of the line, untrimmed, because trailing blanks may be the
        // padding of a name.
        rows.push_back({line.substr(0, tab1), makeDate(f[0], f[1], f[2], f[3], f[4], f[5], f[6] * 1000),
                        line.substr(tab2 + 1)});
    }
    return rows;
}

TEST(ZvDateFormatToChar, PrintsAsPostgreSqlDoes)
{
    // Spellings to_char takes as literal text or as fields of its own: refused, never printed otherwise.
    const std::set<std::string> refused = {"Am", "Pm", "dY", "mON", "Yyyy", "hh24:Mi", "mONTH", "dAY", "Dd", "Mm"};
    const std::vector<ToCharRow> rows = toCharTable();
    ASSERT_GE(rows.size(), 40u * 7) << "tests/fixtures/dates/to_char.tsv not read";
    std::set<std::string> formats;
    int readBack = 0;
    for (const ToCharRow& row : rows) {
        SCOPED_TRACE(row.format + " of " + row.text);
        // Recorded before the refused spellings are sorted out, so the count at the end includes
        // them and its lower bound adds their number to 40.
        formats.insert(row.format);
        ZvDateCompiledFormat<char>* get = nullptr;
        const int compiled = ZvDate::compileFormatGet(row.format.c_str(), get);
        if (refused.count(row.format) != 0) {
            EXPECT_NE(compiled, 0);
            // Nothing to free here: a failed compile leaves the pointer null.
            continue;
        }
        ASSERT_EQ(compiled, 0);
        EXPECT_EQ(print(row.date, row.format.c_str()), row.text);
        EXPECT_EQ(print(row.date, widen(row.format).c_str()), widen(row.text));

        // What parses reads to_char's text back to a date that prints the same.
        ZvDateCompiledFormat<char>* set = nullptr;
        // Failure is allowed at both steps, since some templates only print and some texts do not
        // make up a date. The counter makes sure that not all rows slip through this way.
        if (ZvDate::compileFormatSet(row.format.c_str(), set) == 0) {
            ZvDate back = makeDate(2000, 1, 1);
            if (back.Set(row.text.c_str(), set) == 0) {
                ++readBack;
                char again[128];
                ASSERT_EQ(back.Get(again, get, nullptr), 0);
                // Compares the reprinted text, because parts of the timestamp that the template
                // leaves out cannot come back.
                EXPECT_EQ(std::string(again), row.text);
            }
        }
        // May be null when the template does not compile for parsing; freeing null is allowed.
        ZvDate::deleteCompiledFormat(set);
        ZvDate::deleteCompiledFormat(get);
    }
    EXPECT_GE(formats.size(), 40u + refused.size());
    // Every template with a whole date in it reads back: 7 timestamps of
    // the dozen such templates at least.
    EXPECT_GE(readBack, 7 * 12);
}

TEST(ZvDateFormatParse, NullArgumentsAreRefused)
{
    ZvDate date = makeDate(2004, 2, 29);
    EXPECT_EQ(date.Set("2004", static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(date.Set(static_cast<const char*>(nullptr), "YYYY"), -1);
    // A null compiled format is what a failed compile hands out, so using it unchecked must give
    // -1 and not a crash.
    EXPECT_EQ(date.Set("2004", static_cast<const ZvDateCompiledFormat<char>*>(nullptr)), -1);
    // Eight characters are enough because every call below is refused before it prints.
    char buffer[8];
    EXPECT_EQ(date.Get(buffer, static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(date.Get(buffer, static_cast<const ZvDateCompiledFormat<char>*>(nullptr), nullptr), -1);
    // The form that takes the template as text compiles it on the way and reports a refused
    // template as -1, like any other failure.
    EXPECT_EQ(date.Get(buffer, "YYYY-QQ"), -1);
}

} // namespace
