// zvcodepage_sbcs.cpp - the coder of the single-byte pages.
#include <cstring>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvcodepage_simd.h"
#include "ded18a/zvcodepage_tables.h"

using namespace zvcp;

// ---- single-byte pages ----
//
// One byte is one unit here (a surrogate pair aside), so blocks convert in
// vector registers at once and the few lanes the plain widening or
// narrowing gets wrong are then looked up. On Latin-1-like pages (bytes
// 0xA0..0xFF are U+00A0..U+00FF) only 0x80..0x9F need a look-up.

namespace {

#if defined(__SSE2__)
// Widens whole blocks of 16 bytes and returns how many bytes were done; the caller finishes the
// rest. Both src and dst must have room for n. It relies on bytes below 0x80 decoding as
// themselves, since those are never looked up.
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
        // Bit k is set when byte k needs the table. Masking with 0xE0 leaves 0x80 just for
        // 0x80..0x9F: 0x93 is flagged, 0xE9 is not and stays U+00E9. On other pages the top bit of
        // each byte is the answer already.
        unsigned int mask = static_cast<unsigned int>(
            _mm_movemask_epi8(latin1 ? _mm_cmpeq_epi8(_mm_and_si128(v, e0), x80) : v));
        // Clearing the lowest set bit each round visits the flagged lanes only.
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
    // A unit is right when it is below U+0080 or, on a Latin-1-like page, below U+0100 and outside
    // U+0080..U+009F.
    const __m128i zero = _mm_setzero_si128();
    __m128i okA, okB;
    if (latin1) {
        const __m128i hiMask = _mm_set1_epi16(static_cast<short>(0xFF00));
        const __m128i c1Mask = _mm_set1_epi16(static_cast<short>(0xFFE0));
        const __m128i c1 = _mm_set1_epi16(0x0080);
        // andnot inverts its first operand, so this reads: high byte zero and not in the C1 range.
        okA = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(a, c1Mask), c1),
                               _mm_cmpeq_epi16(_mm_and_si128(a, hiMask), zero));
        okB = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(b, c1Mask), c1),
                               _mm_cmpeq_epi16(_mm_and_si128(b, hiMask), zero));
    } else {
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        okA = _mm_cmpeq_epi16(_mm_and_si128(a, high), zero);
        okB = _mm_cmpeq_epi16(_mm_and_si128(b, high), zero);
    }
    // The signed pack matters: a lane of all ones is -1 and stays 0xFF, where an unsigned pack
    // would clamp it to 0. Inverting then leaves a bit for each wrong unit, and the mask drops the
    // bits above the 16 lanes.
    return static_cast<unsigned int>(~_mm_movemask_epi8(_mm_packs_epi16(okA, okB))) & 0xFFFF;
}

inline bool hasSurrogate(__m128i a, __m128i b)
{
    // The top five bits are the same, 0xD800, for all of U+D800..U+DFFF, high and low surrogates
    // alike.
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
        // A surrogate is always flagged in mask, so clean blocks skip the second test. Stopping
        // before the store leaves the pair to the unit loop, which writes one substitute for it
        // where the lanes here would write two.
        if (mask != 0 && hasSurrogate(a, b))
            break;
        // Flagged lanes get a meaningless saturated byte here, which the loop below overwrites.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(a, b));
        for (; mask != 0; mask &= mask - 1) {
            unsigned int k = static_cast<unsigned int>(__builtin_ctz(mask));
            // A 0 from the table can only mean unmapped here, because U+0000 is never a flagged
            // lane.
            std::uint8_t byte = table[src[i + k]];
            dst[i + k] = byte != 0 ? static_cast<char>(byte) : sub;
        }
    }
    return i;
}
#endif

#if defined(ZV_HAVE_AVX2_PATH)
// The same method as sbcsWidenSse2 with 32 bytes a block; a remainder under 32 bytes is left to
// the caller. Call it only after cpuHasAvx2 has said yes.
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

// Aligned to a cache line: where the linker happened to put it, its loop ran
// a third slower (measured 1.40 against 1.87 µs for 64 KiB).
__attribute__((target("avx2"), aligned(64))) std::size_t sbcsNarrowAvx2(const IUChar* src, std::size_t n, char* dst,
                                                            const std::uint8_t* table, char sub, bool latin1)
{
    const __m256i zero = _mm256_setzero_si256();
    // The bits that must be zero for plain narrowing: above U+00FF on Latin-1-like pages, above
    // U+007F elsewhere.
    const __m256i hiMask = _mm256_set1_epi16(static_cast<short>(latin1 ? 0xFF00 : 0xFF80));
    const __m256i c1Mask = _mm256_set1_epi16(static_cast<short>(0xFFE0));
    const __m256i c1 = _mm256_set1_epi16(0x0080);
    const __m256i surMask = _mm256_set1_epi16(static_cast<short>(0xF800));
    const __m256i sur = _mm256_set1_epi16(static_cast<short>(0xD800));
    const __m256i e0 = _mm256_set1_epi8(static_cast<char>(0xE0));
    const __m256i x80 = _mm256_set1_epi8(static_cast<char>(0x80));
    std::size_t i = 0;
    for (; n - i >= 32; i += 32) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 16));
        // The common block: every unit below U+0080 (on Latin-1-like pages
        // below U+0100), where narrowing is exact but for the C1 bytes of a
        // Latin-1-like page, found in the narrowed bytes. One test decides.
        if (_mm256_testz_si256(_mm256_or_si256(a, b), hiMask)) {
            // The 256-bit pack works within each 128-bit half and yields quarters in the order a0
            // b0 a1 b1; 0xD8 picks quarters 0, 2, 1, 3 to restore source order.
            const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), bytes);
            if (latin1) {
                // This c1 is a bit mask of the narrowed bytes 0x80..0x9F and hides the vector of
                // the same name. No surrogate test is needed, as every unit of the block is below
                // U+0100.
                unsigned int c1 = static_cast<unsigned int>(
                    _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(bytes, e0), x80)));
                for (; c1 != 0; c1 &= c1 - 1) {
                    unsigned int k = static_cast<unsigned int>(__builtin_ctz(c1));
                    std::uint8_t byte = table[src[i + k]];
                    dst[i + k] = byte != 0 ? static_cast<char>(byte) : sub;
                }
            }
            continue;
        }
        __m256i okA = _mm256_cmpeq_epi16(_mm256_and_si256(a, hiMask), zero);
        __m256i okB = _mm256_cmpeq_epi16(_mm256_and_si256(b, hiMask), zero);
        if (latin1) {
            okA = _mm256_andnot_si256(_mm256_cmpeq_epi16(_mm256_and_si256(a, c1Mask), c1), okA);
            okB = _mm256_andnot_si256(_mm256_cmpeq_epi16(_mm256_and_si256(b, c1Mask), c1), okB);
        }
        __m256i ok = _mm256_permute4x64_epi64(_mm256_packs_epi16(okA, okB), 0xD8);
        // The 32 lanes fill the whole word, so the inverted mask needs no trimming.
        unsigned int mask = ~static_cast<unsigned int>(_mm256_movemask_epi8(ok));
        if (mask != 0) {
            __m256i s = _mm256_or_si256(_mm256_cmpeq_epi16(_mm256_and_si256(a, surMask), sur),
                                        _mm256_cmpeq_epi16(_mm256_and_si256(b, surMask), sur));
            // Leaves the block unwritten, as in the SSE2 version, so that surrogate pairs are seen
            // whole.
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

// Alternates between the vector loops and a unit loop: the vector loops run until a block with a
// surrogate or a short remainder, the unit loop gets past that, and the vector loops resume.
// Returns the bytes written; consumed can be larger, since a surrogate pair takes two units for
// one byte.
std::size_t ZvCodePage::sbcsFromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed,
                                        char* dst, std::size_t cap, bool flush) const
{
    const ZvCodePageData& t = *m_pTables;
    const std::uint8_t* table = t.sbcsFrom.data();
    const char sub = t.subBytes[0];
    std::size_t i = 0, o = 0;
    for (;;) {
        // The vector loops copy units below U+0080 unchanged, which is right only if the page maps
        // ASCII to itself.
        if (t.asciiIdentity) {
            // Each unit gives one byte in the vector loops, so the smaller of the two remainders
            // bounds both reading and writing.
            std::size_t limit = n - i < cap - o ? n - i : cap - o;
            std::size_t k = 0;
#if defined(ZV_HAVE_AVX2_PATH)
            if (limit >= 32 && cpuHasAvx2())
                k = sbcsNarrowAvx2(src + i, limit, dst + o, table, sub, t.latin1High);
#endif
#if defined(__SSE2__)
            // Carries on from where AVX2 stopped: it takes a 16-unit block from the remainder, or
            // the first half of a 32-unit block whose surrogate lies in the second half.
            k += sbcsNarrowSse2(src + i + k, limit - k, dst + o + k, table, sub, t.latin1High);
#endif
            i += k;
            o += k;
        }
        // A block with surrogates, or the tail, one unit at a time.
        std::size_t stop = (n - i >= 16 && cap - o >= 16) ? i + 16 : n;
        // A pair that straddles stop carries i one past it, which is harmless: the next round
        // starts from i.
        while (i < stop && o < cap) {
            IUChar c = src[i];
            std::uint8_t byte = table[c];
            // 0 marks an unmapped unit, except for U+0000, whose byte really is 0.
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
        // With stop equal to n the unit loop was the tail and has run to the end of the source or
        // of dst; otherwise the next block tries the vector loops again.
        if (i >= n || o >= cap || stop == n)
            break;
    }
    consumed = i;
    return o;
}

// Needs neither state nor flush, because every byte is a whole character of one unit; consumed and
// the result are therefore equal.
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
        // Takes what AVX2 left, or everything when the AVX2 path was not used.
        i += sbcsWidenSse2(src + i, limit - i, dst + i, table, m_pTables->latin1High);
#endif
    }
    // Does the last few bytes, and the whole text on pages where ASCII is not the identity or
    // without SSE2.
    for (; i < limit; ++i)
        dst[i] = table[src[i]];
    consumed = i;
    return i;
}
