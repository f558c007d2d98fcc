// iutildeci_arith_test.cpp - decimal arithmetic against Python's decimal
// module (ROUND_HALF_UP), on the generated cases of
// tests/fixtures/decimal_arith (generate.py says how they were made).
#include <zededoze/iutildec.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "assert_recorder.h"

namespace {

// Passing '\0' as the separator means that the text may have no group separators. The check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value.
template <int N>
ZvDecimalFixed<N> parse(const std::string& text)
{
    ZvDecimalFixed<N> d;
    EXPECT_EQ(IDecimalFromText(text.c_str(), '\0', d), ISUCCESS) << text;
    return d;
}

// The text shows the scale as well as the value, so comparing texts tells 5.0 from 5, which the
// comparison operators would treat as equal.
template <int N>
std::string textOf(const ZvDecimalFixed<N>& d)
{
    char buffer[64];
    int cut = 0, written = 0;
    ZiZodStringConvert<char, N>::toString(buffer, sizeof buffer, cut, written, d.m_integer, d.m_nScale, '\0', '.', -1);
    return buffer;
}

template <int N>
std::string run(const std::string& op, const std::string& a, const std::string& b, const std::string& scale)
{
    const ZvDecimalFixed<N> x = parse<N>(a);
    const ZvDecimalFixed<N> y = b == "-" ? ZvDecimalFixed<N>() : parse<N>(b);
    const int s = scale == "-" ? 0 : std::stoi(scale);
    ZvDecimalFixed<N> result;
    IDecimalFromText("-777.5", '\0', result); // must stay untouched on failure
    const ZvDecimalFixed<N> before = result;
    // Starts as a failure, so an op that matches no branch cannot pass for a computed number.
    ISTATUS status = IFAILURE;
    if (op == "add") status = IDecimalAdd(x, y, result);
    else if (op == "sub") status = IDecimalSubtract(x, y, result);
    else if (op == "mul") status = IDecimalMultiply(x, y, s, result);
    else if (op == "div") status = IDecimalDivide(x, y, s, result);
    else if (op == "round") status = IDecimalRound(x, s, result);
    else if (op == "neg") status = IDecimalNegate(x, result);
    if (status != ISUCCESS) {
        EXPECT_EQ(textOf(result), textOf(before)) << "a failure changed the result";
        // These words stand in for a number in the expected column: a failed division by zero
        // gives bad, another failure gives overflow.
        return y.m_integer.isZero() == ZIZOD_TRUE && op == "div" ? "bad" : "overflow";
    }
    return textOf(result);
}

TEST(DecimalArithmetic, AgreesWithPythonsDecimal)
{
    std::ifstream cases(ZDZ_TEST_FIXTURES "/decimal_arith/cases.txt");
    ASSERT_TRUE(cases.good());
    AssertRecorder asserts;
    std::string line;
    int count = 0;
    while (std::getline(cases, line)) {
        std::istringstream in(line);
        std::string op, n, a, b, scale, expected;
        in >> op >> n >> a >> b >> scale >> expected;
        SCOPED_TRACE(line);
        const std::string got = n == "2" ? run<2>(op, a, b, scale) : run<3>(op, a, b, scale);
        EXPECT_EQ(got, expected);
        ++count;
    }
    // A file that is empty or cut short would otherwise pass, since the loop would have little or
    // nothing to compare.
    EXPECT_GT(count, 1000);
    EXPECT_TRUE(asserts.none());
}

TEST(DecimalArithmetic, EdgesOfTheOperations)
{
    ZvDecimalFixed<2> a, b, r;
    // The result may be an operand.
    IDecimalFromText("2.5", '\0', a);
    // The sum may be written only after both operands have been read, as they are the same object
    // here.
    ASSERT_EQ(IDecimalAdd(a, a, a), ISUCCESS);
    EXPECT_EQ(textOf(a), "5.0");
    // A null operand fails; so do scales out of range.
    ZvDecimalFixed<2> null;
    null.m_nFlags = ZvDecimalImpl<2>::FLAG_NULL;
    EXPECT_EQ(IDecimalAdd(null, a, r), IFAILURE);
    EXPECT_EQ(IDecimalMultiply(a, a, 19, r), IFAILURE);
    EXPECT_EQ(IDecimalRound(a, -1, r), IFAILURE);
    // From a 64-bit integer and a scale: 19 digits do not fit 18.
    ASSERT_EQ(IDecimalFromInt64(-123456789012345678LL, 4, b), ISUCCESS);
    EXPECT_EQ(textOf(b), "-12345678901234.5678");
    // The smallest 64-bit integer has 19 digits, one too many for the two-word form; the wider
    // form below takes it.
    EXPECT_EQ(IDecimalFromInt64(INT64_MIN, 0, b), IFAILURE);
    ZvDecimalFixed<3> wide;
    ASSERT_EQ(IDecimalFromInt64(INT64_MIN, 0, wide), ISUCCESS);
    EXPECT_EQ(textOf(wide), "-9223372036854775808");
    // Widening keeps value and scale.
    ASSERT_EQ(IDecimalWiden(b, wide), ISUCCESS);
    // b was also the target of the failed conversion from INT64_MIN above. That it still widens to
    // the earlier number shows that the failure left it alone.
    EXPECT_EQ(textOf(wide), "-12345678901234.5678");
    EXPECT_EQ(IDecimalWiden(null, wide), IFAILURE);
    // Text in UTF-16 and with group separators.
    ASSERT_EQ(IDecimalFromText(u"12,345.67", u',', a), ISUCCESS);
    EXPECT_EQ(textOf(a), "12345.67");
    EXPECT_EQ(IDecimalFromText(u"12\u00a0345", u'\u00a0', a), IFAILURE);
    EXPECT_EQ(IDecimalFromText("12,345.67", '\0', a), IFAILURE);
    // Comparison operators by value.
    IDecimalFromText("1.50", '\0', a);
    IDecimalFromText("1.5", '\0', b);
    // The scales differ, 2 against 1, and must not count.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    IDecimalFromText("-0.01", '\0', b);
    EXPECT_TRUE(b < a && b <= a && a > b && a >= b);
    // A null is ordered below even a negative number.
    EXPECT_TRUE(null < b);
}

} // namespace
