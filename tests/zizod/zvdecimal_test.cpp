// zvdecimal_test.cpp - the decimal engine: text in and out, comparison and
// the conversions from and to numbers, at both precisions.
#include <zededoze/zvdecimal.h>

#include <gtest/gtest.h>

#include "peer_table.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Most checks here follow one path: text goes through parsed into a ZvDecimalFixed record, one
// operation runs on it, and textOf prints the record for comparison. The template argument picks
// the precision, 2 for 18 digits and 3 for 28. Tables of rows drive most tests, while seeded
// random samples and a peer table cover the conversions with double. textOf reads only the integer
// and the scale, never the flags, and also checks that the converter reported an uncut text of the
// right length. A fault in reading or printing can therefore fail tests that aim at something
// else.
template <int N>
std::string textOf(const ZvDecimalImpl<N>& value)
{
    // The longest text of a 28-digit value is a sign, "0." and 28 fraction digits, 31 characters,
    // so nothing printed here is cut.
    char buffer[128];
    // Neither output can validly be -1, so the checks below also prove that the converter set
    // both.
    int first = -1;
    int second = -1;
    // A '\0' group character turns grouping off, and -1 keeps as many fraction digits as the scale
    // gives.
    ZiZodStringConvert<char, N>::toString(buffer, sizeof buffer, first, second, value.m_integer, value.m_nScale,
                                          '\0', '.', -1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, static_cast<int>(std::strlen(buffer)));
    return buffer;
}

// Passes no end pointer, so the whole text must be a number, apart from surrounding white space;
// anything else throws ZiZodException out of the helper.
template <int N>
ZvDecimalFixed<N> parsed(const char* text)
{
    ZvDecimalFixed<N> value;
    value.convertFrom(text, nullptr, '\0', '.');
    return value;
}

// A row: the text read and what it prints back as, or the reason it fails
// (expect null).
struct TextCase {
    // Must not be null, because it is also appended to the trace message.
    const char* text;
    // A null here selects the failure branch of checkTextCases. Trailing zeros matter: "1.50" must
    // not come back as "1.5", since the scale is part of what is checked.
    const char* expect;
    // Compared only in rows whose expect is null.
    ZiZodException::EReason reason;
};

// A filler for rows that succeed; it is never compared with a thrown reason.
const ZiZodException::EReason kOk = static_cast<ZiZodException::EReason>(0);
const ZiZodException::EReason kNaN = ZiZodException::ZIZOD_NOT_A_NUMBER;
const ZiZodException::EReason kBig = ZiZodException::ZIZOD_OVERFLOW;

// Cases that read the same at both precisions.
const TextCase kCommonCases[] = {
    {"0", "0", kOk},
    {"1.50", "1.50", kOk},
    {"-1.50", "-1.50", kOk},
    {"+7", "7", kOk},
    {"  \t42 \n", "42", kOk},
    {"-0.000", "0.000", kOk}, // no negative zero
    {"000123.4500", "123.4500", kOk},
    {".5", "0.5", kOk},
    {"5.", "5", kOk},
    {"1e5", "100000", kOk},
    {"1.5E+2", "150", kOk},
    {"15e-3", "0.015", kOk},
    {"-2.5e1", "-25", kOk},
    {"1.25e-1", "0.125", kOk},
    {"0e999999999999", "0", kOk},
    {"", nullptr, kNaN},
    {"   ", nullptr, kNaN},
    {"-", nullptr, kNaN},
    {".", nullptr, kNaN},
    {"e5", nullptr, kNaN},
    {"abc", nullptr, kNaN},
    {"1x", nullptr, kNaN},
    {"1e", nullptr, kNaN},   // an exponent needs digits
    {"1e+", nullptr, kNaN},
    {"1 2", nullptr, kNaN},
    {"--1", nullptr, kNaN},
    {"1.2.3", nullptr, kNaN},
    {"0x10", nullptr, kNaN},
    {"1,000", nullptr, kNaN}, // no group separator unless asked for
    {"1e999999999999999999999", nullptr, kBig},
    // Syntax before range: too large and not a number is not a number.
    {"1e99x", nullptr, kNaN},
    {"-1e99 x", nullptr, kNaN},
    {"1e999999999999999999999 1", nullptr, kNaN},
    {"99999999999999999999999999999x", nullptr, kNaN},
};

// Precision counts digits from the first integer digit, and a lone 0 before the point is free. So
// 1.2345678901234567850 keeps 17 fraction digits, and the dropped 50 lifts the final 8 to 9, while
// 0.999999999999999999 keeps all 18. Too many integer digits is an overflow; too many fraction
// digits only rounds.
const TextCase kCases18[] = {
    {"999999999999999999", "999999999999999999", kOk},
    {"-999999999999999999", "-999999999999999999", kOk},
    {"0.999999999999999999", "0.999999999999999999", kOk},
    {"-0.000000000000000001", "-0.000000000000000001", kOk},
    {"1000000000000000000", nullptr, kBig},  // 19 integer digits
    {"-1000000000000000000", nullptr, kBig},
    {"1e18", nullptr, kBig},
    {"1e17", "100000000000000000", kOk},
    // Excess fraction digits round half away from zero.
    {"1.2345678901234567890", "1.23456789012345679", kOk},
    {"1.2345678901234567840", "1.23456789012345678", kOk},
    {"1.2345678901234567850", "1.23456789012345679", kOk},
    {"-1.2345678901234567850", "-1.23456789012345679", kOk},
    {"-1.2345678901234567849", "-1.23456789012345678", kOk},
    {"0.0000000000000000005", "0.000000000000000001", kOk},
    {"0.0000000000000000004999", "0.000000000000000000", kOk},
    {"-0.0000000000000000005", "-0.000000000000000001", kOk},
    {"0.00000000000000000000000000000000000009", "0.000000000000000000", kOk},
    // A carry that needs another integer digit gives up a fraction digit.
    {"9.9999999999999999999", "10.0000000000000000", kOk},
    {"99999999999999999.95", "100000000000000000", kOk},
    {"999999999999999999.5", nullptr, kBig},
    {"999999999999999999.4", "999999999999999999", kOk},
    {"12345678901234567890e-5", "123456789012345.679", kOk},
};

// The limit is 28 decimal digits, not the width of the integer: 79228162514264337593543950335 is
// refused because it has 29 digits. Values from 2^64 upward need the third 32-bit word, which the
// 18-digit record lacks.
const TextCase kCases28[] = {
    {"9999999999999999999999999999", "9999999999999999999999999999", kOk},
    {"-9999999999999999999999999999", "-9999999999999999999999999999", kOk},
    {"0.9999999999999999999999999999", "0.9999999999999999999999999999", kOk},
    {"-0.0000000000000000000000000001", "-0.0000000000000000000000000001", kOk},
    {"10000000000000000000000000000", nullptr, kBig}, // 29 integer digits
    {"1e28", nullptr, kBig},
    {"1e27", "1000000000000000000000000000", kOk},
    {"1000000000000000000", "1000000000000000000", kOk}, // beyond 18 digits
    {"18446744073709551616", "18446744073709551616", kOk}, // 2^64
    {"-79228162514264337593543950335", nullptr, kBig},
    {"1.23456789012345678901234567890", "1.234567890123456789012345679", kOk},
    {"1.23456789012345678901234567849", "1.234567890123456789012345678", kOk},
    {"1.23456789012345678901234567850", "1.234567890123456789012345679", kOk},
    {"-1.23456789012345678901234567850", "-1.234567890123456789012345679", kOk},
    {"0.00000000000000000000000000005", "0.0000000000000000000000000001", kOk},
    {"0.00000000000000000000000000004", "0.0000000000000000000000000000", kOk},
    {"9.99999999999999999999999999999", "10.00000000000000000000000000", kOk},
    {"9999999999999999999999999999.5", nullptr, kBig},
    {"123456789.123456789123456789123", "123456789.1234567891234567891", kOk},
};

// Runs the rows from begin up to, not including, end. A row that should succeed is read into a
// fresh record and printed back; a row that should fail is read over a known value, which must
// survive.
template <int N>
void checkTextCases(const TextCase* begin, const TextCase* end)
{
    for (const TextCase* row = begin; row != end; ++row) {
        SCOPED_TRACE(std::string("text \"") + row->text + "\"");
        // Declared inside the loop so that no row sees flags or digits left by the one before.
        ZvDecimalFixed<N> value;
        if (row->expect != nullptr) {
            value.convertFrom(row->text, nullptr, '\0', '.');
            EXPECT_EQ(textOf(value), row->expect);
            // 12 is also what a new record carries, so a successful read must leave it not null
            // and with the same bits set.
            EXPECT_EQ(value.m_nFlags, 12u);
            continue;
        }
        // The integer 7 with scale 1 is 0.7. It differs from the zero of a new record, so a value
        // that was cleared or half written shows up in the last check.
        value.convertFrom(7, 1); // a failure leaves the value as it was
        try {
            value.convertFrom(row->text, nullptr, '\0', '.');
            // Records the failure without leaving the function, so the check for an unchanged
            // value still runs.
            ADD_FAILURE() << "no exception";
        } catch (const ZiZodException& e) {
            EXPECT_EQ(e.getReason(), row->reason);
        }
        EXPECT_EQ(textOf(value), "0.7");
    }
}

TEST(ZvDecimalText, ReadsAndPrintsEighteenDigits)
{
    checkTextCases<2>(std::begin(kCommonCases), std::end(kCommonCases));
    checkTextCases<2>(std::begin(kCases18), std::end(kCases18));
}

TEST(ZvDecimalText, ReadsAndPrintsTwentyEightDigits)
{
    checkTextCases<3>(std::begin(kCommonCases), std::end(kCommonCases));
    checkTextCases<3>(std::begin(kCases28), std::end(kCases28));
}

TEST(ZvDecimalText, HugeDigitRunsAreReadWithoutOverflow)
{
    // Far more digits than either record can hold, so the reader has to count digits and drop them
    // instead of storing them all.
    const std::string zeros(100000, '0');
    // Leading zeros use up no precision, however many there are.
    EXPECT_EQ(textOf(parsed<2>((zeros + "12.5").c_str())), "12.5");
    // The 1 stands at fraction place 100001, far below the 18 that are kept, so the result is zero
    // with a full scale.
    EXPECT_EQ(textOf(parsed<2>(("0." + zeros + "1").c_str())), "0.000000000000000000");
    // Of the nines, 27 fit behind the 1, and the next one rounds up. The carry runs through to 2
    // without adding an integer digit, so all 27 fraction digits stay.
    EXPECT_EQ(textOf(parsed<3>(("1." + std::string(100000, '9')).c_str())), "2.000000000000000000000000000");
    // The exponent cancels the zeros and leaves 1 followed by 100000 fraction zeros, cut to 17.
    // Range may be judged only after digits and exponent are combined.
    EXPECT_EQ(textOf(parsed<2>(("1" + zeros + "e-100000").c_str())), "1.00000000000000000");
    EXPECT_THROW(parsed<2>(("1" + zeros).c_str()), ZiZodException);
    // The exponent has 20 digits and does not fit 64 bits. When negative it gives zero, whereas a
    // huge positive one on a nonzero number is an overflow.
    EXPECT_EQ(textOf(parsed<2>("1e-99999999999999999999")), "0.000000000000000000");
}

TEST(ZvDecimalText, EndPointerStopsAfterTheNumber)
{
    const char text[] = " 12.5e1xyz";
    const char* end = nullptr;
    ZvDecimalFixed<2> value;
    // With an end pointer, text after the number is allowed. The blank, "12.5" and "e1" take seven
    // characters, so the pointer lands on the x.
    value.convertFrom(text, &end, '\0', '.');
    EXPECT_EQ(end, text + 7);
    EXPECT_EQ(textOf(value), "125");

    // An e without digits is not part of the number.
    const char other[] = "3e+x";
    value.convertFrom(other, &end, '\0', '.');
    EXPECT_EQ(end, other + 1);

    const char junk[] = "x1";
    EXPECT_THROW(value.convertFrom(junk, &end, '\0', '.'), ZiZodException);
    // When there is no number at all, the end pointer goes back to the start of the text even
    // though the call throws.
    EXPECT_EQ(end, junk);
    // A null text is reported by the same exception type.
    EXPECT_THROW(value.convertFrom(nullptr, nullptr, '\0', '.'), ZiZodException);
}

TEST(ZvDecimalText, GroupSeparatorAndOtherDecimalPoint)
{
    ZvDecimalFixed<3> value;
    // The last two arguments are the group separator and the decimal point, here swapped from the
    // usual roles. The digits become -123456725 with scale 2.
    value.convertFrom("-1.234.567,25", nullptr, '.', ',');
    EXPECT_EQ(textOf(value), "-1234567.25");
    // The zeros before the group separator are plain leading zeros, so 0001,5 reads as 1.5.
    value.convertFrom("0.001,5", nullptr, '.', ',');
    EXPECT_EQ(textOf(value), "1.5");
    // A separator stands only between digits.
    for (const char* bad : {".1", "1..000", "1.", "1.,5"})
        EXPECT_THROW(value.convertFrom(bad, nullptr, '.', ','), ZiZodException) << bad;
}

// The converter's buffer rules and options, on an 18- and a 28-digit value.
TEST(ZiZodStringConvertTest, CutsAndTerminatesShortBuffers)
{
    // The text is 7 characters, so 8 is the smallest length that holds it with its terminator.
    const ZvDecimalFixed<2> value = parsed<2>("-123.45");
    // length is the capacity passed to the converter, terminator included. first is 1 when the
    // text was cut and 0 when it fit; second is the number of characters written, without the
    // terminator.
    struct Row {
        int length;
        const char* text;
        int first;
        int second;
    } const rows[] = {
        {8, "-123.45", 0, 7},
        {7, "-123.4", 1, 6}, // one byte short: no room for the terminator
        {2, "-", 1, 1},
        {1, "", 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        char buffer[16];
        // The filler makes a write beyond the given length visible.
        std::memset(buffer, 'Z', sizeof buffer);
        int first = -1;
        int second = -1;
        const unsigned int need = ZiZodStringConvert<char, 2>::toString(buffer, row.length, first, second,
                                                                        value.m_integer, value.m_nScale, '\0',
                                                                        '.', -1);
        EXPECT_STREQ(buffer, row.text);
        // The buffer is larger than any length in the table, so this reads the first byte the
        // converter had no right to touch.
        EXPECT_EQ(buffer[row.length], 'Z');
        EXPECT_EQ(first, row.first);
        EXPECT_EQ(second, row.second);
        // The return value is the length of the full text without terminator, whatever the buffer
        // holds, so a caller can size a second attempt from it.
        EXPECT_EQ(need, 7u);
    }
    // With no room at all, not even a terminator is written, so the buffer must not be read as a
    // string afterwards. The text still counts as cut.
    for (int length : {0, -5}) {
        char buffer[4] = {'Z', 'Z', 'Z', 'Z'};
        int first = -1;
        int second = -1;
        ZiZodStringConvert<char, 2>::toString(buffer, length, first, second, value.m_integer, value.m_nScale, '\0',
                                              '.', -1);
        EXPECT_EQ(buffer[0], 'Z');
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 0);
    }

    // A sign, 22 integer digits, the point and 6 fraction digits make 30 characters, one too many
    // for a length of 30 with its terminator.
    const ZvDecimalFixed<3> wide = parsed<3>("-1234567890123456789012.345678");
    char buffer[40];
    int first = -1;
    int second = -1;
    ZiZodStringConvert<char, 3>::toString(buffer, 30, first, second, wide.m_integer, wide.m_nScale, '\0', '.', -1);
    // A short buffer drops characters and does not round: the last 8 disappears and the 7 before
    // it stays.
    EXPECT_STREQ(buffer, "-1234567890123456789012.34567");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 29);
}

TEST(ZiZodStringConvertTest, GroupingAndFractionDigits)
{
    // fractionDigits of -1 keeps the value's own scale. A larger scale is rounded to the count
    // given and a smaller one padded with zeros. Rounding comes before grouping: 12345678.9 with 0
    // digits becomes 12345679 and then 12.345.679.
    struct Row {
        const char* value;
        char group;
        char point;
        int fractionDigits;
        const char* text;
    } const rows[] = {
        {"1234567.891", ',', '.', -1, "1,234,567.891"},
        {"-123456", ' ', '.', -1, "-123 456"},
        {"999", ',', '.', -1, "999"},
        {"1.005", '\0', '.', 2, "1.01"}, // half away from zero
        {"-1.005", '\0', '.', 2, "-1.01"},
        {"1.004", '\0', '.', 2, "1.00"},
        {"-0.004", '\0', '.', 2, "0.00"}, // rounds to zero: no sign
        {"2.5", '\0', '.', 0, "3"},
        {"2.5", '\0', '.', 4, "2.5000"},
        {"12345678.9", '.', ',', 0, "12.345.679"},
        {"-0.5", '\0', ',', -1, "-0,5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        const ZvDecimalFixed<3> value = parsed<3>(row.value);
        char buffer[64];
        int first = -1;
        int second = -1;
        const unsigned int need = ZiZodStringConvert<char, 3>::toString(buffer, sizeof buffer, first, second,
                                                                        value.m_integer, value.m_nScale, row.group,
                                                                        row.point, row.fractionDigits);
        const std::string expect = row.text;
        EXPECT_EQ(std::string(buffer), expect);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, static_cast<int>(expect.size()));
        EXPECT_EQ(need, expect.size());
    }
}

// Records read from foreign bytes may carry any scale and any integer; they
// print without overrunning the buffer and never throw.
TEST(ZiZodStringConvertTest, ForeignRecordsPrintSafely)
{
    // This is -2^63, whose magnitude has no positive counterpart in 64 signed bits, so the printer
    // cannot simply negate it. It also has 19 digits, one more than reading text would accept.
    ZvIntegerImpl<2> most = {{0u, 0x80000000u}};
    // A scale beyond the digit count puts zeros after the point: scale 30 with 19 digits gives 11
    // of them. A negative scale appends zeros instead, three for -3.
    struct Row {
        int scale;
        const char* text;
    } const rows[] = {
        {0, "-9223372036854775808"},
        {19, "-0.9223372036854775808"},
        {30, "-0.000000000009223372036854775808"},
        {40, "-0.0000000000000000000009223372036854775808"},
        {-3, "-9223372036854775808000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scale);
        char buffer[64];
        int first = -1;
        int second = -1;
        const unsigned int need =
            ZiZodStringConvert<char, 2>::toString(buffer, sizeof buffer, first, second, most, row.scale, '\0', '.', -1);
        EXPECT_STREQ(buffer, row.text);
        EXPECT_EQ(need, std::strlen(row.text));
    }

    // Only 6 of the 8 bytes are offered to the converter; the rest stand guard.
    char small[8];
    std::memset(small, 'Z', sizeof small);
    int first = -1;
    int second = -1;
    const ZvIntegerImpl<3> one = {{1u, 0u, 0u}};
    // At scale -2000000000 the text is a 1 and two billion zeros, 2000000001 characters. At the
    // positive scale it is "0." and two billion digits, one more. The length must be computed, and
    // only the part that fits written.
    for (int scale : {-2000000000, 2000000000}) {
        const unsigned int need =
            ZiZodStringConvert<char, 3>::toString(small, 6, first, second, one, scale, '\0', '.', -1);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 5);
        EXPECT_EQ(small[6], 'Z');
        EXPECT_EQ(need, 2000000001u + (scale > 0 ? 1u : 0u));
    }
    // Holds the result of the loop's last pass, the positive scale, so the order of the two scales
    // matters here.
    EXPECT_STREQ(small, "0.000");

    // 29 digits, one more than a 28-digit record takes from text; the printer must still give them
    // all.
    const ZvIntegerImpl<3> top = {{0xFFFFFFFFu, 0xFFFFFFFFu, 0x7FFFFFFFu}}; // 2^95 - 1
    char buffer[64];
    ZiZodStringConvert<char, 3>::toString(buffer, sizeof buffer, first, second, top, 10, '\0', '.', -1);
    EXPECT_STREQ(buffer, "3961408125713216879.6771975167");
}

TEST(ZvDecimalCompare, ByValueWhateverTheScale)
{
    // order is the expected sign of comparing a with b. The row with 999999999999999999 and
    // 0.999999999999999999 has scales 0 and 18, so bringing both to one scale needs about 10^36,
    // more than 64 or 96 bits hold.
    struct Row {
        const char* a;
        const char* b;
        int order;
    } const rows[] = {
        {"1.50", "1.5", 0},     {"1.5", "1.49", 1},    {"-1.5", "-1.49", -1},   {"0", "0.000", 0},
        {"-0.01", "0", -1},     {"0.001", "-5", 1},    {"10", "9.999999", 1},   {"-10", "-9.999999", -1},
        {"123", "123.000000000000000", 0}, {"999999999999999999", "0.999999999999999999", 1},
        {"-999999999999999999", "-999999999999999998", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " vs " + row.b);
        const ZvDecimalFixed<2> a = parsed<2>(row.a);
        const ZvDecimalFixed<2> b = parsed<2>(row.b);
        const ZvDecimalFixed<3> wa = parsed<3>(row.a);
        const ZvDecimalFixed<3> wb = parsed<3>(row.b);
        // Reduces a result to -1, 0 or 1, so the test relies on the sign of compare and not on its
        // size.
        auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(ZvDecimalImpl<2>::compare(a, b)), row.order);
        // Swapping the operands must flip the sign, which catches a comparison that is right in
        // one direction only.
        EXPECT_EQ(sign(ZvDecimalImpl<2>::compare(b, a)), -row.order);
        EXPECT_EQ(sign(ZvDecimalImpl<3>::compare(wa, wb)), row.order);
        EXPECT_EQ(sign(ZvDecimalImpl<3>::compare(wb, wa)), -row.order);
    }
}

TEST(ZvDecimalCompare, NullsFirstAndForeignScales)
{
    ZvDecimalFixed<3> null;
    // Flags of 1 mark the record as null.
    null.m_nFlags = 1;
    ZvDecimalFixed<3> otherNull;
    otherNull.m_nFlags = 1;
    // Gives the two nulls different integers, so they compare equal only if the digits behind a
    // null are ignored.
    otherNull.m_integer.m_nWords[0] = 5;
    const ZvDecimalFixed<3> minus = parsed<3>("-9999999999999999999999999999");
    EXPECT_EQ(ZvDecimalImpl<3>::compare(null, otherNull), 0);
    // Even the most negative 28-digit value sorts after null.
    EXPECT_LT(ZvDecimalImpl<3>::compare(null, minus), 0);
    EXPECT_GT(ZvDecimalImpl<3>::compare(minus, null), 0);

    // Scales far apart: the scaled-up side overflows 128 bits, which is "larger".
    ZvDecimalFixed<3> big = parsed<3>("1");
    // Scale -30 turns the 1 into 10^30, and scale 60 turns the 28 nines into about 10^-32. The
    // stored integers alone would order them the other way round.
    big.m_nScale = -30;
    ZvDecimalFixed<3> tiny = parsed<3>("9999999999999999999999999999");
    tiny.m_nScale = 60;
    EXPECT_GT(ZvDecimalImpl<3>::compare(big, tiny), 0);
    EXPECT_LT(ZvDecimalImpl<3>::compare(tiny, big), 0);
    // These scales differ by 4294967295, which does not fit a 32-bit int, so the difference must
    // not be computed in that type.
    big.m_nScale = std::numeric_limits<int>::min();
    tiny.m_nScale = std::numeric_limits<int>::max();
    EXPECT_GT(ZvDecimalImpl<3>::compare(big, tiny), 0);
}

TEST(ZvDecimalIntegers, TruncateTowardZeroAndRefuseWhatDoesNotFit)
{
    // Each flag tells whether the value fits that type; where it is false, the number beside it is
    // unused and the conversion must throw. The fraction is dropped before the range is checked,
    // so -0.9 is a valid unsigned 0 and 18446744073709551615.5 still fits.
    struct Row {
        const char* text;
        bool int32Ok;
        int int32;
        bool int64Ok;
        std::int64_t int64;
        bool uint64Ok;
        std::uint64_t uint64;
    } const rows[] = {
        {"2.9", true, 2, true, 2, true, 2},
        {"-2.9", true, -2, true, -2, false, 0},
        {"-0.9", true, 0, true, 0, true, 0},
        {"2147483647.99", true, 2147483647, true, 2147483647, true, 2147483647},
        {"2147483648", false, 0, true, 2147483648LL, true, 2147483648ULL},
        {"-2147483648.5", true, std::numeric_limits<int>::min(), true, -2147483648LL, false, 0},
        {"-2147483649", false, 0, true, -2147483649LL, false, 0},
        {"9223372036854775807.9", false, 0, true, std::numeric_limits<std::int64_t>::max(), true,
         9223372036854775807ULL},
        {"-9223372036854775808", false, 0, true, std::numeric_limits<std::int64_t>::min(), false, 0},
        {"9223372036854775808", false, 0, false, 0, true, 9223372036854775808ULL},
        {"18446744073709551615.5", false, 0, false, 0, true, std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709551616", false, 0, false, 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const ZvDecimalFixed<3> value = parsed<3>(row.text);
        if (row.int32Ok)
            EXPECT_EQ(value.toInt32(), row.int32);
        else
            EXPECT_THROW(value.toInt32(), ZiZodException);
        if (row.int64Ok)
            EXPECT_EQ(value.toInt64(), row.int64);
        else
            EXPECT_THROW(value.toInt64(), ZiZodException);
        if (row.uint64Ok)
            EXPECT_EQ(value.toUnsignedInt64(), row.uint64);
        else
            EXPECT_THROW(value.toUnsignedInt64(), ZiZodException);
    }

    // A null has no number to give, so the conversions throw instead of returning 0.
    ZvDecimalFixed<2> null;
    null.m_nFlags = 1;
    EXPECT_THROW(null.toInt32(), ZiZodException);
    EXPECT_THROW(null.toDouble(), ZiZodException);
}

TEST(ZvDecimalIntegers, ConvertFromIntegers)
{
    ZvDecimalFixed<2> value;
    // The casts in this test pick the overload for the exact integer type.
    value.convertFrom(static_cast<std::int64_t>(-999999999999999999LL));
    EXPECT_EQ(textOf(value), "-999999999999999999");
    // 10^18 fits 64 bits but has 19 digits. Integers that exceed the precision are refused, not
    // rounded.
    EXPECT_THROW(value.convertFrom(static_cast<std::int64_t>(1000000000000000000LL)), ZiZodException);
    EXPECT_THROW(value.convertFrom(std::numeric_limits<std::int64_t>::min()), ZiZodException);
    EXPECT_THROW(value.convertFrom(static_cast<std::uint64_t>(1000000000000000000ULL)), ZiZodException);
    // The second argument is the scale: -2147483648 with scale 3 is -2147483.648.
    value.convertFrom(std::numeric_limits<int>::min(), 3);
    EXPECT_EQ(textOf(value), "-2147483.648");
    // The scale must lie between 0 and the precision. 19 is too large here, while the 28-digit
    // record below accepts 28.
    EXPECT_THROW(value.convertFrom(1, 19), ZiZodException);
    EXPECT_THROW(value.convertFrom(1, -1), ZiZodException);

    ZvDecimalFixed<3> wide;
    wide.convertFrom(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(textOf(wide), "18446744073709551615");
    wide.convertFrom(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(textOf(wide), "-9223372036854775808");
    // Marks the record null first, so the flag check below shows that setting a value clears the
    // mark.
    wide.m_nFlags = 1;
    wide.convertFrom(5, 28);
    EXPECT_EQ(wide.m_nFlags, 8u); // a value was set; no longer null
    EXPECT_EQ(textOf(wide), "0.0000000000000000000000000005");
}

// Whether the shortest text of x (in fixed form) has at most precision
// digits from its first integer digit to its last fraction digit.
bool shortestFits(double x, int precision)
{
    // Room for the fixed form of even the largest double, 309 integer digits, with space left for
    // the terminator.
    char text[512];
    // Without a precision argument, to_chars gives the shortest digits that read back as x. It
    // writes no terminator, so one is added at the returned end.
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
    *r.ptr = '\0';
    const char* digits = text[0] == '-' ? text + 1 : text;
    const char* point = std::strchr(digits, '.');
    const int integer = point ? static_cast<int>(point - digits) : static_cast<int>(std::strlen(digits));
    const int fraction = point ? static_cast<int>(std::strlen(point + 1)) : 0;
    // A lone 0 before the point is not counted, matching the decimal's own rule: 0.25 counts 2
    // digits and 12.5 counts 3. Zeros right after the point do count, so 0.001 takes 3.
    const int significantInteger = (integer == 1 && digits[0] == '0') ? 0 : integer;
    return significantInteger + fraction <= precision;
}

// Converts sample doubles to a decimal and back and demands the identical value. Even passes draw
// decimal-looking numbers, odd passes raw bit patterns.
template <int N>
void checkDoubleRoundTrips()
{
    // The seed is fixed, so a failing value turns up again on the next run.
    std::mt19937_64 random(20041229);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        double x;
        if (i % 2 == 0) {
            // Decimal texts of up to 17 digits with the point anywhere.
            std::uint64_t limit = 10;
            // Runs 0 to 16 times, so limit lies between 10 and 10^17 and cannot overflow 64 bits.
            for (int d = static_cast<int>(random() % 17); d > 0; --d)
                limit *= 10;
            // Between 0 and PRECISION places, so the point can fall behind, inside or in front of
            // the digits.
            const int shift = static_cast<int>(random() % (ZvDecimalImpl<N>::PRECISION + 1));
            x = static_cast<double>(random() % limit) / std::pow(10.0, shift);
            if (random() & 1)
                x = -x;
        } else {
            // Random bit patterns of binary exponents from 2^-62 to 2^62.
            const std::uint64_t bits = (random() & 0x800FFFFFFFFFFFFFULL) |
                                       static_cast<std::uint64_t>(1023 - 62 + random() % 125) << 52;
            // Reinterprets the assembled sign, exponent and fraction bits as a double. The biased
            // exponent stays between 961 and 1085, so infinities, NaNs and subnormals do not
            // occur.
            std::memcpy(&x, &bits, sizeof x);
        }
        // A longer text would be rounded or refused by the decimal, and then the original double
        // need not come back.
        if (!shortestFits(x, ZvDecimalImpl<N>::PRECISION))
            continue;
        ZvDecimalFixed<N> value;
        value.convertFrom(x);
        const double back = static_cast<double>(value.toDouble());
        ASSERT_EQ(back, x) << "x = " << x;
        ++checked;
    }
    // Guards against a filter that skips nearly everything and lets the test pass on a handful of
    // values.
    EXPECT_GT(checked, 50000); // the sample really exercised the conversions
}

TEST(ZvDecimalDouble, RoundTripsEveryDoubleWhoseShortestTextFits)
{
    checkDoubleRoundTrips<2>();
    checkDoubleRoundTrips<3>();
}

TEST(ZvDecimalDouble, ConvertFromDoubleUsesTheShortestText)
{
    // 1e-20 lies below the last of 18 fraction places and becomes zero with a full scale instead
    // of failing, whereas an exact 0.0 keeps scale 0. The sign of -0.0 is lost, as the decimal has
    // no negative zero.
    struct Row {
        double x;
        const char* text;
    } const rows[] = {
        {0.1, "0.1"}, {-2.5, "-2.5"}, {1e17, "100000000000000000"}, {0.0, "0"}, {-0.0, "0"},
        {1e-20, "0.000000000000000000"}, {123456.789, "123456.789"},
        {9.9447831350555e17, "994478313505550000"}, // the shortest digits, not the binary value
    };
    for (const Row& row : rows) {
        ZvDecimalFixed<2> value;
        value.convertFrom(row.x);
        EXPECT_EQ(textOf(value), row.text) << row.x;
    }
    ZvDecimalFixed<2> value;
    // 1e18 is finite but needs 19 digits; infinities and NaN have no decimal form.
    for (double bad : {1e18, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(value.convertFrom(bad), ZiZodException) << bad;
}

// Turns success and failure alike into one string, so that a single comparison with the table
// covers both. A kind other than "double" is read as decimal text.
template <int N>
std::string decimalOf(const std::string& kind, const std::string& input)
{
    ZvDecimalFixed<N> value;
    try {
        if (kind == "double") {
            // A double is given as the hexadecimal digits of its bits, up to the first space, so
            // it arrives exactly and does not depend on how a decimal text would be read.
            const std::uint64_t bits = std::stoull(input.substr(0, input.find(' ')), nullptr, 16);
            double x;
            std::memcpy(&x, &bits, sizeof x);
            value.convertFrom(x);
        } else {
            value.convertFrom(input.c_str(), nullptr, '\0', '.');
        }
    } catch (const ZiZodException& e) {
        return e.getReason() == ZiZodException::ZIZOD_OVERFLOW ? "overflow"
               : e.getReason() == ZiZodException::ZIZOD_NOT_A_NUMBER ? "nan"
                                                                      : "other failure";
    }
    return textOf(value);
}

// Doubles (large integral ones among them) and texts at both precisions, as
// Python's decimal module computes them (tests/fixtures/decimal/make_cases.py).
TEST(ZvDecimalDouble, AgreesWithPythonsDecimal)
{
    const auto rows = zdztest::readPeerTable(ZDZ_TEST_FIXTURES "/decimal/cases.tsv");
    // A table that came back empty or short would otherwise let the loop pass without checking
    // much.
    EXPECT_GT(rows.size(), 3000u) << "cases.tsv";
    for (const std::vector<std::string>& columns : rows) {
        // Must stop the test on a mismatch, because the lines below index up to column 3. The
        // columns are kind, input, and the expected results at 18 and 28 digits.
        ASSERT_EQ(columns.size(), 4u) << columns[0];
        EXPECT_EQ(decimalOf<2>(columns[0], columns[1]), columns[2]) << columns[0] << " " << columns[1];
        EXPECT_EQ(decimalOf<3>(columns[0], columns[1]), columns[3]) << columns[0] << " " << columns[1];
    }
}

// toDouble is correctly rounded: the same double the C library reads from
// the decimal's own text, for values of many more than 17 digits.
TEST(ZvDecimalDouble, ToDoubleIsCorrectlyRounded)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 50000; ++i) {
        std::string text = (random() & 1) ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 28);
        for (int d = 0; d < digits; ++d)
            text += static_cast<char>('0' + random() % 10);
        // The number of digits behind the point, from none to all of them. The extremes give forms
        // such as "123." and "-.123", which both readers accept.
        const int point = static_cast<int>(random() % (digits + 1));
        text.insert(text.size() - point, ".");
        ZvDecimalFixed<3> wide = parsed<3>(text.c_str());
        ASSERT_EQ(static_cast<double>(wide.toDouble()), std::strtod(text.c_str(), nullptr)) << text;
        if (digits <= 18) {
            ZvDecimalFixed<2> narrow = parsed<2>(text.c_str());
            ASSERT_EQ(static_cast<double>(narrow.toDouble()), std::strtod(text.c_str(), nullptr)) << text;
        }
    }
    // Foreign scales go through the exponent form.
    ZvDecimalFixed<2> foreign = parsed<2>("-15");
    // -15 with scale -300 is -15 times 10^300, that is -1.5e301.
    foreign.m_nScale = -300;
    EXPECT_EQ(static_cast<double>(foreign.toDouble()), -1.5e301);
    // -15 times 10^-400 is below the smallest double and gives zero.
    foreign.m_nScale = 400;
    EXPECT_EQ(static_cast<double>(foreign.toDouble()), 0.0);
    // A magnitude beyond the range of double gives an infinity of the right sign, not an
    // exception.
    foreign.m_nScale = -400;
    EXPECT_EQ(static_cast<double>(foreign.toDouble()), -std::numeric_limits<double>::infinity());
}

TEST(ZvDecimalRecord, NewRecordAndCopies)
{
    const ZvDecimalFixed<3> fresh;
    EXPECT_EQ(fresh.m_nFlags, 12u);
    EXPECT_EQ(fresh.m_nScale, 0);
    EXPECT_EQ(fresh.m_integer.isZero(), ZIZOD_TRUE);
    EXPECT_EQ(fresh.m_integer.isNegative(), ZIZOD_FALSE);

    ZvDecimalFixed<3> source = parsed<3>("-4.25");
    // Differs from the 12 of a new record, so the copy must have carried the flags over.
    source.m_nFlags = 9;
    ZvDecimalFixed<3> target;
    target.assignFrom(source);
    // Compares all bytes of the record, so a field that was not copied shows up whichever it is.
    EXPECT_EQ(std::memcmp(&target, &source, sizeof target), 0);
    EXPECT_EQ(target.m_integer.isNegative(), ZIZOD_TRUE);
    EXPECT_EQ(target.m_integer.isZero(), ZIZOD_FALSE);
    // Two's complement, word 0 least significant.
    EXPECT_EQ(target.m_integer.m_nWords[0], static_cast<unsigned int>(-425));
    EXPECT_EQ(target.m_integer.m_nWords[1], 0xFFFFFFFFu);
    EXPECT_EQ(target.m_integer.m_nWords[2], 0xFFFFFFFFu);
}

} // namespace
