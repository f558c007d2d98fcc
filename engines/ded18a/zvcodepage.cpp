// zvcodepage.cpp - the code-page table and its table-driven coders.
#include "ded18a/zvcodepage.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "ded18a/zvcodepage_tables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZV_HAVE_AVX2_PATH 1
#endif

namespace {

struct PageEntry {
    unsigned int id;
    ZvCodePage::EKind kind;
    const char* charset;
    unsigned int maxBytes;
    unsigned int shiftSize;
};

const ZvCodePage::EKind SB = ZvCodePage::SINGLE_BYTE;
const ZvCodePage::EKind MB = ZvCodePage::MULTI_BYTE;

const PageEntry kPages[] = {
    {20127, SB, "US-ASCII", 1, 0},
    {28591, SB, "ISO-8859-1", 1, 0},
    {28592, SB, "ISO-8859-2", 1, 0},
    {28593, SB, "ISO-8859-3", 1, 0},
    {28594, SB, "ISO-8859-4", 1, 0},
    {28595, SB, "ISO-8859-5", 1, 0},
    {28596, SB, "ISO-8859-6", 1, 0},
    {28597, SB, "ISO-8859-7", 1, 0},
    {28598, SB, "ISO-8859-8", 1, 0},
    {28599, SB, "ISO-8859-9", 1, 0},
    {28605, SB, "ISO-8859-15", 1, 0},
    {1250, SB, "windows-1250", 1, 0},
    {1251, SB, "windows-1251", 1, 0},
    {1252, SB, "windows-1252", 1, 0},
    {1253, SB, "windows-1253", 1, 0},
    {1254, SB, "windows-1254", 1, 0},
    {1255, SB, "windows-1255", 1, 0},
    {1256, SB, "windows-1256", 1, 0},
    {1257, SB, "windows-1257", 1, 0},
    {1258, SB, "windows-1258", 1, 0},
    {437, SB, "ibm-437", 1, 0},
    {850, SB, "ibm-850", 1, 0},
    {858, SB, "ibm-858", 1, 0},
    {866, SB, "ibm-866", 1, 0},
    {874, SB, "windows-874", 1, 0},
    {932, MB, "windows-932", 2, 0},
    {936, MB, "windows-936", 2, 0},
    {949, MB, "windows-949", 2, 0},
    {950, MB, "windows-950", 2, 0},
    {51932, MB, "EUC-JP", 3, 0},
    {54936, MB, "GB18030", 4, 0},
    {50220, ZvCodePage::ISO2022JP, "ISO-2022-JP", 2, 3},
    {65001, ZvCodePage::UTF8, "UTF-8", 3, 0},
};
const unsigned int kPageCount = sizeof kPages / sizeof kPages[0];

// One slot per page: its description, made with its tables on first use.
struct PageSlot {
    std::once_flag once;
    ZvCodePage* page = nullptr;
};

PageSlot* slots()
{
    // Never destroyed: conversions may still run while the process exits.
    static PageSlot* s = new PageSlot[kPageCount];
    return s;
}

int indexOf(unsigned int id)
{
    for (unsigned int i = 0; i < kPageCount; ++i)
        if (kPages[i].id == id)
            return static_cast<int>(i);
    return -1;
}

const IUChar kReplacement = 0xFFFD;

inline bool isHigh(IUChar c) { return (c & 0xFC00) == 0xD800; }
inline bool isLow(IUChar c) { return (c & 0xFC00) == 0xDC00; }

inline std::uint32_t fromEntry(const ZvCodePageTables& t, IUChar c)
{
    return t.fromBlocks[t.fromStage1[c >> 8] * 256u + (c & 0xFF)];
}

#if defined(ZV_HAVE_AVX2_PATH)
bool cpuHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

// Pure ASCII blocks of 32 units to 32 bytes; returns the units done (a
// multiple of 32), stopping at the first block with a unit above 0x7F.
__attribute__((target("avx2"))) std::size_t avx2Narrow(const IUChar* src, std::size_t n, char* dst,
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
__attribute__((target("avx2"))) std::size_t avx2Widen(const unsigned char* src, std::size_t n,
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

// ---- UTF-8 ----

#if defined(ZV_HAVE_AVX2_PATH)
bool cpuHasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3") != 0;
    return has;
}

// Blocks of 8 units that are all three-byte characters (U+0800..U+FFFF
// without surrogates) to 24 bytes of UTF-8; returns the units done. Needs
// room for the 24 bytes of each block, which it writes exactly.
__attribute__((target("ssse3"))) std::size_t utf8ThreeByteBlocks(const IUChar* src, std::size_t n,
                                                                  unsigned char* dst, std::size_t cap)
{
    const __m128i surMask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i sur = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i below = _mm_set1_epi16(0x07FF);
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i low6 = _mm_set1_epi16(0x3F);
    const __m128i x80 = _mm_set1_epi16(0x80);
    const __m128i xE0 = _mm_set1_epi16(0xE0);
    // Byte 3k of the output is lead k, 3k+1 the middle byte k (at 8 + k of
    // the packed pair), 3k+2 the last byte k (from the second register).
    const __m128i pickA0 = _mm_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
    const __m128i pickB0 = _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
    const __m128i pickA1 = _mm_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i pickB1 = _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    std::size_t i = 0, o = 0;
    while (n - i >= 8 && cap - o >= 24) {
        __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Every unit above 0x7FF (unsigned compare by bias) and no surrogate.
        __m128i big = _mm_cmpgt_epi16(_mm_xor_si128(u, bias), _mm_xor_si128(below, bias));
        __m128i isSur = _mm_cmpeq_epi16(_mm_and_si128(u, surMask), sur);
        unsigned int good = static_cast<unsigned int>(_mm_movemask_epi8(_mm_andnot_si128(isSur, big)));
        __m128i lead = _mm_or_si128(_mm_srli_epi16(u, 12), xE0);
        __m128i mid = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(u, 6), low6), x80);
        __m128i last = _mm_or_si128(_mm_and_si128(u, low6), x80);
        __m128i a = _mm_packus_epi16(lead, mid);
        __m128i b = _mm_packus_epi16(last, last);
        __m128i out0 = _mm_or_si128(_mm_shuffle_epi8(a, pickA0), _mm_shuffle_epi8(b, pickB0));
        __m128i out1 = _mm_or_si128(_mm_shuffle_epi8(a, pickA1), _mm_shuffle_epi8(b, pickB1));
        if (good != 0xFFFF) {
            // Only the leading three-byte characters of the block are written.
            unsigned int k = static_cast<unsigned int>(__builtin_ctz(~good)) / 2;
            alignas(16) unsigned char tmp[32];
            _mm_store_si128(reinterpret_cast<__m128i*>(tmp), out0);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(tmp + 16), out1);
            std::memcpy(dst + o, tmp, k * 3);
            return i + k;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + o), out0);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + o + 16), out1);
        i += 8;
        o += 24;
    }
    return i;
}
#endif


std::size_t zvUtf8FromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed, char* dst,
                              std::size_t cap, bool flush)
{
#if defined(ZV_HAVE_AVX2_PATH)
    const bool ssse3 = cpuHasSsse3();
#endif
    unsigned char* d = reinterpret_cast<unsigned char*>(dst);
    std::size_t i = 0, o = 0;
    while (i < n) {
        std::uint32_t c = src[i];
        if (c < 0x80) {
            std::size_t k = asciiNarrow(src + i, n - i, dst + o, cap - o, 32);
            if (k == 0)
                break;
            i += k;
            o += k;
            continue;
        }
        // BMP characters while there is room for three bytes a unit: no
        // capacity test; a long ASCII run goes back to the vector path.
        std::size_t batch = (cap - o) / 3 < n - i ? (cap - o) / 3 : n - i;
        const std::size_t batchEnd = i + batch;
        unsigned int ascii = 0;
        while (i < batchEnd) {
            std::uint32_t u = src[i];
#if defined(ZV_HAVE_AVX2_PATH)
            if (u >= 0x800 && batchEnd - i >= 8 && ssse3) {
                std::size_t k = utf8ThreeByteBlocks(src + i, batchEnd - i, d + o, (batchEnd - i) * 3);
                i += k;
                o += k * 3;
                if (k != 0) {
                    ascii = 0;
                    continue;
                }
            }
#endif
            if (u < 0x80) {
                if (++ascii > 4)
                    break;
                d[o++] = static_cast<unsigned char>(u);
            } else if (u < 0x800) {
                ascii = 0;
                d[o] = static_cast<unsigned char>(0xC0 | (u >> 6));
                d[o + 1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
                o += 2;
            } else if ((u & 0xF800) != 0xD800) {
                ascii = 0;
                d[o] = static_cast<unsigned char>(0xE0 | (u >> 12));
                d[o + 1] = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
                d[o + 2] = static_cast<unsigned char>(0x80 | (u & 0x3F));
                o += 3;
            } else {
                break;
            }
            ++i;
        }
        if (i == n)
            break;
        c = src[i];
        if (c < 0x80)
            continue;
        if (c < 0x800) {
            if (cap - o < 2)
                break;
            d[o] = static_cast<unsigned char>(0xC0 | (c >> 6));
            d[o + 1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            o += 2;
            ++i;
            continue;
        }
        if ((c & 0xF800) == 0xD800) {
            if (isHigh(static_cast<IUChar>(c)) && i + 1 < n && isLow(src[i + 1])) {
                if (cap - o < 4)
                    break;
                std::uint32_t cp = 0x10000 + ((c - 0xD800) << 10) + (src[i + 1] - 0xDC00u);
                d[o] = static_cast<unsigned char>(0xF0 | (cp >> 18));
                d[o + 1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
                d[o + 2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
                d[o + 3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
                o += 4;
                i += 2;
                continue;
            }
            if (isHigh(static_cast<IUChar>(c)) && i + 1 == n && !flush)
                break; // the pair may complete in the next call
            c = kReplacement; // a lone surrogate
        }
        if (cap - o < 3)
            break;
        d[o] = static_cast<unsigned char>(0xE0 | (c >> 12));
        d[o + 1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
        d[o + 2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        o += 3;
        ++i;
    }
    consumed = i;
    return o;
}

#if defined(ZV_HAVE_AVX2_PATH)
// Runs of 8 three-byte characters (24 bytes) to 8 units; returns the bytes
// done. Reads 28 bytes per block, so needs that many in the source.
__attribute__((target("ssse3"))) std::size_t utf8DecodeThreeByteBlocks(const unsigned char* s, std::size_t n,
                                                                        IUChar* dst, std::size_t cap)
{
    const __m128i leadLo = _mm_setr_epi8(0, -1, 3, -1, 6, -1, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i leadHi = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, -1, 3, -1, 6, -1, 9, -1);
    const __m128i one = _mm_set1_epi8(1);
    const __m128i two = _mm_set1_epi8(2);
    const __m128i xF0 = _mm_set1_epi16(0xF0), xE0 = _mm_set1_epi16(0xE0);
    const __m128i xC0 = _mm_set1_epi16(0xC0), x80 = _mm_set1_epi16(0x80);
    const __m128i x0F = _mm_set1_epi16(0x0F), x3F = _mm_set1_epi16(0x3F);
    const __m128i bias = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i below = _mm_set1_epi16(0x07FF);
    const __m128i surMask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i sur = _mm_set1_epi16(static_cast<short>(0xD800));
    // Shuffle indices with the high bit set stay zero when moved by 1 or 2.
    const __m128i midLo = _mm_add_epi8(leadLo, _mm_and_si128(one, _mm_cmpgt_epi8(leadLo, _mm_set1_epi8(-1))));
    const __m128i midHi = _mm_add_epi8(leadHi, _mm_and_si128(one, _mm_cmpgt_epi8(leadHi, _mm_set1_epi8(-1))));
    const __m128i lastLo = _mm_add_epi8(leadLo, _mm_and_si128(two, _mm_cmpgt_epi8(leadLo, _mm_set1_epi8(-1))));
    const __m128i lastHi = _mm_add_epi8(leadHi, _mm_and_si128(two, _mm_cmpgt_epi8(leadHi, _mm_set1_epi8(-1))));
    std::size_t i = 0, o = 0;
    while (n - i >= 28 && cap - o >= 8) {
        __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 12));
        __m128i lead = _mm_or_si128(_mm_shuffle_epi8(v0, leadLo), _mm_shuffle_epi8(v1, leadHi));
        __m128i mid = _mm_or_si128(_mm_shuffle_epi8(v0, midLo), _mm_shuffle_epi8(v1, midHi));
        __m128i last = _mm_or_si128(_mm_shuffle_epi8(v0, lastLo), _mm_shuffle_epi8(v1, lastHi));
        __m128i ok = _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(lead, xF0), xE0),
                                   _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(mid, xC0), x80),
                                                 _mm_cmpeq_epi16(_mm_and_si128(last, xC0), x80)));
        __m128i cp = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(lead, x0F), 12),
                                  _mm_or_si128(_mm_slli_epi16(_mm_and_si128(mid, x3F), 6), _mm_and_si128(last, x3F)));
        ok = _mm_and_si128(ok, _mm_cmpgt_epi16(_mm_xor_si128(cp, bias), _mm_xor_si128(below, bias)));
        ok = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(cp, surMask), sur), ok);
        if (_mm_movemask_epi8(ok) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + o), cp);
        i += 24;
        o += 8;
    }
    return i;
}
#endif

std::size_t zvUtf8ToUnicode(const unsigned char* s, std::size_t n, std::size_t& consumed, IUChar* dst,
                            std::size_t cap, bool flush)
{
    std::size_t i = 0, o = 0;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            std::size_t k = asciiWiden(s + i, n - i, dst + o, cap - o, 48);
            if (k != 0) {
                i += k;
                o += k;
                continue;
            }
            if (o == cap)
                break;
            dst[o++] = b;
            ++i;
            continue;
        }
        // Whole BMP characters of up to three bytes while the source has
        // three more bytes and the destination room; a long ASCII run goes
        // back to the vector path.
        {
            unsigned int ascii = 0;
#if defined(ZV_HAVE_AVX2_PATH)
            const bool ssse3 = cpuHasSsse3();
#endif
            while (n - i >= 3 && o < cap) {
                unsigned char b0 = s[i];
#if defined(ZV_HAVE_AVX2_PATH)
                if ((b0 & 0xF0) == 0xE0 && ssse3 && n - i >= 28 && cap - o >= 8) {
                    std::size_t k = utf8DecodeThreeByteBlocks(s + i, n - i, dst + o, cap - o);
                    i += k;
                    o += k / 3;
                    if (k != 0) {
                        ascii = 0;
                        continue;
                    }
                }
#endif
                if (b0 < 0x80) {
                    if (++ascii > 4)
                        break;
                    dst[o++] = b0;
                    ++i;
                    continue;
                }
                unsigned char t1 = s[i + 1];
                if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2 && (t1 & 0xC0) == 0x80) {
                    dst[o++] = static_cast<IUChar>((b0 & 0x1Fu) << 6 | (t1 & 0x3Fu));
                    i += 2;
                    ascii = 0;
                    continue;
                }
                unsigned char t2 = s[i + 2];
                if ((b0 & 0xF0) != 0xE0 || (t1 & 0xC0) != 0x80 || (t2 & 0xC0) != 0x80)
                    break;
                std::uint32_t c = (b0 & 0x0Fu) << 12 | (t1 & 0x3Fu) << 6 | (t2 & 0x3Fu);
                if (c < 0x800 || (c & 0xF800) == 0xD800)
                    break;
                dst[o++] = static_cast<IUChar>(c);
                i += 3;
                ascii = 0;
            }
            if (i == n)
                break;
            b = s[i];
            if (b < 0x80)
                continue;
        }
        // The well-formed byte sequences of Unicode: the lead byte fixes the
        // length and the range of the second byte.
        unsigned int len;
        unsigned char lo = 0x80, hi = 0xBF;
        std::uint32_t cp;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            if (o == cap)
                break;
            dst[o++] = kReplacement;
            ++i;
            continue;
        }
        // Take the longest valid prefix; an invalid one is one U+FFFD.
        unsigned int k = 1;
        bool cut = false;
        for (; k < len; ++k) {
            if (i + k == n) {
                cut = true;
                break;
            }
            unsigned char t = s[i + k];
            if (t < lo || t > hi)
                break;
            cp = (cp << 6) | (t & 0x3F);
            lo = 0x80;
            hi = 0xBF;
        }
        if (cut && !flush)
            break; // the character may complete in the next call
        if (k < len)
            cp = kReplacement;
        if (cp >= 0x10000) {
            if (cap - o < 2)
                break;
            dst[o++] = static_cast<IUChar>(0xD7C0 + (cp >> 10));
            dst[o++] = static_cast<IUChar>(0xDC00 | (cp & 0x3FF));
        } else {
            if (o == cap)
                break;
            dst[o++] = static_cast<IUChar>(cp);
        }
        i += k;
    }
    consumed = i;
    return o;
}

} // namespace

const ZvCodePage* ZvCodePage::get(unsigned int id)
{
    int index = indexOf(id);
    if (index < 0)
        return nullptr;
    PageSlot& slot = slots()[index];
    std::call_once(slot.once, [&slot, index] {
        const PageEntry& e = kPages[index];
        const ZvCodePageTables* tables = nullptr;
        if (e.kind != UTF8) {
            tables = zvBuildCodePageTables(e.kind, e.charset);
            if (tables == nullptr)
                return;
        }
        slot.page = new (std::nothrow) ZvCodePage(e.id, e.kind, e.charset, e.maxBytes, e.shiftSize, tables);
        if (slot.page == nullptr)
            delete tables;
    });
    return slot.page;
}

bool ZvCodePage::isKnown(unsigned int id)
{
    return indexOf(id) >= 0;
}

unsigned int ZvCodePage::tableSize()
{
    return kPageCount;
}

unsigned int ZvCodePage::tableId(unsigned int index)
{
    return index < kPageCount ? kPages[index].id : 0;
}

const ZvCodePage* ZvCodePage::findByName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return nullptr;
    bool digits = true;
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9')
            digits = false;
    if (digits) {
        if (std::strlen(name) > 6)
            return nullptr;
        return get(static_cast<unsigned int>(std::strtoul(name, nullptr, 10)));
    }
    for (unsigned int i = 0; i < kPageCount; ++i)
        if (zvCharsetNamesMatch(kPages[i].charset, name))
            return get(kPages[i].id);
    return nullptr;
}

std::size_t ZvCodePage::fromUnicode(const IUChar* src, std::size_t srcLength, std::size_t& consumed,
                                    char* dst, std::size_t capacity, int& state, bool flush) const
{
    switch (m_eKind) {
    case SINGLE_BYTE:
        return sbcsFromUnicode(src, srcLength, consumed, dst, capacity, flush);
    case MULTI_BYTE:
        return mbcsFromUnicode(src, srcLength, consumed, dst, capacity, flush);
    case UTF8:
        return zvUtf8FromUnicode(src, srcLength, consumed, dst, capacity, flush);
    case ISO2022JP:
        return jisFromUnicode(src, srcLength, consumed, dst, capacity, state, flush);
    }
    consumed = 0;
    return 0;
}

std::size_t ZvCodePage::toUnicode(const char* src, std::size_t srcLength, std::size_t& consumed,
                                  IUChar* dst, std::size_t capacity, int& state, bool flush) const
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    switch (m_eKind) {
    case SINGLE_BYTE:
        return sbcsToUnicode(s, srcLength, consumed, dst, capacity);
    case MULTI_BYTE:
        return mbcsToUnicode(s, srcLength, consumed, dst, capacity, flush);
    case UTF8:
        return zvUtf8ToUnicode(s, srcLength, consumed, dst, capacity, flush);
    case ISO2022JP:
        return jisToUnicode(s, srcLength, consumed, dst, capacity, state, flush);
    }
    consumed = 0;
    return 0;
}

bool ZvCodePage::canEncode(std::uint32_t c) const
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    if (m_pTables == nullptr) // UTF-8
        return true;
    if (c >= 0x10000)
        return m_pTables->allSupplementary;
    return (m_pTables->roundTrip[c >> 5] >> (c & 31)) & 1;
}

bool ZvCodePage::containsAll(const ZvCodePage& other) const
{
    if (m_pTables == nullptr)
        return true;
    if (other.m_pTables == nullptr)
        return m_pTables->allSupplementary && sameRepertoire(other);
    if (other.m_pTables->allSupplementary && !m_pTables->allSupplementary)
        return false;
    for (unsigned int i = 0; i < 65536 / 32; ++i)
        if (other.m_pTables->roundTrip[i] & ~m_pTables->roundTrip[i])
            return false;
    return true;
}

bool ZvCodePage::sameRepertoire(const ZvCodePage& other) const
{
    for (std::uint32_t c = 0; c < 0x10000; c += 32) {
        // Compare 32 characters at a time through canEncode's rule.
        std::uint32_t a = 0, b = 0;
        if (m_pTables == nullptr || other.m_pTables == nullptr) {
            for (std::uint32_t k = 0; k < 32; ++k) {
                a |= static_cast<std::uint32_t>(canEncode(c + k)) << k;
                b |= static_cast<std::uint32_t>(other.canEncode(c + k)) << k;
            }
        } else {
            a = m_pTables->roundTrip[c >> 5];
            b = other.m_pTables->roundTrip[c >> 5];
        }
        if (a != b)
            return false;
    }
    return canEncode(0x10000) == other.canEncode(0x10000);
}

// ---- single-byte pages ----
//
// One byte is one unit here (a surrogate pair aside), so blocks convert in
// vector registers at once and the few lanes the plain widening or
// narrowing gets wrong are then looked up. On Latin-1-like pages (bytes
// 0xA0..0xFF are U+00A0..U+00FF) only 0x80..0x9F need a look-up.

namespace {

#if defined(__SSE2__)
std::size_t sbcsWidenSse2(const unsigned char* src, std::size_t n, IUChar* dst, const std::uint16_t* table,
                          bool latin1)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i e0 = _mm_set1_epi8(static_cast<char>(0xE0));
    const __m128i x80 = _mm_set1_epi8(static_cast<char>(0x80));
    std::size_t i = 0;
    for (; n - i >= 16; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
        unsigned int mask = static_cast<unsigned int>(
            _mm_movemask_epi8(latin1 ? _mm_cmpeq_epi8(_mm_and_si128(v, e0), x80) : v));
        for (; mask != 0; mask &= mask - 1) {
            unsigned int k = static_cast<unsigned int>(__builtin_ctz(mask));
            dst[i + k] = table[src[i + k]];
        }
    }
    return i;
}

// Lanes (one bit per unit) that plain narrowing gets wrong.
inline unsigned int sbcsBadUnits(__m128i a, __m128i b, bool latin1)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i okA, okB;
    if (latin1) {
        const __m128i hiMask = _mm_set1_epi16(static_cast<short>(0xFF00));
        const __m128i c1Mask = _mm_set1_epi16(static_cast<short>(0xFFE0));
        const __m128i c1 = _mm_set1_epi16(0x0080);
        okA = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(a, c1Mask), c1),
                               _mm_cmpeq_epi16(_mm_and_si128(a, hiMask), zero));
        okB = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(b, c1Mask), c1),
                               _mm_cmpeq_epi16(_mm_and_si128(b, hiMask), zero));
    } else {
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        okA = _mm_cmpeq_epi16(_mm_and_si128(a, high), zero);
        okB = _mm_cmpeq_epi16(_mm_and_si128(b, high), zero);
    }
    return static_cast<unsigned int>(~_mm_movemask_epi8(_mm_packs_epi16(okA, okB))) & 0xFFFF;
}

inline bool hasSurrogate(__m128i a, __m128i b)
{
    const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i sur = _mm_set1_epi16(static_cast<short>(0xD800));
    return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(_mm_and_si128(a, mask), sur),
                                          _mm_cmpeq_epi16(_mm_and_si128(b, mask), sur))) != 0;
}

// Stops before the first block holding a surrogate; returns units done.
std::size_t sbcsNarrowSse2(const IUChar* src, std::size_t n, char* dst, const std::uint8_t* table, char sub,
                           bool latin1)
{
    std::size_t i = 0;
    for (; n - i >= 16; i += 16) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
        unsigned int mask = sbcsBadUnits(a, b, latin1);
        if (mask != 0 && hasSurrogate(a, b))
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(a, b));
        for (; mask != 0; mask &= mask - 1) {
            unsigned int k = static_cast<unsigned int>(__builtin_ctz(mask));
            std::uint8_t byte = table[src[i + k]];
            dst[i + k] = byte != 0 ? static_cast<char>(byte) : sub;
        }
    }
    return i;
}
#endif

#if defined(ZV_HAVE_AVX2_PATH)
__attribute__((target("avx2"))) std::size_t sbcsWidenAvx2(const unsigned char* src, std::size_t n, IUChar* dst,
                                                           const std::uint16_t* table, bool latin1)
{
    const __m256i e0 = _mm256_set1_epi8(static_cast<char>(0xE0));
    const __m256i x80 = _mm256_set1_epi8(static_cast<char>(0x80));
    std::size_t i = 0;
    for (; n - i >= 32; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(v)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 16),
                            _mm256_cvtepu8_epi16(_mm256_extracti128_si256(v, 1)));
        unsigned int mask = static_cast<unsigned int>(
            _mm256_movemask_epi8(latin1 ? _mm256_cmpeq_epi8(_mm256_and_si256(v, e0), x80) : v));
        for (; mask != 0; mask &= mask - 1) {
            unsigned int k = static_cast<unsigned int>(__builtin_ctz(mask));
            dst[i + k] = table[src[i + k]];
        }
    }
    return i;
}

__attribute__((target("avx2"))) std::size_t sbcsNarrowAvx2(const IUChar* src, std::size_t n, char* dst,
                                                            const std::uint8_t* table, char sub, bool latin1)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i hiMask = _mm256_set1_epi16(static_cast<short>(latin1 ? 0xFF00 : 0xFF80));
    const __m256i c1Mask = _mm256_set1_epi16(static_cast<short>(0xFFE0));
    const __m256i c1 = _mm256_set1_epi16(0x0080);
    const __m256i surMask = _mm256_set1_epi16(static_cast<short>(0xF800));
    const __m256i sur = _mm256_set1_epi16(static_cast<short>(0xD800));
    std::size_t i = 0;
    for (; n - i >= 32; i += 32) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 16));
        __m256i okA = _mm256_cmpeq_epi16(_mm256_and_si256(a, hiMask), zero);
        __m256i okB = _mm256_cmpeq_epi16(_mm256_and_si256(b, hiMask), zero);
        if (latin1) {
            okA = _mm256_andnot_si256(_mm256_cmpeq_epi16(_mm256_and_si256(a, c1Mask), c1), okA);
            okB = _mm256_andnot_si256(_mm256_cmpeq_epi16(_mm256_and_si256(b, c1Mask), c1), okB);
        }
        __m256i ok = _mm256_permute4x64_epi64(_mm256_packs_epi16(okA, okB), 0xD8);
        unsigned int mask = ~static_cast<unsigned int>(_mm256_movemask_epi8(ok));
        if (mask != 0) {
            __m256i s = _mm256_or_si256(_mm256_cmpeq_epi16(_mm256_and_si256(a, surMask), sur),
                                        _mm256_cmpeq_epi16(_mm256_and_si256(b, surMask), sur));
            if (!_mm256_testz_si256(s, s))
                break;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
        for (; mask != 0; mask &= mask - 1) {
            unsigned int k = static_cast<unsigned int>(__builtin_ctz(mask));
            std::uint8_t byte = table[src[i + k]];
            dst[i + k] = byte != 0 ? static_cast<char>(byte) : sub;
        }
    }
    return i;
}
#endif

} // namespace

std::size_t ZvCodePage::sbcsFromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed,
                                        char* dst, std::size_t cap, bool flush) const
{
    const ZvCodePageTables& t = *m_pTables;
    const std::uint8_t* table = t.sbcsFrom.data();
    const char sub = t.subBytes[0];
    std::size_t i = 0, o = 0;
    for (;;) {
        if (t.asciiIdentity) {
            std::size_t limit = n - i < cap - o ? n - i : cap - o;
            std::size_t k = 0;
#if defined(ZV_HAVE_AVX2_PATH)
            if (limit >= 32 && cpuHasAvx2())
                k = sbcsNarrowAvx2(src + i, limit, dst + o, table, sub, t.latin1High);
#endif
#if defined(__SSE2__)
            k += sbcsNarrowSse2(src + i + k, limit - k, dst + o + k, table, sub, t.latin1High);
#endif
            i += k;
            o += k;
        }
        // A block with surrogates, or the tail, one unit at a time.
        std::size_t stop = (n - i >= 16 && cap - o >= 16) ? i + 16 : n;
        while (i < stop && o < cap) {
            IUChar c = src[i];
            std::uint8_t byte = table[c];
            if (byte != 0 || c == 0) {
                dst[o++] = static_cast<char>(byte);
                ++i;
                continue;
            }
            if (isHigh(c) && i + 1 == n && !flush) {
                consumed = i; // the pair may complete in the next call
                return o;
            }
            // A surrogate pair is one character: one substitute.
            i += (isHigh(c) && i + 1 < n && isLow(src[i + 1])) ? 2 : 1;
            dst[o++] = sub;
        }
        if (i >= n || o >= cap || stop == n)
            break;
    }
    consumed = i;
    return o;
}

std::size_t ZvCodePage::sbcsToUnicode(const unsigned char* src, std::size_t n, std::size_t& consumed,
                                      IUChar* dst, std::size_t cap) const
{
    const std::uint16_t* table = m_pTables->sbcsTo;
    std::size_t limit = n < cap ? n : cap;
    std::size_t i = 0;
    if (m_pTables->asciiIdentity) {
#if defined(ZV_HAVE_AVX2_PATH)
        if (limit >= 32 && cpuHasAvx2())
            i = sbcsWidenAvx2(src, limit, dst, table, m_pTables->latin1High);
#endif
#if defined(__SSE2__)
        i += sbcsWidenSse2(src + i, limit - i, dst + i, table, m_pTables->latin1High);
#endif
    }
    for (; i < limit; ++i)
        dst[i] = table[src[i]];
    consumed = i;
    return i;
}

// ---- multibyte pages ----

std::size_t ZvCodePage::mbcsFromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed,
                                        char* dst, std::size_t cap, bool flush) const
{
    const ZvCodePageTables& t = *m_pTables;
    const std::uint32_t* table = t.mbcsFrom.data();
    unsigned char* d = reinterpret_cast<unsigned char*>(dst);
    std::size_t i = 0, o = 0;
    while (i < n) {
        IUChar c = src[i];
        if (c < 0x80 && t.asciiIdentity) {
            std::size_t k = asciiNarrow(src + i, n - i, dst + o, cap - o, 32);
            if (k == 0)
                break;
            i += k;
            o += k;
            if (i == n || src[i] < 0x80)
                continue;
        }
        // Characters of one or two bytes while there is room for two bytes a
        // unit: no capacity test, two bytes stored each time (the second is
        // overwritten by what follows, or is the terminator's place in a
        // whole-text conversion, whose every later unit adds a byte).
        std::size_t batch = (cap - o) / 2 < n - i ? (cap - o) / 2 : n - i;
        const std::size_t batchEnd = i + batch;
        unsigned int singles = 0; // a long run of single bytes goes back to the vector path
        while (i < batchEnd) {
            std::uint32_t f = table[src[i]];
            std::uint32_t flen = f >> 24;
            singles = flen == 1 ? singles + 1 : 0;
            if (flen - 1 > 1 || singles > 2)
                break;
            d[o] = static_cast<unsigned char>(f);
            d[o + 1] = static_cast<unsigned char>(f >> 8);
            o += flen;
            ++i;
        }
        if (i == n)
            break;
        c = src[i];
        if (c < 0x80 && t.asciiIdentity)
            continue;
        std::uint32_t e = table[c];
        std::size_t used = 1;
        if ((c & 0xF800) == 0xD800) {
            e = 0;
            if (isHigh(c) && i + 1 == n && !flush)
                break; // the pair may complete in the next call
            if (isHigh(c) && i + 1 < n && isLow(src[i + 1])) {
                used = 2;
                if (t.gb18030) {
                    std::uint32_t linear = ((c - 0xD800u) << 10) + (src[i + 1] - 0xDC00u);
                    e = (0x90 + linear / 12600) | (0x30 + linear / 1260 % 10) << 8 |
                        (0x81 + linear / 10 % 126) << 16 | (0x30 + linear % 10) << 24;
                }
            }
        }
        unsigned int len = e >> 24;
        if (e == 0) {
            len = t.subLength;
            std::memcpy(&e, t.subBytes, sizeof e);
        } else if (len > 3) {
            len = 4; // GB18030 four bytes, stored whole
        }
        if (cap - o < len)
            break;
        d[o] = static_cast<unsigned char>(e);
        if (len > 1) {
            d[o + 1] = static_cast<unsigned char>(e >> 8);
            if (len > 2) {
                d[o + 2] = static_cast<unsigned char>(e >> 16);
                if (len > 3)
                    d[o + 3] = static_cast<unsigned char>(e >> 24);
            }
        }
        o += len;
        i += used;
    }
    consumed = i;
    return o;
}

std::size_t ZvCodePage::mbcsToUnicode(const unsigned char* src, std::size_t n, std::size_t& consumed,
                                      IUChar* dst, std::size_t cap, bool flush) const
{
    const ZvCodePageTables& t = *m_pTables;
    const std::uint32_t* nodes = t.toNodes.data();
    std::size_t i = 0, o = 0;
    while (i < n) {
        if (src[i] < 0x80 && t.asciiIdentity) {
            std::size_t k = asciiWiden(src + i, n - i, dst + o, cap - o, 16 * static_cast<std::size_t>(m_nMaxBytes));
            if (k == 0)
                break;
            i += k;
            o += k;
        }
        // Characters of one or two bytes of the BMP, the common case, while
        // two bytes are left; a long single-byte run goes back to the vector path.
        unsigned int singles = 0;
        while (n - i >= 2 && o < cap) {
            std::uint32_t first = nodes[src[i]];
            if (first < 0x10000) {
                if (++singles > 2 && src[i] < 0x80)
                    break;
                dst[o++] = static_cast<IUChar>(first);
                ++i;
                continue;
            }
            if (!(first & ZV_TO_CHILD))
                break;
            std::uint32_t second = nodes[(first & ~ZV_TO_TAGS) * 256u + src[i + 1]];
            if (second >= 0x10000)
                break;
            singles = 0;
            dst[o++] = static_cast<IUChar>(second);
            i += 2;
        }
        if (i == n || o == cap)
            break;
        if (src[i] < 0x80 && t.asciiIdentity)
            continue;
        std::uint32_t e = nodes[src[i]];
        std::size_t len = 1;
        std::uint32_t cp = e;
        if (e & ZV_TO_TAGS) {
            // Walk the trie; len counts the bytes of the sequence so far.
            bool incomplete = false;
            for (;;) {
                if (i + len == n) {
                    incomplete = true;
                    break;
                }
                std::uint32_t next = nodes[(e & ~ZV_TO_TAGS) * 256u + src[i + len]];
                if (next & ZV_TO_CHILD) {
                    e = next;
                    ++len;
                    continue;
                }
                if (next & ZV_TO_ILLEGAL) {
                    cp = kReplacement; // the trail byte starts anew
                    break;
                }
                if (next & ZV_TO_GB4) {
                    // b1 b2 read; b3 in 0x81..0xFE and b4 in 0x30..0x39 follow.
                    ++len;
                    if (i + len == n) {
                        incomplete = true;
                        break;
                    }
                    // A malformed four-byte sequence costs its first byte only.
                    unsigned char b3 = src[i + len];
                    if (b3 < 0x81 || b3 == 0xFF) {
                        cp = kReplacement;
                        len = 1;
                        break;
                    }
                    ++len;
                    if (i + len == n) {
                        incomplete = true;
                        break;
                    }
                    unsigned char b4 = src[i + len];
                    if (b4 < 0x30 || b4 > 0x39) {
                        cp = kReplacement;
                        len = 1;
                        break;
                    }
                    ++len;
                    std::uint32_t b1 = src[i], b2 = src[i + 1];
                    std::uint32_t linear = ((b1 - 0x81) * 10 + (b2 - 0x30)) * 1260 + (b3 - 0x81u) * 10 + (b4 - 0x30u);
                    const std::uint32_t suppStart = (0x90 - 0x81) * 12600;
                    if (linear < t.gb4.size())
                        cp = t.gb4[linear];
                    else if (linear >= suppStart && linear - suppStart <= 0xFFFFF)
                        cp = 0x10000 + (linear - suppStart);
                    else
                        cp = kReplacement;
                    break;
                }
                cp = next; // a character, or U+FFFD for an unassigned one
                ++len;
                break;
            }
            if (incomplete) {
                if (!flush)
                    break;
                cp = kReplacement; // cut off at the end of the source
                len = n - i;
            }
        }
        if (cp >= 0x10000) {
            if (cap - o < 2)
                break;
            dst[o++] = static_cast<IUChar>(0xD7C0 + (cp >> 10));
            dst[o++] = static_cast<IUChar>(0xDC00 | (cp & 0x3FF));
        } else {
            if (o == cap)
                break;
            dst[o++] = static_cast<IUChar>(cp);
        }
        i += len;
    }
    consumed = i;
    return o;
}

// ---- ISO-2022-JP ----

namespace {

const char kEscapes[4][3] = {{0x1B, '(', 'B'}, {0x1B, '(', 'J'}, {0x1B, '$', 'B'}, {0x1B, '(', 'I'}};

// The state an escape sequence selects, -1 for none, -2 when bytes is a
// proper prefix of one.
int escapeState(const unsigned char* s, std::size_t n)
{
    if (n < 2)
        return -2;
    if (s[1] != '(' && s[1] != '$')
        return -1;
    if (n < 3)
        return -2;
    if (s[1] == '(') {
        switch (s[2]) {
        case 'B': return ZV_JIS_ASCII;
        case 'J': return ZV_JIS_ROMAN;
        case 'I': return ZV_JIS_KATAKANA;
        default: return -1;
        }
    }
    return (s[2] == 'B' || s[2] == '@') ? ZV_JIS_X0208 : -1;
}

} // namespace

std::size_t ZvCodePage::jisFromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed,
                                       char* dst, std::size_t cap, int& state, bool flush) const
{
    const ZvCodePageTables& t = *m_pTables;
    if (state < ZV_JIS_ASCII || state > ZV_JIS_KATAKANA)
        state = ZV_JIS_ASCII;
    std::size_t i = 0, o = 0;
    while (i < n) {
        IUChar c = src[i];
        std::size_t used = 1;
        if (isHigh(c) && i + 1 == n && !flush)
            break;
        if (isHigh(c) && i + 1 < n && isLow(src[i + 1]))
            used = 2; // no supplementary character maps
        std::uint32_t e = (used == 1 && !isHigh(c) && !isLow(c)) ? fromEntry(t, c) : 0;
        int set;
        unsigned int len;
        if (c == 0 && used == 1) {
            set = ZV_JIS_ASCII;
            len = 1;
        } else if (e == 0) {
            set = ZV_JIS_ASCII;
            e = static_cast<unsigned char>(t.subBytes[0]);
            len = 1;
        } else {
            set = static_cast<int>(e >> 24) - 1;
            e &= 0xFFFF;
            len = set == ZV_JIS_X0208 ? 2 : 1;
        }
        // JIS X 0201 Roman differs from ASCII only at 0x5C and 0x7E: stay in it.
        if (set == ZV_JIS_ASCII && state == ZV_JIS_ROMAN && e != 0x5C && e != 0x7E && e != 0x1B &&
            e != 0x0E && e != 0x0F)
            set = ZV_JIS_ROMAN;
        // Keep room to return to ASCII at the end when the source ends here.
        std::size_t need = len + (set != state ? 3 : 0) + (flush && set != ZV_JIS_ASCII ? 3 : 0);
        if (cap - o < need)
            break;
        if (set != state) {
            std::memcpy(dst + o, kEscapes[set], 3);
            o += 3;
            state = set;
        }
        for (unsigned int k = 0; k < len; ++k, e >>= 8)
            dst[o++] = static_cast<char>(e);
        i += used;
    }
    if (flush && state != ZV_JIS_ASCII && cap - o >= 3) {
        std::memcpy(dst + o, kEscapes[ZV_JIS_ASCII], 3);
        o += 3;
        state = ZV_JIS_ASCII;
    }
    consumed = i;
    return o;
}

std::size_t ZvCodePage::jisToUnicode(const unsigned char* src, std::size_t n, std::size_t& consumed,
                                     IUChar* dst, std::size_t cap, int& state, bool flush) const
{
    const ZvCodePageTables& t = *m_pTables;
    if (state < ZV_JIS_ASCII || state > ZV_JIS_KATAKANA)
        state = ZV_JIS_ASCII;
    std::size_t i = 0, o = 0;
    while (i < n) {
        unsigned char b = src[i];
        std::size_t len = 1;
        IUChar u;
        if (b == 0x1B) {
            int next = escapeState(src + i, n - i);
            if (next >= 0) {
                state = next;
                i += 3;
                continue;
            }
            if (next == -2 && !flush)
                break; // the escape may complete in the next call
            u = kReplacement;
            if (next == -2)
                len = n - i;
        } else if (b >= 0x80 || b == 0x0E || b == 0x0F) {
            u = kReplacement;
        } else if (b < 0x21 || b == 0x7F) {
            u = b; // controls and space in every set
        } else if (state == ZV_JIS_X0208) {
            if (i + 1 == n) {
                if (!flush)
                    break;
                u = kReplacement;
            } else if (src[i + 1] < 0x21 || src[i + 1] > 0x7E) {
                u = kReplacement; // the second byte starts anew
            } else {
                u = t.jis0208[static_cast<std::size_t>((b - 0x21) * 94 + (src[i + 1] - 0x21))];
                len = 2;
            }
        } else if (state == ZV_JIS_ROMAN) {
            u = t.jisRoman[b];
        } else if (state == ZV_JIS_KATAKANA) {
            u = b <= 0x5F ? static_cast<IUChar>(0xFF61 + (b - 0x21)) : kReplacement;
        } else {
            u = b;
        }
        if (o == cap)
            break;
        dst[o++] = u;
        i += len;
    }
    consumed = i;
    return o;
}
