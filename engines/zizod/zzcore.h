// zzcore.h - the decimal engine's working forms: magnitudes in native
// integers, powers of ten, and the text writer the conversions share.
//
// A decimal's integer is loaded once into a 64-bit (N = 2) or 128-bit
// (N = 3) native integer; all arithmetic happens there and the words are
// stored back at the end. The public header stays free of __int128.
#ifndef ZEDEDOZE_ZIZOD_ZZCORE_H
#define ZEDEDOZE_ZIZOD_ZZCORE_H

#include <zededoze/zvdecimal.h>

#include <cstdint>

#if !defined(__SIZEOF_INT128__) || defined(ZIZOD_PORTABLE_INT128)
#include "zizod/zzint128.h"
#endif

namespace zizod {

#if defined(__SIZEOF_INT128__) && !defined(ZIZOD_PORTABLE_INT128)
typedef unsigned __int128 u128;
typedef __int128 i128;
#else
// No __int128 on this target (32-bit x86): the portable form.
typedef U128 u128;
typedef I128 i128;
#endif

template <int N> struct Traits;

template <> struct Traits<2> {
    typedef std::uint64_t Mag; // magnitude of any 64-bit two's-complement value
    typedef std::int64_t Signed;
    enum { PRECISION = 18 };
};

template <> struct Traits<3> {
    typedef u128 Mag; // magnitude of any 96-bit two's-complement value
    typedef i128 Signed;
    enum { PRECISION = 28 };
};

namespace detail {
constexpr u128 power10(int n) { return n == 0 ? 1 : 10 * power10(n - 1); }
} // namespace detail

// 10^0 .. 10^19 and 10^0 .. 10^38, visible to the compiler in every unit so
// that a power of a known exponent folds to a constant.
inline constexpr std::uint64_t kPow10u64[20] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
    100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
    10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
    100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL};

inline constexpr u128 kPow10u128[39] = {
    detail::power10(0),  detail::power10(1),  detail::power10(2),  detail::power10(3),  detail::power10(4),
    detail::power10(5),  detail::power10(6),  detail::power10(7),  detail::power10(8),  detail::power10(9),
    detail::power10(10), detail::power10(11), detail::power10(12), detail::power10(13), detail::power10(14),
    detail::power10(15), detail::power10(16), detail::power10(17), detail::power10(18), detail::power10(19),
    detail::power10(20), detail::power10(21), detail::power10(22), detail::power10(23), detail::power10(24),
    detail::power10(25), detail::power10(26), detail::power10(27), detail::power10(28), detail::power10(29),
    detail::power10(30), detail::power10(31), detail::power10(32), detail::power10(33), detail::power10(34),
    detail::power10(35), detail::power10(36), detail::power10(37), detail::power10(38)};

inline u128 pow10u128(int n) { return kPow10u128[n]; }

template <int N> inline typename Traits<N>::Mag pow10Mag(int n);
template <> inline std::uint64_t pow10Mag<2>(int n) { return kPow10u64[n]; }
template <> inline u128 pow10Mag<3>(int n) { return kPow10u128[n]; }

// The integer's words as a native signed value (sign-extended for N = 3).
inline std::int64_t loadSigned(const ZvIntegerImpl<2>& integer)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(integer.m_nWords[0]) |
                                     static_cast<std::uint64_t>(integer.m_nWords[1]) << 32);
}

inline i128 loadSigned(const ZvIntegerImpl<3>& integer)
{
    const std::uint64_t top = static_cast<std::uint64_t>(
        static_cast<std::int64_t>(static_cast<std::int32_t>(integer.m_nWords[2])));
    const u128 bits = static_cast<u128>(top) << 64 |
                      static_cast<u128>(integer.m_nWords[1]) << 32 | integer.m_nWords[0];
    return static_cast<i128>(bits);
}

inline void storeSigned(ZvIntegerImpl<2>& integer, std::int64_t value)
{
    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    integer.m_nWords[0] = static_cast<unsigned int>(bits);
    integer.m_nWords[1] = static_cast<unsigned int>(bits >> 32);
}

inline void storeSigned(ZvIntegerImpl<3>& integer, i128 value)
{
    const u128 bits = static_cast<u128>(value);
    integer.m_nWords[0] = static_cast<unsigned int>(bits);
    integer.m_nWords[1] = static_cast<unsigned int>(bits >> 32);
    integer.m_nWords[2] = static_cast<unsigned int>(bits >> 64);
}

// Sign and magnitude of an integer; the magnitude of the most negative
// value is representable because Mag is unsigned.
template <int N>
inline typename Traits<N>::Mag loadMagnitude(const ZvIntegerImpl<N>& integer, bool& negative)
{
    typedef typename Traits<N>::Mag Mag;
    const typename Traits<N>::Signed value = loadSigned(integer);
    negative = value < 0;
    const Mag bits = static_cast<Mag>(value);
    return negative ? static_cast<Mag>(0) - bits : bits;
}

template <int N>
inline void storeMagnitude(ZvIntegerImpl<N>& integer, typename Traits<N>::Mag magnitude, bool negative)
{
    typedef typename Traits<N>::Mag Mag;
    typedef typename Traits<N>::Signed Signed;
    storeSigned(integer, static_cast<Signed>(negative ? static_cast<Mag>(0) - magnitude : magnitude));
}

// The default form (no group separator, exactly scale fraction digits)
// handles scales 0 to kPlainMaxScale; its longest text is a sign, 32 digits
// and a point, so kPlainRoom bytes always hold it with its terminator.
enum { kPlainMaxScale = 31, kPlainRoom = 48 };

// Writes the default text of magnitude / 10^scale and its terminator into
// out, which has room for kPlainRoom characters; returns the length.
template <int N>
int formatPlain(char* out, typename Traits<N>::Mag magnitude, bool negative, int scale, char decimalPoint);

} // namespace zizod

#endif
