// zvdecimal.cpp - the decimal library's records: construction, comparison
// and the conversions from and to numbers and text.
#include "zizod/zzcore.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

using zizod::i128;
using zizod::u128;

// Compares decimals and converts them to and from machine numbers. A decimal is a signed integer
// of N 32-bit words and a scale, worth integer / 10^scale, with flags that say whether it holds a
// value or null. Comparison works on the words directly when the scales agree and otherwise on
// 128-bit magnitudes. Integers come in through setValue and go out through truncatedMagnitude,
// while doubles come in as text and go out by an exact division or as text. Failures are thrown as
// ZiZodException.
ZiZodException::ZiZodException(EReason reason) noexcept : m_eReason(reason) {}

ZiZodException::~ZiZodException() noexcept {}

const char* ZiZodException::what() const noexcept
{
    switch (m_eReason) {
    case ZIZOD_NOT_A_NUMBER: return "decimal: the text is not a number";
    case ZIZOD_OVERFLOW: return "decimal: the value does not fit";
    case ZIZOD_NO_VALUE: return "decimal: the decimal has no value";
    case ZIZOD_BAD_ARGUMENT: return "decimal: the argument cannot be a decimal";
    }
    // Reached only by a reason outside the listed ones.
    return "decimal: failure";
}

template <int N>
EZiZodBool ZvIntegerImpl<N>::isZero() const
{
    unsigned int bits = 0;
    for (int i = 0; i < N; ++i)
        bits |= m_nWords[i];
    return bits == 0 ? ZIZOD_TRUE : ZIZOD_FALSE;
}

// The words run from least to most significant, so the top bit of the last one is the sign. Zero
// is not negative.
template <int N>
EZiZodBool ZvIntegerImpl<N>::isNegative() const
{
    return (m_nWords[N - 1] & 0x80000000u) != 0 ? ZIZOD_TRUE : ZIZOD_FALSE;
}

namespace {

[[noreturn]] void fail(ZiZodException::EReason reason)
{
    throw ZiZodException(reason);
}

// Value comparison of two decimals with different scales (or any scale a
// foreign record may carry): signs first, then magnitudes brought to one
// scale in 128 bits, where an overflow means "larger".
template <int N>
int compareScaled(const ZvDecimalImpl<N>& a, const ZvDecimalImpl<N>& b)
{
    bool aNegative;
    bool bNegative;
    const u128 aMagnitude = zizod::loadMagnitude<N>(a.m_integer, aNegative);
    const u128 bMagnitude = zizod::loadMagnitude<N>(b.m_integer, bNegative);
    // A zero magnitude has sign 0 whatever the sign flag says, so zeros of different scales
    // compare equal.
    const int aSign = aMagnitude == 0 ? 0 : aNegative ? -1 : 1;
    const int bSign = bMagnitude == 0 ? 0 : bNegative ? -1 : 1;
    if (aSign != bSign)
        return aSign < bSign ? -1 : 1;
    if (aSign == 0)
        return 0;

    // Scale up the magnitude with fewer fraction digits.
    const long long difference = static_cast<long long>(a.m_nScale) - b.m_nScale;
    // For 1.5 (15, scale 1) against 1.25 (125, scale 2), b has more fraction digits: 15 is scaled
    // to 150, 125 is less, and order is -1. Turned round for a, that gives 1: a is larger.
    const u128 more = difference > 0 ? aMagnitude : bMagnitude;   // more fraction digits
    const u128 fewer = difference > 0 ? bMagnitude : aMagnitude;
    const long long shift = difference > 0 ? difference : -difference;
    int order; // of "more" against "fewer scaled up"
    // Both magnitudes are nonzero here. 10^39 is beyond 128 bits, so a larger shift must overflow,
    // and testing it first keeps the table index at 38 or below.
    if (shift > 38 || fewer > ~static_cast<u128>(0) / zizod::kPow10u128[shift]) {
        order = -1;
    } else {
        const u128 scaled = fewer * zizod::kPow10u128[shift];
        order = more < scaled ? -1 : more > scaled ? 1 : 0;
    }
    // With equal scales "more" is b, so the reversed order is again that of a against b.
    const int magnitudeOrder = difference > 0 ? order : -order;
    return aSign < 0 ? -magnitudeOrder : magnitudeOrder;
}

// The value truncated toward zero, as a magnitude; throws when it exceeds
// 128 bits (only a foreign record with a negative scale can).
template <int N>
u128 truncatedMagnitude(const ZvDecimalImpl<N>& value, bool& negative)
{
    if (value.m_nFlags & ZvDecimalImpl<N>::FLAG_NULL)
        fail(ZiZodException::ZIZOD_NO_VALUE);
    const u128 magnitude = zizod::loadMagnitude<N>(value.m_integer, negative);
    const int scale = value.m_nScale;
    // A 128-bit magnitude is below 10^39, so a scale above 38 leaves no whole part. Otherwise the
    // division drops the fraction: 129 at scale 1 gives 12.
    if (scale >= 0)
        return scale > 38 ? 0 : magnitude / zizod::kPow10u128[scale];
    // Zero stays zero under any scale; without this exit a very negative scale would be reported
    // as overflow.
    if (magnitude == 0)
        return 0;
    // Widened before negation, as the lowest int has no positive counterpart. 5 at scale -3 gives
    // 5 * 1000 = 5000.
    const long long up = -static_cast<long long>(scale);
    if (up > 38 || magnitude > ~static_cast<u128>(0) / zizod::kPow10u128[up])
        fail(ZiZodException::ZIZOD_OVERFLOW);
    return magnitude * zizod::kPow10u128[up];
}

// Stores a value and clears the null mark; the other flags, such as FLAG_KEEP_SCALE, survive. It
// checks no range, so callers do that first.
template <int N>
void setValue(ZvDecimalImpl<N>& target, typename zizod::Traits<N>::Mag magnitude, bool negative, int scale)
{
    zizod::storeMagnitude<N>(target.m_integer, magnitude, negative);
    target.m_nScale = scale;
    target.m_nFlags = (target.m_nFlags & ~static_cast<unsigned int>(ZvDecimalImpl<N>::FLAG_NULL)) |
                      ZvDecimalImpl<N>::FLAG_VALUE;
}

// These powers are exact in a double: 5^22 is still below 2^53, 5^23 is not.
const double kExactPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

// A new decimal is the value 0 at scale 0, not null.
template <int N>
ZvDecimalImpl<N>::ZvDecimalImpl() : m_nFlags(FLAG_KEEP_SCALE | FLAG_VALUE), m_nScale(0)
{
    for (int i = 0; i < N; ++i)
        m_integer.m_nWords[i] = 0;
}

// Copies the flags too, so a null source makes this null and its keep-scale setting replaces ours.
template <int N>
void ZvDecimalImpl<N>::assignFrom(const ZvDecimalImpl& source)
{
    m_nFlags = source.m_nFlags;
    m_nScale = source.m_nScale;
    m_integer = source.m_integer;
}

namespace {

// Three-way order of two integers of one scale.
inline int orderOf(const ZvIntegerImpl<2>& a, const ZvIntegerImpl<2>& b)
{
    const std::int64_t x = zizod::loadSigned(a);
    const std::int64_t y = zizod::loadSigned(b);
    // Subtracting the two comparisons gives -1, 0 or 1; subtracting the numbers could overflow.
    return (x > y) - (x < y);
}

inline int orderOf(const ZvIntegerImpl<3>& a, const ZvIntegerImpl<3>& b)
{
    // The signed top words decide unless equal; then the low 64 bits, unsigned.
    const int x = static_cast<int>(a.m_nWords[2]);
    const int y = static_cast<int>(b.m_nWords[2]);
    const std::uint64_t xLow = static_cast<std::uint64_t>(a.m_nWords[1]) << 32 | a.m_nWords[0];
    const std::uint64_t yLow = static_cast<std::uint64_t>(b.m_nWords[1]) << 32 | b.m_nWords[0];
    const int top = (x > y) - (x < y);
    const int low = (xLow > yLow) - (xLow < yLow);
    return top != 0 ? top : low;
}

// Nulls equal each other and sort below every value. Only two real values go on to compareScaled,
// which does not look at the flags.
template <int N>
[[gnu::noinline]] int compareSlow(const ZvDecimalImpl<N>& a, const ZvDecimalImpl<N>& b)
{
    const bool aNull = (a.m_nFlags & ZvDecimalImpl<N>::FLAG_NULL) != 0;
    const bool bNull = (b.m_nFlags & ZvDecimalImpl<N>::FLAG_NULL) != 0;
    if (aNull || bNull)
        return aNull == bNull ? 0 : aNull ? -1 : 1;
    return compareScaled<N>(a, b);
}

} // namespace

// The exclusive or of the scales is zero exactly when they are equal, so it can be merged with the
// null bit into a single test.
template <int N>
int ZvDecimalImpl<N>::compare(const ZvDecimalImpl& a, const ZvDecimalImpl& b)
{
    // One test sends nulls and differing scales off the common path.
    if ((((a.m_nFlags | b.m_nFlags) & FLAG_NULL) | static_cast<unsigned int>(a.m_nScale ^ b.m_nScale)) != 0)
        return compareSlow<N>(a, b);
    return orderOf(a.m_integer, b.m_integer);
}

// The text overload lives beside the reader, in zzread.cpp, so the reader
// inlines into it.

template <int N>
void ZvDecimalImpl<N>::convertFrom(double number)
{
    if (!std::isfinite(number))
        fail(ZiZodException::ZIZOD_BAD_ARGUMENT);
    // The shortest digits that read back as the number, in scientific form:
    // the plain form of to_chars writes a large integral value with all
    // its exact binary digits (994478313505549952 for 9.9447831350555e17).
    char text[64];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text - 1, number, std::chars_format::scientific);
    *written.ptr = '\0';
    convertFrom(text, nullptr, '\0', '.');
}

template <int N>
void ZvDecimalImpl<N>::convertFrom(std::uint64_t number)
{
    // The first number with more than PRECISION digits is refused, before the target is touched.
    if (number >= zizod::kPow10u128[PRECISION])
        fail(ZiZodException::ZIZOD_OVERFLOW);
    setValue<N>(*this, number, false, 0);
}

template <int N>
void ZvDecimalImpl<N>::convertFrom(std::int64_t number)
{
    // Negated as unsigned, because the lowest 64-bit integer has no positive counterpart; its
    // magnitude comes out as 9223372036854775808.
    const std::uint64_t magnitude = number < 0 ? 0 - static_cast<std::uint64_t>(number)
                                               : static_cast<std::uint64_t>(number);
    if (magnitude >= zizod::kPow10u128[PRECISION])
        fail(ZiZodException::ZIZOD_OVERFLOW);
    setValue<N>(*this, magnitude, number < 0, 0);
}

template <int N>
void ZvDecimalImpl<N>::convertFrom(int number, int scale)
{
    // The number is taken as digits already scaled: -125 with scale 2 is -1.25.
    if (scale < 0 || scale > PRECISION)
        fail(ZiZodException::ZIZOD_BAD_ARGUMENT);
    const std::uint64_t magnitude = number < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(number))
                                               : static_cast<std::uint64_t>(number);
    setValue<N>(*this, magnitude, number < 0, scale);
}

template <int N>
long double ZvDecimalImpl<N>::toDouble() const
{
    if (m_nFlags & FLAG_NULL)
        fail(ZiZodException::ZIZOD_NO_VALUE);
    bool negative;
    const typename zizod::Traits<N>::Mag magnitude = zizod::loadMagnitude<N>(m_integer, negative);
    double result;
#if FLT_EVAL_METHOD == 0
    // Both operands exact: one IEEE division rounds correctly.
    if (magnitude < (static_cast<std::uint64_t>(1) << 53) && m_nScale >= 0 && m_nScale <= 22) {
        // 125 at scale 2 is computed as 125.0 / 100.0 = 1.25.
        result = static_cast<double>(static_cast<std::uint64_t>(magnitude)) / kExactPow10[m_nScale];
        return negative ? -result : result;
    }
#endif
    // Otherwise through the text "digits e -scale", which from_chars reads
    // correctly rounded.
    char text[zizod::kPlainRoom + 24];
    // Formatted with scale 0 to get bare digits, the scale then going into the exponent: 125 at
    // scale 2 becomes "125e-2".
    char* p = text + zizod::formatPlain<N>(text, magnitude, negative, 0, '.');
    *p++ = 'e';
    const std::to_chars_result tail =
        std::to_chars(p, text + sizeof text, -static_cast<long long>(m_nScale));
    // from_chars leaves result unset when the value is out of range, so the branch below must
    // assign it.
    const std::from_chars_result parsed = std::from_chars(text, tail.ptr, result);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Only a foreign scale gets this far from 1.
        const double extreme = m_nScale > 0 ? 0.0 : std::numeric_limits<double>::infinity();
        result = negative ? -extreme : extreme;
    }
    return result;
}

template <int N>
std::uint64_t ZvDecimalImpl<N>::toUnsignedInt64() const
{
    bool negative;
    const u128 magnitude = truncatedMagnitude<N>(*this, negative);
    // Tested before the sign, so -0.5, which truncates to zero, gives 0 and not an overflow.
    if (magnitude == 0)
        return 0;
    if (negative || magnitude > std::numeric_limits<std::uint64_t>::max())
        fail(ZiZodException::ZIZOD_OVERFLOW);
    return static_cast<std::uint64_t>(magnitude);
}

template <int N>
std::int64_t ZvDecimalImpl<N>::toInt64() const
{
    bool negative;
    const u128 magnitude = truncatedMagnitude<N>(*this, negative);
    // The negative range reaches one further: 9223372036854775808 is accepted only with a minus
    // sign.
    const u128 limit = static_cast<u128>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        fail(ZiZodException::ZIZOD_OVERFLOW);
    // Negation is done on unsigned bits, where the lowest value does not overflow.
    const std::uint64_t bits = static_cast<std::uint64_t>(magnitude);
    return static_cast<std::int64_t>(negative ? 0 - bits : bits);
}

template <int N>
int ZvDecimalImpl<N>::toInt32() const
{
    bool negative;
    const u128 magnitude = truncatedMagnitude<N>(*this, negative);
    const u128 limit = static_cast<u128>(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        fail(ZiZodException::ZIZOD_OVERFLOW);
    // The wider type holds 2147483648, so negating it for the lowest int is well defined.
    const long long value = static_cast<long long>(magnitude);
    return static_cast<int>(negative ? -value : value);
}

// The member templates are defined in this source file, so other sources link against these
// instantiations; another word count would need its own line here.
template class ZvIntegerImpl<2>;
template class ZvIntegerImpl<3>;
template class ZvDecimalImpl<2>;
template class ZvDecimalImpl<3>;
