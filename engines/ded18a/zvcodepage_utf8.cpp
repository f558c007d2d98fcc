// zvcodepage_utf8.cpp - the UTF-8 coder: ASCII runs and runs of three-byte
// characters in vector registers, everything else through the library's
// codec (strict decoding: each maximal invalid subsequence one U+FFFD).
#include <cstring>

#include "ded18a/zvcodepage_simd.h"
#include "ded18a/zvcodepage_tables.h"
#include "zdzutf.h"

using namespace zvcp;

#if defined(ZV_HAVE_AVX2_PATH)
namespace {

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
} // namespace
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
        // capacity test; ASCII, even one unit, goes back to the vector path
        // (measured faster than copying short runs here).
        std::size_t batch = (cap - o) / 3 < n - i ? (cap - o) / 3 : n - i;
        const std::size_t batchEnd = i + batch;
        while (i < batchEnd) {
            std::uint32_t u = src[i];
#if defined(ZV_HAVE_AVX2_PATH)
            if (u >= 0x800 && batchEnd - i >= 8 && ssse3) {
                std::size_t k = utf8ThreeByteBlocks(src + i, batchEnd - i, d + o, (batchEnd - i) * 3);
                i += k;
                o += k * 3;
                if (k != 0)
                    continue;
            }
#endif
            if (u < 0x80 || (u & 0xF800) == 0xD800)
                break; // ASCII goes back to the vector path, surrogates to the pair test
            o += zdz::utf::encodeUtf8(u, d + o);
            ++i;
        }
        if (i == n)
            break;
        if (src[i] < 0x80)
            continue;
        char32_t cp;
        std::size_t units = zdz::utf::decodeUtf16(src + i, n - i, cp);
        if (cp == zdz::utf::kIllFormed) {
            if (isHigh(src[i]) && i + 1 == n && !flush)
                break; // the pair may complete in the next call
            cp = zdz::utf::kReplacement; // a lone surrogate
        }
        if (cap - o < zdz::utf::utf8Length(cp))
            break;
        o += zdz::utf::encodeUtf8(cp, d + o);
        i += units;
    }
    consumed = i;
    return o;
}

#if defined(ZV_HAVE_AVX2_PATH)
namespace {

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

} // namespace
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
        // Whole BMP characters of two and three bytes while the source has
        // three more bytes and the destination room: the common case inline
        // (measured faster than the codec's general step); ASCII goes back
        // to the vector path, anything else to the codec below.
        {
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
                    if (k != 0)
                        continue;
                }
#endif
                if (b0 < 0x80)
                    break; // ASCII goes back to the vector path, even for one byte: measured faster
                unsigned char t1 = s[i + 1];
                if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2 && (t1 & 0xC0) == 0x80) {
                    dst[o++] = static_cast<IUChar>((b0 & 0x1Fu) << 6 | (t1 & 0x3Fu));
                    i += 2;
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
            }
            if (i == n)
                break;
            b = s[i];
            if (b < 0x80)
                continue;
        }
        char32_t c;
        std::size_t len = zdz::utf::decodeUtf8(s + i, n - i, c);
        if (c == zdz::utf::kIllFormed) {
            // A valid beginning cut off by the end of the source.
            if (!flush && i + len == n && b >= 0xC2 && b <= 0xF4)
                break; // the character may complete in the next call
            c = zdz::utf::kReplacement;
        }
        if (cap - o < (c >= 0x10000 ? 2u : 1u))
            break;
        o += zdz::utf::encodeUtf16(c, dst + o);
        i += len;
    }
    consumed = i;
    return o;
}

