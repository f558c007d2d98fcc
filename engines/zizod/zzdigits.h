// zzdigits.h - what the decimal text reader and writer share: counting
// the digits of a magnitude.
#ifndef ZEDEDOZE_ZIZOD_ZZDIGITS_H
#define ZEDEDOZE_ZIZOD_ZZDIGITS_H

#include "zizod/zzcore.h"

namespace zizod {

// Decimal digits of v (1 for 0).
inline int countDigits(std::uint64_t v)
{
    const int t = (64 - __builtin_clzll(v | 1)) * 1233 >> 12;
    return t + (v >= kPow10u64[t] ? 1 : 0);
}

inline int countDigits(u128 v)
{
    const std::uint64_t high = static_cast<std::uint64_t>(v >> 64);
    if (high == 0)
        return countDigits(static_cast<std::uint64_t>(v));
    const int t = (128 - __builtin_clzll(high)) * 1233 >> 12;
    return t + (v >= kPow10u128[t] ? 1 : 0);
}

} // namespace zizod

#endif
