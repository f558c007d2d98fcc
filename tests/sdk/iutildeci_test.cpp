// iutildeci_test.cpp - the decimal utilities: argument checks, the guards
// that turn the engine's exceptions into IFAILURE, and the printing rules.
#include "iutildeci.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace {

// Checks that the decimal utilities report trouble through status codes and null results, and that
// text, numbers and records convert into one another with the expected values. The fixture owns
// one implementation, calls it through its interface, and lends the tests two helpers: make turns
// text into a record and print turns a record back into text, so values can be compared as plain
// strings. The typed tests run once for two-word and once for three-word records, while the last
// test sets both sizes side by side at their digit limits.
template <int N>
class IUtilsDecimalTest : public ::testing::Test {
protected:
    typedef ZvDecimalFixed<N> Record;

    // A record read from text through the utilities.
    Record make(const char* text)
    {
        Record value;
        // A failed conversion is recorded without ending the test, so the record is still returned
        // and later expectations run on it.
        EXPECT_EQ(m_utils.convertFrom(&value, text), ISUCCESS) << text;
        return value;
    }

    std::string print(const Record& value)
    {
        char buffer[64];
        // Starts as ITRUE so that the check below passes only if toString itself writes IFALSE.
        IBOOLEAN cut = ITRUE;
        const int length = m_utils.toString(&value, buffer, sizeof buffer, &cut);
        EXPECT_EQ(cut, IFALSE);
        EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
        return buffer;
    }

    // Must stay declared before m_utils: members are initialised in declaration order, and the
    // reference binds to this object.
    IUtilsDecimalImpl<N> m_impl;
    const IUtilsDecimal<N>& m_utils = m_impl; // kit code sees only the interface
};

typedef ::testing::Types<std::integral_constant<int, 2>, std::integral_constant<int, 3>> Precisions;

// Typed tests are parameterised by types, not numbers, so each word count travels as an
// integral_constant and is unwrapped here. The base depends on P, which is why the tests reach its
// members through this->.
template <class P>
class IUtilsDecimalBoth : public IUtilsDecimalTest<P::value> {};
TYPED_TEST_SUITE(IUtilsDecimalBoth, Precisions);

TYPED_TEST(IUtilsDecimalBoth, CreateAndDestroyRecords)
{
    const int n = TypeParam::value;
    // Eight bytes plus four for each word: 16 for two words, 20 for three.
    EXPECT_EQ(this->m_impl.m_nRecordSize, 8 + 4 * n);
    EXPECT_EQ(this->m_utils.getFixedNumber(), 54);
    ZvDecimalFixed<TypeParam::value>* value = this->m_utils.createDecimal();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->m_nFlags, 12u);
    EXPECT_EQ(value->m_nScale, 0);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(value->m_integer.m_nWords[i], 0u);
    // The pointer is passed by reference and cleared, so the second call below sees null instead
    // of a freed block.
    this->m_utils.destroyDecimal(value);
    EXPECT_EQ(value, nullptr);
    this->m_utils.destroyDecimal(value); // null frees nothing
    EXPECT_EQ(value, nullptr);
}

TYPED_TEST(IUtilsDecimalBoth, NullArgumentsGiveTheirResults)
{
    typedef ZvDecimalFixed<TypeParam::value> Record;
    const IUtilsDecimal<TypeParam::value>& u = this->m_utils;
    Record x = this->make("-3.5");
    // In the ordering a null pointer comes before a record, and two nulls are equal.
    EXPECT_EQ(u.compare(nullptr, nullptr), 0);
    EXPECT_EQ(u.compare(nullptr, &x), -1);
    EXPECT_EQ(u.compare(&x, nullptr), 1);
    EXPECT_EQ(u.assign(nullptr, &x), IFAILURE);
    EXPECT_EQ(u.assign(&x, nullptr), IFAILURE);
    EXPECT_EQ(u.convertFrom(nullptr, "1"), IFAILURE);
    // The casts here and below choose the overload; a bare nullptr or literal would not name each
    // one clearly.
    EXPECT_EQ(u.convertFrom(&x, static_cast<const char*>(nullptr)), IFAILURE);
    EXPECT_EQ(u.convertFrom(static_cast<Record*>(nullptr), 1.5), IFAILURE);
    EXPECT_EQ(u.convertFrom(static_cast<Record*>(nullptr), static_cast<std::uint64_t>(1)), IFAILURE);
    EXPECT_EQ(u.convertFrom(static_cast<Record*>(nullptr), static_cast<std::int64_t>(1)), IFAILURE);
    EXPECT_EQ(u.convertFrom(static_cast<Record*>(nullptr), 1), IFAILURE);
    EXPECT_EQ(u.isNegative(nullptr), IFALSE);
    EXPECT_EQ(u.isNegative(&x), ITRUE);

    char buffer[10] = "untouched";
    IBOOLEAN flag = ITRUE; // a call that wrote it would leave IFALSE: the text fits
    EXPECT_EQ(u.toString(nullptr, buffer, 10, &flag), -1);
    EXPECT_EQ(u.toString(&x, nullptr, 10, &flag), -1);
    EXPECT_EQ(flag, ITRUE);
    EXPECT_STREQ(buffer, "untouched");

    double d = 42.0;
    std::uint64_t u64 = 42;
    std::int64_t i64 = 42;
    int i32 = 42;
    EXPECT_EQ(u.toDouble(nullptr, &d), IFAILURE);
    EXPECT_EQ(u.toUnsignedInt64(nullptr, &u64), IFAILURE);
    EXPECT_EQ(u.toInt64(nullptr, &i64), IFAILURE);
    EXPECT_EQ(u.toInt32(nullptr, &i32), IFAILURE);
    // The outputs still hold the 42 they were given, so a refused call writes nothing through its
    // second argument.
    EXPECT_EQ(d, 42.0);
    EXPECT_EQ(u64, 42u);
    EXPECT_EQ(i64, 42);
    EXPECT_EQ(i32, 42);
}

TYPED_TEST(IUtilsDecimalBoth, RefusedConversionsGiveFailureAndLeaveOutputs)
{
    typedef ZvDecimalFixed<TypeParam::value> Record;
    const IUtilsDecimal<TypeParam::value>& u = this->m_utils;
    Record value = this->make("2.5");
    // In turn: no digits, no number at all, an exponent without digits, a value too large for
    // either size, and text left over after a valid number.
    for (const char* bad : {"", "junk", "1e", "99999999999999999999999999999", "1.5 x"})
        EXPECT_EQ(u.convertFrom(&value, bad), IFAILURE) << bad;
    EXPECT_EQ(u.convertFrom(&value, std::numeric_limits<double>::quiet_NaN()), IFAILURE);
    EXPECT_EQ(u.convertFrom(&value, 1e30), IFAILURE);
    EXPECT_EQ(this->print(value), "2.5"); // unchanged by the refusals

    // Chosen to fail two ways and pass a third: it lies below the 32-bit minimum of -2147483648,
    // it is negative, yet it fits 64 signed bits. There the fraction is dropped towards zero,
    // giving -3000000000 and not -3000000001.
    Record big = this->make("-3000000000.75");
    int i32 = 42;
    std::uint64_t u64 = 42;
    EXPECT_EQ(u.toInt32(&big, &i32), IFAILURE);
    EXPECT_EQ(i32, 42);
    EXPECT_EQ(u.toUnsignedInt64(&big, &u64), IFAILURE);
    EXPECT_EQ(u64, 42u);
    std::int64_t i64 = 0;
    EXPECT_EQ(u.toInt64(&big, &i64), ISUCCESS);
    EXPECT_EQ(i64, -3000000000LL);

    // A null record: toDouble refuses it before the engine is asked.
    Record null = value;
    // Bit 1 marks the record as null; 12 is the pair of bits an ordinary record carries, so the
    // value is 13.
    null.m_nFlags = 1 | 12;
    double d = 42.0;
    EXPECT_EQ(u.toDouble(&null, &d), IFAILURE);
    EXPECT_EQ(d, 42.0);
    EXPECT_EQ(u.toInt32(&null, &i32), IFAILURE);
    EXPECT_EQ(u.toDouble(&value, &d), ISUCCESS);
    EXPECT_EQ(d, 2.5);
}

TYPED_TEST(IUtilsDecimalBoth, ConversionsAndCopies)
{
    typedef ZvDecimalFixed<TypeParam::value> Record;
    const IUtilsDecimal<TypeParam::value>& u = this->m_utils;
    Record value;
    EXPECT_EQ(u.convertFrom(&value, -17), ISUCCESS);
    EXPECT_EQ(this->print(value), "-17");
    // Eighteen nines, the largest whole number the two-word record takes, so the same line serves
    // both sizes.
    EXPECT_EQ(u.convertFrom(&value, static_cast<std::uint64_t>(999999999999999999ULL)), ISUCCESS);
    EXPECT_EQ(this->print(value), "999999999999999999");
    EXPECT_EQ(u.convertFrom(&value, static_cast<std::int64_t>(-5)), ISUCCESS);
    EXPECT_EQ(this->print(value), "-5");
    // A quarter is exact in binary, so the printed text does not depend on how a double is
    // rounded.
    EXPECT_EQ(u.convertFrom(&value, 0.25), ISUCCESS);
    EXPECT_EQ(this->print(value), "0.25");

    Record copy;
    EXPECT_EQ(u.assign(&copy, &value), ISUCCESS);
    EXPECT_EQ(std::memcmp(&copy, &value, sizeof copy), 0);
    // The extra trailing zero gives another scale but the same value, and compare must answer by
    // value.
    Record other = this->make("0.250");
    EXPECT_EQ(u.compare(&copy, &other), 0);
    Record less = this->make("0.2499");
    EXPECT_GT(u.compare(&copy, &less), 0);
    EXPECT_LT(u.compare(&less, &copy), 0);
}

TYPED_TEST(IUtilsDecimalBoth, ZeroKeepsItsScaleOnlyWithFlagFour)
{
    typedef ZvDecimalFixed<TypeParam::value> Record;
    Record zero = this->make("0.00");
    // 12 is 8 and 4 together; assigning 8 below clears just the 4, and the two decimals vanish
    // from the printed zero.
    EXPECT_EQ(zero.m_nFlags, 12u);
    EXPECT_EQ(this->print(zero), "0.00");
    zero.m_nFlags = 8;
    EXPECT_EQ(this->print(zero), "0");
    // Flag 4 only matters for a zero.
    Record half = this->make("-1.50");
    half.m_nFlags = 8;
    EXPECT_EQ(this->print(half), "-1.50");
}

TYPED_TEST(IUtilsDecimalBoth, ShortBuffersSetTheFlag)
{
    const IUtilsDecimal<TypeParam::value>& u = this->m_utils;
    const ZvDecimalFixed<TypeParam::value> value = this->make("-123.45");
    char buffer[16];
    IBOOLEAN cut = IFALSE;
    // The text has seven characters and needs eight bytes with its terminator. Seven bytes hold
    // six characters, and the result is the length written, not the length needed.
    EXPECT_EQ(u.toString(&value, buffer, 7, &cut), 6); // one byte short
    EXPECT_EQ(cut, ITRUE);
    EXPECT_STREQ(buffer, "-123.4");
    EXPECT_EQ(u.toString(&value, buffer, 8, &cut), 7);
    EXPECT_EQ(cut, IFALSE);
    EXPECT_STREQ(buffer, "-123.45");
    // With a size of zero there is no room even for a terminator, so the fill must survive.
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(u.toString(&value, buffer, 0, &cut), 0);
    EXPECT_EQ(cut, ITRUE);
    EXPECT_EQ(buffer[0], 'Z');
}

TEST(IUtilsDecimalPrecision, LargestValuesAndOneDigitMore)
{
    IUtilsDecimalImpl<2> narrow;
    IUtilsDecimalImpl<3> wide;
    ZvDecimalFixed<2> a;
    ZvDecimalFixed<3> b;
    EXPECT_EQ(narrow.convertFrom(&a, "-999999999999999999"), ISUCCESS);
    // Ten to the eighteenth has nineteen digits, one more than two words accept; the three-word
    // record takes it below and stops at 28 digits.
    EXPECT_EQ(narrow.convertFrom(&a, "1000000000000000000"), IFAILURE);
    EXPECT_EQ(narrow.convertFrom(&a, static_cast<std::uint64_t>(1000000000000000000ULL)), IFAILURE);
    EXPECT_EQ(wide.convertFrom(&b, "-9999999999999999999999999999"), ISUCCESS);
    EXPECT_EQ(wide.convertFrom(&b, "10000000000000000000000000000"), IFAILURE);
    EXPECT_EQ(wide.convertFrom(&b, static_cast<std::uint64_t>(1000000000000000000ULL)), ISUCCESS);
    EXPECT_EQ(wide.m_nRecordSize, 20);
    // The stated record size equals the real one, so the layout holds no padding.
    EXPECT_EQ(sizeof(ZvDecimalFixed<3>), 20u);
}

} // namespace
