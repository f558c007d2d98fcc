// zzint128.h - 128-bit integers for targets whose compiler has no __int128
// (32-bit x86: the 32-bit Windows build). Two's complement in two 64-bit
// halves, with the operators the decimal engine uses; every operation wraps
// modulo 2^128 as the built-in type does. Targets with __int128 use it.
#ifndef ZEDEDOZE_ZIZOD_ZZINT128_H
#define ZEDEDOZE_ZIZOD_ZZINT128_H

#include <cstdint>
#include <type_traits>

namespace zizod {

// Unsigned arithmetic is done once, in U128, which carries and borrows between its two halves by
// hand. I128 wraps a U128 and hands its sums, differences and products to it, looking at the sign
// bit only to order values. Division, remainder and shifts exist only on U128, so signed values
// are turned into magnitudes first. Apart from the conversion to double everything is constexpr,
// which lets the power-of-ten table in zzcore.h be built at compile time.
class I128;

class U128 {
public:
    constexpr U128() : m_nLow(0), m_nHigh(0) {}
    // Implicit on purpose, so that plain integers mix with U128 in expressions such as 10 *
    // power10(n - 1). A negative value fills the high half with ones: -1 becomes 2^128 - 1.
    template <class T, class = typename std::enable_if<std::is_integral<T>::value>::type>
    constexpr U128(T value) // sign-extended, as a conversion of the built-in type
        : m_nLow(static_cast<std::uint64_t>(value)),
          m_nHigh(std::is_signed<T>::value && value < 0 ? ~std::uint64_t(0) : 0)
    {
    }
    // Takes the high half first, although the low half is stored first. The unnamed int only
    // selects this constructor.
    constexpr U128(std::uint64_t high, std::uint64_t low, int) : m_nLow(low), m_nHigh(high) {}
    constexpr explicit U128(const I128& value);

    // Keeps the low bits and drops the rest, so a caller wanting upper words shifts first, as
    // storeSigned does with bits >> 32.
    template <class T, class = typename std::enable_if<std::is_integral<T>::value>::type>
    constexpr explicit operator T() const
    {
        return static_cast<T>(m_nLow);
    }
    // Needed beside the template, which would look at the low half alone and turn 2^64 into false.
    constexpr explicit operator bool() const { return (m_nLow | m_nHigh) != 0; }
    explicit operator double() const { return static_cast<double>(m_nHigh) * 18446744073709551616.0 + static_cast<double>(m_nLow); }

    constexpr std::uint64_t low() const { return m_nLow; }
    constexpr std::uint64_t high() const { return m_nHigh; }

    friend constexpr U128 operator+(U128 a, U128 b)
    {
        // Unsigned addition wraps, so the low sum is smaller than an operand exactly when a carry
        // is due: (2^64 - 1) + 1 gives low 0 and adds 1 to the high half.
        const std::uint64_t low = a.m_nLow + b.m_nLow;
        return U128(a.m_nHigh + b.m_nHigh + (low < a.m_nLow ? 1 : 0), low, 0);
    }
    friend constexpr U128 operator-(U128 a, U128 b)
    {
        return U128(a.m_nHigh - b.m_nHigh - (a.m_nLow < b.m_nLow ? 1 : 0), a.m_nLow - b.m_nLow, 0);
    }
    constexpr U128 operator-() const { return U128() - *this; }
    constexpr U128 operator~() const { return U128(~m_nHigh, ~m_nLow, 0); }
    friend constexpr U128 operator*(U128 a, U128 b)
    {
        U128 product = mul64(a.m_nLow, b.m_nLow);
        // The cross products count from bit 64 up, so only their low 64 bits matter. The product
        // of the two high halves is a multiple of 2^128 and vanishes.
        product.m_nHigh += a.m_nLow * b.m_nHigh + a.m_nHigh * b.m_nLow;
        return product;
    }
    friend constexpr U128 operator/(U128 a, U128 b) { return divide(a, b, nullptr); }
    friend constexpr U128 operator%(U128 a, U128 b)
    {
        U128 rest;
        divide(a, b, &rest);
        return rest;
    }
    friend constexpr U128 operator<<(U128 a, int n)
    {
        // A zero count must leave here: the last line would otherwise shift a 64-bit half by 64,
        // which is undefined.
        if (n <= 0)
            return a;
        if (n >= 128)
            return U128();
        if (n >= 64)
            return U128(a.m_nLow << (n - 64), 0, 0);
        return U128(a.m_nHigh << n | a.m_nLow >> (64 - n), a.m_nLow << n, 0);
    }
    friend constexpr U128 operator>>(U128 a, int n)
    {
        if (n <= 0)
            return a;
        if (n >= 128)
            return U128();
        if (n >= 64)
            return U128(0, a.m_nHigh >> (n - 64), 0);
        return U128(a.m_nHigh >> n, a.m_nLow >> n | a.m_nHigh << (64 - n), 0);
    }
    friend constexpr U128 operator|(U128 a, U128 b) { return U128(a.m_nHigh | b.m_nHigh, a.m_nLow | b.m_nLow, 0); }
    friend constexpr U128 operator&(U128 a, U128 b) { return U128(a.m_nHigh & b.m_nHigh, a.m_nLow & b.m_nLow, 0); }
    friend constexpr U128 operator^(U128 a, U128 b) { return U128(a.m_nHigh ^ b.m_nHigh, a.m_nLow ^ b.m_nLow, 0); }

    friend constexpr bool operator==(U128 a, U128 b) { return a.m_nLow == b.m_nLow && a.m_nHigh == b.m_nHigh; }
    friend constexpr bool operator!=(U128 a, U128 b) { return !(a == b); }
    friend constexpr bool operator<(U128 a, U128 b)
    {
        return a.m_nHigh < b.m_nHigh || (a.m_nHigh == b.m_nHigh && a.m_nLow < b.m_nLow);
    }
    friend constexpr bool operator>(U128 a, U128 b) { return b < a; }
    friend constexpr bool operator<=(U128 a, U128 b) { return !(b < a); }
    friend constexpr bool operator>=(U128 a, U128 b) { return !(a < b); }

    constexpr U128& operator+=(U128 b) { return *this = *this + b; }
    constexpr U128& operator-=(U128 b) { return *this = *this - b; }
    constexpr U128& operator*=(U128 b) { return *this = *this * b; }
    constexpr U128& operator/=(U128 b) { return *this = *this / b; }
    constexpr U128& operator%=(U128 b) { return *this = *this % b; }
    constexpr U128& operator<<=(int n) { return *this = *this << n; }
    constexpr U128& operator>>=(int n) { return *this = *this >> n; }
    constexpr U128& operator|=(U128 b) { return *this = *this | b; }
    constexpr U128& operator&=(U128 b) { return *this = *this & b; }
    constexpr U128& operator++() { return *this += 1; }
    constexpr U128& operator--() { return *this -= 1; }

private:
    // The full product of two 64-bit numbers, from 32-bit pieces.
    static constexpr U128 mul64(std::uint64_t a, std::uint64_t b)
    {
        const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
        // Sums three values below 2^32, so it cannot overflow; what exceeds 32 bits is the carry
        // into the high half. For a = b = 2^64 - 1 it is 2^32, which carries 1 and gives high 2^64
        // - 2, low 1.
        const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
        return U128(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu), 0);
    }
    // Quotient of a by b (b != 0), the remainder into *rest when asked.
    static constexpr U128 divide(U128 a, U128 b, U128* rest)
    {
        if (a.m_nHigh == 0 && b.m_nHigh == 0) {
            if (rest)
                *rest = U128(0, a.m_nLow % b.m_nLow, 0);
            return U128(0, a.m_nLow / b.m_nLow, 0);
        }
        U128 quotient;
        U128 remainder;
        if (!(a < b)) {
            // Shift and subtract, from the highest bit of a down.
            int bits = 128;
            // Skips the leading zeros of a. Here a >= b > 0, so a set bit is found and bits ends
            // at 1 or more.
            while (bits > 0 && !((a >> (bits - 1)).m_nLow & 1))
                --bits;
            for (int i = bits - 1; i >= 0; --i) {
                // The remainder is below b before this step, so afterwards it is below 2b and one
                // subtraction is enough. It never exceeds the bits of a read so far, so the shift
                // loses nothing. For 2^64 / 2^63 it reaches 2^63 at i = 1, is reduced to 0, and
                // the quotient ends as 2.
                remainder = remainder << 1 | U128(0, (a >> i).m_nLow & 1, 0);
                quotient = quotient << 1;
                if (!(remainder < b)) {
                    remainder -= b;
                    quotient.m_nLow |= 1;
                }
            }
        } else {
            remainder = a;
        }
        if (rest)
            *rest = remainder;
        return quotient;
    }

    std::uint64_t m_nLow;
    std::uint64_t m_nHigh;
};

class I128 {
public:
    constexpr I128() : m_bits() {}
    template <class T, class = typename std::enable_if<std::is_integral<T>::value>::type>
    constexpr I128(T value) : m_bits(value)
    {
    }
    // Reinterprets the bits without a range check: 2^127 and above become negative.
    constexpr explicit I128(const U128& bits) : m_bits(bits) {}
    template <class T, class = typename std::enable_if<std::is_integral<T>::value>::type>
    constexpr explicit operator T() const
    {
        return static_cast<T>(m_bits);
    }
    constexpr const U128& bits() const { return m_bits; }

    // The most negative value has no positive counterpart and comes back unchanged.
    constexpr I128 operator-() const { return I128(-m_bits); }
    friend constexpr I128 operator+(I128 a, I128 b) { return I128(a.m_bits + b.m_bits); }
    friend constexpr I128 operator-(I128 a, I128 b) { return I128(a.m_bits - b.m_bits); }
    friend constexpr I128 operator*(I128 a, I128 b) { return I128(a.m_bits * b.m_bits); }
    friend constexpr bool operator==(I128 a, I128 b) { return a.m_bits == b.m_bits; }
    friend constexpr bool operator!=(I128 a, I128 b) { return a.m_bits != b.m_bits; }
    friend constexpr bool operator<(I128 a, I128 b)
    {
        // Signs are compared first because as plain bits -1 would exceed 1. With equal signs,
        // two's complement sorts like the unsigned bits.
        const bool negativeA = a.m_bits.high() >> 63, negativeB = b.m_bits.high() >> 63;
        return negativeA != negativeB ? negativeA : a.m_bits < b.m_bits;
    }
    friend constexpr bool operator>(I128 a, I128 b) { return b < a; }
    friend constexpr bool operator<=(I128 a, I128 b) { return !(b < a); }
    friend constexpr bool operator>=(I128 a, I128 b) { return !(a < b); }

private:
    U128 m_bits;
};

// Defined down here because it calls members of I128, which is only declared where U128 is
// defined.
constexpr U128::U128(const I128& value) : m_nLow(value.bits().low()), m_nHigh(value.bits().high()) {}

} // namespace zizod

#endif
