// zvcodepage_simd.h - vector helpers the coders share: ASCII runs in and
// out of UTF-16, surrogate tests and the processor's optional features.
//
// SSE2 is the baseline; AVX2 and SSSE3 paths are taken when the processor
// has them (asked once). Each helper stores only within the capacity it is
// given.
#ifndef ZEDEDOZE_ZVCODEPAGE_SIMD_H
#define ZEDEDOZE_ZVCODEPAGE_SIMD_H

#include <cstddef>
#include <cstdint>

#include <zededoze/iframe.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZV_HAVE_AVX2_PATH 1
#endif

namespace zvcp {

const IUChar kReplacement = 0xFFFD;

inline bool isHigh(IUChar c) { return (c & 0xFC00) == 0xD800; }
inline bool isLow(IUChar c) { return (c & 0xFC00) == 0xDC00; }


#if defined(ZV_HAVE_AVX2_PATH)
inline bool cpuHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

// Pure ASCII blocks of 32 units to 32 bytes; returns the units done (a
// multiple of 32), stopping at the first block with a unit above 0x7F.
__attribute__((target("avx2"))) inline std::size_t avx2Narrow(const IUChar* src, std::size_t n, char* dst,
                                                        std::size_t cap)
{
    std::size_t limit = n < cap ? n : cap;
    std::size_t i = 0;
    const __m256i high = _mm256_set1_epi16(static_cast<short>(0xFF80));
    while (limit - i >= 32) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 16));
        if (!_mm256_testz_si256(_mm256_or_si256(a, b), high))
            break;
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), packed);
        i += 32;
    }
    return i;
}

// Pure ASCII blocks of 32 bytes to 32 units; returns the bytes done.
__attribute__((target("avx2"))) inline std::size_t avx2Widen(const unsigned char* src, std::size_t n,
                                                       IUChar* dst, std::size_t cap)
{
    std::size_t limit = n < cap ? n : cap;
    std::size_t i = 0;
    while (limit - i >= 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_movemask_epi8(v) != 0)
            break;
        __m256i lo = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v));
        __m256i hi = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 16), hi);
        i += 32;
    }
    return i;
}
#endif

#if defined(__SSE2__)
// Lanes of 16 units at or above 0x80, one bit per byte pair (movemask form).
inline unsigned int nonAsciiUnits(__m128i a, __m128i b)
{
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    __m128i ma = _mm_cmpeq_epi16(_mm_and_si128(a, high), zero);
    __m128i mb = _mm_cmpeq_epi16(_mm_and_si128(b, high), zero);
    // Packing the 16-bit masks gives one byte per unit; invert: set = non-ASCII.
    return static_cast<unsigned int>(~_mm_movemask_epi8(_mm_packs_epi16(ma, mb))) & 0xFFFF;
}
#endif

// Copies the ASCII units at the start of src (at most n, at most cap) as
// bytes; returns how many. 16 at a time while whole blocks are ASCII. The
// block that ends the run is stored whole (its tail is overwritten later)
// when at least safeTail units remain from its start, which convert to at
// least 16 bytes: so even a whole-text conversion, whose destination fits
// just the result, stays inside it.
inline std::size_t asciiNarrow(const IUChar* src, std::size_t n, char* dst, std::size_t cap,
                               std::size_t safeTail)
{
    std::size_t limit = n < cap ? n : cap;
    std::size_t i = 0;
#if defined(__SSE2__)
    bool first = true; // a short run ends in the first block: no wide path for it
    (void)first;
#if defined(ZV_HAVE_AVX2_PATH)
    const bool avx2 = limit >= 48 && cpuHasAvx2();
#endif
    while (limit - i >= 16) {
#if defined(ZV_HAVE_AVX2_PATH)
        if (!first && limit - i >= 32 && avx2) {
            i += avx2Narrow(src + i, limit - i, dst + i, limit - i);
            if (limit - i < 16)
                break;
        }
        first = false;
#endif
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
        unsigned int mask = nonAsciiUnits(a, b);
        if (mask != 0) {
            unsigned int k = static_cast<unsigned int>(__builtin_ctz(mask));
            if (n - i >= safeTail) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(a, b));
            } else {
                for (unsigned int j = 0; j < k; ++j)
                    dst[i + j] = static_cast<char>(src[i + j]);
            }
            return i + k;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(a, b));
        i += 16;
    }
#endif
    while (i < limit && src[i] < 0x80) {
        dst[i] = static_cast<char>(src[i]);
        ++i;
    }
    return i;
}

// Copies the ASCII bytes at the start of src (at most n, at most cap) as
// units; returns how many. The block that ends the run is stored whole
// under the same rule as asciiNarrow's.
inline std::size_t asciiWiden(const unsigned char* src, std::size_t n, IUChar* dst, std::size_t cap,
                              std::size_t safeTail)
{
    std::size_t limit = n < cap ? n : cap;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    bool first = true; // a short run ends in the first block: no wide path for it
    (void)first;
#if defined(ZV_HAVE_AVX2_PATH)
    const bool avx2 = limit >= 48 && cpuHasAvx2();
#endif
    while (limit - i >= 16) {
#if defined(ZV_HAVE_AVX2_PATH)
        if (!first && limit - i >= 32 && avx2) {
            i += avx2Widen(src + i, limit - i, dst + i, limit - i);
            if (limit - i < 16)
                break;
        }
        first = false;
#endif
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        unsigned int mask = static_cast<unsigned int>(_mm_movemask_epi8(v));
        if (mask != 0) {
            unsigned int k = static_cast<unsigned int>(__builtin_ctz(mask));
            if (n - i >= safeTail) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
            } else {
                for (unsigned int j = 0; j < k; ++j)
                    dst[i + j] = src[i + j];
            }
            return i + k;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
        i += 16;
    }
#endif
    while (i < limit && src[i] < 0x80) {
        dst[i] = src[i];
        ++i;
    }
    return i;
}


#if defined(ZV_HAVE_AVX2_PATH)
inline bool cpuHasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3") != 0;
    return has;
}
#endif

} // namespace zvcp

#endif
