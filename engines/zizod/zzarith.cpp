// zzarith.cpp - decimal arithmetic: sums, products, quotients and rounding.
//
// Operands are loaded as sign and magnitude; every intermediate value (a
// product of two 28-digit magnitudes times a power of ten, a dividend scaled
// for its quotient) is held in 256 bits, where a value that does not fit is
// already far beyond any precision and is an overflow. Rounding is half away
// from zero, on the exact remainder.
#include <zededoze/zvdecimal.h>

#include "zizod/zzcore.h"

namespace {

using zizod::u128;

// An unsigned 256-bit integer, as much of one as the arithmetic needs.
struct U256 {
    u128 hi = 0;
    u128 lo = 0;

    bool isZero() const { return hi == 0 && lo == 0; }
};

int compare(const U256& a, const U256& b)
{
    if (a.hi != b.hi)
        return a.hi < b.hi ? -1 : 1;
    if (a.lo != b.lo)
        return a.lo < b.lo ? -1 : 1;
    return 0;
}

// a + b; false when the sum does not fit.
bool add(U256& a, const U256& b)
{
    const u128 lo = a.lo + b.lo;
    const u128 carry = lo < a.lo ? 1 : 0;
    const u128 hi = a.hi + b.hi;
    if (hi < a.hi || hi + carry < hi)
        return false;
    a.hi = hi + carry;
    a.lo = lo;
    return true;
}

// a - b for a >= b.
void subtract(U256& a, const U256& b)
{
    const u128 borrow = a.lo < b.lo ? 1 : 0;
    a.lo -= b.lo;
    a.hi -= b.hi + borrow;
}

// a * m; false when the product does not fit.
bool multiply(U256& a, std::uint64_t m)
{
    const u128 mask = ~static_cast<std::uint64_t>(0);
    const u128 p0 = (a.lo & mask) * m;
    const u128 p1 = (a.lo >> 64) * m + (p0 >> 64);
    const u128 p2 = (a.hi & mask) * m + (p1 >> 64);
    const u128 p3 = (a.hi >> 64) * m + (p2 >> 64);
    if (p3 >> 64)
        return false;
    a.lo = (p1 << 64) | (p0 & mask);
    a.hi = (p3 << 64) | (p2 & mask);
    return true;
}

bool multiplyPow10(U256& a, int n)
{
    for (; n > 0; n -= 19)
        if (!multiply(a, zizod::kPow10u64[n < 19 ? n : 19]))
            return false;
    return true;
}

// The full product of two magnitudes below 2^128.
U256 product(u128 a, u128 b)
{
    U256 r;
    r.lo = a;
    U256 sum;
    // a * b as a * (b's 64-bit halves), each a 192-bit partial product.
    U256 low = r;
    multiply(low, static_cast<std::uint64_t>(b));
    U256 high = r;
    multiply(high, static_cast<std::uint64_t>(b >> 64));
    high.hi = (high.hi << 64) | (high.lo >> 64);
    high.lo <<= 64;
    sum = low;
    add(sum, high);
    return sum;
}

void shiftLeft1(U256& a)
{
    a.hi = (a.hi << 1) | (a.lo >> 127);
    a.lo <<= 1;
}

// numerator / denominator rounded half away from zero (denominator not 0,
// below 2^255).
U256 divideRounded(const U256& numerator, const U256& denominator)
{
    U256 quotient;
    U256 remainder;
    for (int bit = 255; bit >= 0; --bit) {
        shiftLeft1(remainder);
        const u128 word = bit >= 128 ? numerator.hi : numerator.lo;
        remainder.lo |= (word >> (bit & 127)) & 1;
        shiftLeft1(quotient);
        if (compare(remainder, denominator) >= 0) {
            subtract(remainder, denominator);
            quotient.lo |= 1;
        }
    }
    shiftLeft1(remainder);
    if (compare(remainder, denominator) >= 0) {
        U256 one;
        one.lo = 1;
        add(quotient, one);
    }
    return quotient;
}

U256 pow10(int n)
{
    U256 r;
    r.lo = 1;
    multiplyPow10(r, n);
    return r;
}

[[noreturn]] void fail(ZiZodException::EReason reason) { throw ZiZodException(reason); }

template <int N>
struct Operand {
    u128 magnitude;
    bool negative;
    int scale;
};

template <int N>
Operand<N> load(const ZvDecimalImpl<N>& d)
{
    if (d.m_nFlags & ZvDecimalImpl<N>::FLAG_NULL)
        fail(ZiZodException::ZIZOD_NO_VALUE);
    if (d.m_nScale < 0 || d.m_nScale > ZvDecimalImpl<N>::PRECISION)
        fail(ZiZodException::ZIZOD_BAD_ARGUMENT);
    Operand<N> o;
    o.magnitude = zizod::loadMagnitude<N>(d.m_integer, o.negative);
    o.scale = d.m_nScale;
    return o;
}

void checkScale(int scale, int precision)
{
    if (scale < 0 || scale > precision)
        fail(ZiZodException::ZIZOD_BAD_ARGUMENT);
}

// Stores sign and magnitude at scale, or throws when it has too many digits.
template <int N>
void store(ZvDecimalImpl<N>& result, const U256& magnitude, bool negative, int scale)
{
    const u128 limit = zizod::pow10u128(ZvDecimalImpl<N>::PRECISION);
    if (magnitude.hi != 0 || magnitude.lo >= limit)
        fail(ZiZodException::ZIZOD_OVERFLOW);
    zizod::storeMagnitude<N>(result.m_integer, static_cast<typename zizod::Traits<N>::Mag>(magnitude.lo),
                             negative && magnitude.lo != 0);
    result.m_nScale = scale;
    result.m_nFlags = (result.m_nFlags & ZvDecimalImpl<N>::FLAG_KEEP_SCALE) | ZvDecimalImpl<N>::FLAG_VALUE;
}

// magnitude / 10^from rescaled to 10^to, rounded half away from zero.
U256 rescale(U256 magnitude, int from, int to)
{
    if (to >= from) {
        if (!multiplyPow10(magnitude, to - from)) {
            U256 huge;
            huge.hi = ~static_cast<u128>(0); // beyond every precision
            return huge;
        }
        return magnitude;
    }
    return divideRounded(magnitude, pow10(from - to));
}

template <int N>
void addSigned(const ZvDecimalImpl<N>& a, const ZvDecimalImpl<N>& b, bool negateB, ZvDecimalImpl<N>& result)
{
    const Operand<N> x = load(a);
    Operand<N> y = load(b);
    if (negateB)
        y.negative = !y.negative;
    const int scale = x.scale > y.scale ? x.scale : y.scale;
    U256 mx, my;
    mx.lo = x.magnitude;
    my.lo = y.magnitude;
    multiplyPow10(mx, scale - x.scale); // at most 10^28 * 10^28: fits
    multiplyPow10(my, scale - y.scale);
    bool negative;
    U256 sum;
    if (x.negative == y.negative) {
        sum = mx;
        add(sum, my);
        negative = x.negative;
    } else if (compare(mx, my) >= 0) {
        sum = mx;
        subtract(sum, my);
        negative = x.negative;
    } else {
        sum = my;
        subtract(sum, mx);
        negative = y.negative;
    }
    store(result, sum, negative, scale);
}

} // namespace

template <int N>
void ZvDecimalImpl<N>::add(const ZvDecimalImpl& a, const ZvDecimalImpl& b, ZvDecimalImpl& result)
{
    addSigned(a, b, false, result);
}

template <int N>
void ZvDecimalImpl<N>::subtract(const ZvDecimalImpl& a, const ZvDecimalImpl& b, ZvDecimalImpl& result)
{
    addSigned(a, b, true, result);
}

template <int N>
void ZvDecimalImpl<N>::multiply(const ZvDecimalImpl& a, const ZvDecimalImpl& b, int scale, ZvDecimalImpl& result)
{
    checkScale(scale, PRECISION);
    const Operand<N> x = load(a);
    const Operand<N> y = load(b);
    const U256 exact = product(x.magnitude, y.magnitude);
    store(result, rescale(exact, x.scale + y.scale, scale), x.negative != y.negative, scale);
}

template <int N>
void ZvDecimalImpl<N>::divide(const ZvDecimalImpl& a, const ZvDecimalImpl& b, int scale, ZvDecimalImpl& result)
{
    checkScale(scale, PRECISION);
    const Operand<N> x = load(a);
    const Operand<N> y = load(b);
    if (y.magnitude == 0)
        fail(ZiZodException::ZIZOD_BAD_ARGUMENT);
    // (x / 10^sx) / (y / 10^sy) at 10^scale: x * 10^(sy - sx + scale) / y.
    const int shift = y.scale - x.scale + scale;
    U256 numerator, denominator;
    numerator.lo = x.magnitude;
    denominator.lo = y.magnitude;
    if (shift >= 0) {
        // A dividend beyond 256 bits gives a quotient beyond 2^256 / 10^28.
        if (!multiplyPow10(numerator, shift))
            fail(ZiZodException::ZIZOD_OVERFLOW);
    } else {
        multiplyPow10(denominator, -shift); // at most 10^28 * 10^28: fits
    }
    store(result, divideRounded(numerator, denominator), x.negative != y.negative, scale);
}

template <int N>
void ZvDecimalImpl<N>::round(const ZvDecimalImpl& value, int scale, ZvDecimalImpl& result)
{
    checkScale(scale, PRECISION);
    const Operand<N> x = load(value);
    U256 magnitude;
    magnitude.lo = x.magnitude;
    store(result, rescale(magnitude, x.scale, scale), x.negative, scale);
}

template <int N>
void ZvDecimalImpl<N>::negate(const ZvDecimalImpl& value, ZvDecimalImpl& result)
{
    const Operand<N> x = load(value);
    U256 magnitude;
    magnitude.lo = x.magnitude;
    store(result, magnitude, !x.negative, x.scale);
}

template <int N>
void ZvDecimalImpl<N>::convertFrom(std::int64_t number, int scale)
{
    checkScale(scale, PRECISION);
    U256 magnitude;
    const bool negative = number < 0;
    magnitude.lo = negative ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    store(*this, magnitude, negative, scale);
}

template void ZvDecimalImpl<2>::add(const ZvDecimalImpl&, const ZvDecimalImpl&, ZvDecimalImpl&);
template void ZvDecimalImpl<3>::add(const ZvDecimalImpl&, const ZvDecimalImpl&, ZvDecimalImpl&);
template void ZvDecimalImpl<2>::subtract(const ZvDecimalImpl&, const ZvDecimalImpl&, ZvDecimalImpl&);
template void ZvDecimalImpl<3>::subtract(const ZvDecimalImpl&, const ZvDecimalImpl&, ZvDecimalImpl&);
template void ZvDecimalImpl<2>::multiply(const ZvDecimalImpl&, const ZvDecimalImpl&, int, ZvDecimalImpl&);
template void ZvDecimalImpl<3>::multiply(const ZvDecimalImpl&, const ZvDecimalImpl&, int, ZvDecimalImpl&);
template void ZvDecimalImpl<2>::divide(const ZvDecimalImpl&, const ZvDecimalImpl&, int, ZvDecimalImpl&);
template void ZvDecimalImpl<3>::divide(const ZvDecimalImpl&, const ZvDecimalImpl&, int, ZvDecimalImpl&);
template void ZvDecimalImpl<2>::round(const ZvDecimalImpl&, int, ZvDecimalImpl&);
template void ZvDecimalImpl<3>::round(const ZvDecimalImpl&, int, ZvDecimalImpl&);
template void ZvDecimalImpl<2>::negate(const ZvDecimalImpl&, ZvDecimalImpl&);
template void ZvDecimalImpl<3>::negate(const ZvDecimalImpl&, ZvDecimalImpl&);
template void ZvDecimalImpl<2>::convertFrom(std::int64_t, int);
template void ZvDecimalImpl<3>::convertFrom(std::int64_t, int);
