// zvustring_locale.cpp - the engine string's operations that depend on a
// locale: multibyte assignment and case mapping.
//
// Multibyte text is read in the locale's code page (UTF-8 without a
// locale); invalid bytes become U+FFFD. Case mapping follows the locale's
// language: the root rules map ASCII by vector and the rest of the BMP by
// table ("ß" -> "SS"), surrogates and the final sigma in their context;
// Turkish and Azeri likewise but for their dotted and dotless i; the other
// languages with rules of their own (Lithuanian dots, Greek accents,
// Armenian ligatures) go through the full mapping in that language
// (zvuchar.h).
#include <zededoze/zvustring.h>

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ded18a/zvcodepage.h"
#include "ded18a/zvcodepage_simd.h"
#include "ded18a/zvlocale.h"
#include "ded18a/zvuchar.h"
#include "sdkassert.h"

int ZvUString::assignMBCS(const char* text, const ZvLocale* locale)
{
    if (!text) {
        makeEmpty();
        return 0;
    }
    const ZvCodePage* page = locale != nullptr ? &locale->getCodePage() : ZvCodePage::get(65001);
    std::size_t bytes = std::strlen(text);
    if (bytes >= 0x7FFFFFFEu || page == nullptr) {
        ZDZ_ASSERT(bytes < 0x7FFFFFFEu && page != nullptr);
        return -1;
    }
    // No code page needs more UTF-16 units than it has bytes.
    ZvUString result;
    if (!result.reserve(static_cast<unsigned int>(bytes)))
        return -1;
    std::size_t consumed = 0;
    int state = page->initialState();
    std::size_t length = page->toUnicode(text, bytes, consumed, result.m_pBuffer, result.m_nCapacity, state, true);
    ZDZ_ASSERT(consumed == bytes);
    result.m_nLength = static_cast<unsigned int>(length);
    result.m_pBuffer[length] = 0;
    swap(result);

    // Invalid bytes show as U+FFFD; on a page that has U+FFFD itself, the
    // text was clean when it converts back to the same bytes.
    bool replaced = false;
    for (unsigned int i = 0; i < m_nLength && !replaced; ++i)
        replaced = m_pBuffer[i] == 0xFFFD;
    if (!replaced)
        return 0;
    if (!page->canEncode(0xFFFD))
        return 1;
    const std::size_t size = static_cast<std::size_t>(m_nLength) * page->maxBytesPerChar() + page->shiftSize() + 1;
    char* back = new (std::nothrow) char[size];
    ZDZ_ASSERT(back != nullptr);
    if (back == nullptr)
        return 1; // the text is kept; whether it was clean is not known
    std::size_t used = 0;
    state = page->initialState();
    std::size_t n = page->fromUnicode(m_pBuffer, m_nLength, used, back, size, state, true);
    const bool clean = n == bytes && std::memcmp(back, text, bytes) == 0;
    delete[] back;
    return clean ? 0 : 1;
}

namespace {

// In the root rules every BMP unit is mapped by the compiled-in two-stage
// table (zvuchar_data.h), also when the mapping is longer than the unit
// ("ß" -> "SS"); ASCII by vector. The units of length 0 in the
// table (surrogates, the capital sigma in lower case) are mapped in their
// context: the text after them is read from the source, the text before them
// from the source or from its mapping so far, which reads the same.

#if defined(__SSE2__)
// All eight units are ASCII.
inline bool asciiBlock(__m128i x)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(x, _mm_set1_epi16(short(0xFF80))),
                                             _mm_setzero_si128())) == 0xFFFF;
}

// Case-maps eight ASCII units.
inline __m128i mapAsciiBlock(__m128i x, bool upper)
{
    const short from = upper ? short(u'a') : short(u'A');
    __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(x, _mm_set1_epi16(short(from - 1))),
                                   _mm_cmplt_epi16(x, _mm_set1_epi16(short(from + 26))));
    return _mm_xor_si128(x, _mm_and_si128(letter, _mm_set1_epi16(0x20)));
}
#endif

// The source text of a block mapped aside, for the context of its units:
// the block starts at text[at], and text[0, n) is the whole source.
struct ZvBlockContext {
    const IUChar* text;
    unsigned int n;
    unsigned int at;
};

// How a block is mapped: plain; with a capital sigma mapped in its context
// from the intact source; in the Turkish and Azeri rules, whose own units
// (among them I in lower case and i in upper case, taken as lanes beyond
// ASCII) are mapped in their context from the intact source.
enum { ZV_BLOCK_PLAIN = 0, ZV_BLOCK_SIGMA = 1, ZV_BLOCK_TURKISH = 2 };

inline bool turkishOwnUnit(IUChar u, bool upper)
{
    return upper ? u == 0x69 : (u == 0x49 || u == 0x130 || u == 0x307);
}

// Maps the unit of the block at lane k (as it was) in its context when that
// gives one unit: a capital sigma in lower case, and the language's own
// units in the Turkish rules (i to dotted capital I in upper case at once).
// False when the unit is to be mapped on its own.
template <int kMode>
#if defined(__GNUC__)
__attribute__((noinline))
#endif
bool mapLaneInContext(IUChar* block, unsigned int k, const ZvBlockContext* context, bool upper)
{
    const IUChar u = block[k];
    const unsigned int at = context->at + k;
    IUChar out[4];
    std::int32_t consumed = 0;
    unsigned int length = 0;
    if ((kMode & ZV_BLOCK_TURKISH) && turkishOwnUnit(u, upper))
        length = zvuchar::mapTurkishInContext(upper, context->text, static_cast<std::int32_t>(at), context->text + at,
                                              static_cast<std::int32_t>(context->n - at), out, &consumed);
    else if ((kMode & ZV_BLOCK_SIGMA) && !upper && u == 0x3A3)
        length = zvuchar::mapInContext(false, context->text, static_cast<std::int32_t>(at), context->text + at,
                                       static_cast<std::int32_t>(context->n - at), out, &consumed);
    if (length != 1 || consumed != 1)
        return false;
    block[k] = out[0];
    return true;
}

// Maps the units beyond ASCII of a block by table: lanes marks them (bit 2k
// for unit k, as a byte mask of 16-bit lanes gives), block holds the block
// with its ASCII already mapped and the others as they were. Returns the
// first unit that does not map to one unit, or `units` when there is none;
// the units before it are mapped in block. With the source at hand
// (context, modes other than plain), a capital sigma and the Turkish
// letters are mapped too where they map to one unit.
template <int kMode>
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
inline unsigned int mapBlockByTable(IUChar* block, unsigned int units, std::uint32_t lanes, bool upper,
                                    const ZvBlockContext* context)
{
    std::uint32_t rest = lanes & (lanes - 1);
    rest &= rest - 1;
    rest &= rest - 1;
    rest &= rest - 1;
    rest &= rest - 1;
    if (rest == 0) {
        // Up to five: one by one.
        for (; lanes != 0; lanes &= lanes - 1) {
            const unsigned int k = static_cast<unsigned>(__builtin_ctz(lanes)) / 2;
            if ((kMode & ZV_BLOCK_TURKISH) && turkishOwnUnit(block[k], upper)) {
                if (upper)
                    block[k] = 0x130;
                else if (!mapLaneInContext<kMode>(block, k, context, upper))
                    return k;
                continue;
            }
            const std::uint32_t e = zvuchar::bmpCaseEntry(upper, block[k]);
            const unsigned len = zvuchar::bmpCaseLength(e);
            if (len == 1)
                block[k] = static_cast<IUChar>(block[k] + e);
            else if (kMode == ZV_BLOCK_PLAIN || len != 0 || !mapLaneInContext<kMode>(block, k, context, upper))
                return k;
        }
        return units;
    }
    // More: every unit by table (ASCII too), without a branch.
    std::uint32_t others = 0;
    IUChar mapped[16];
    for (unsigned int k = 0; k < units; ++k) {
        const std::uint32_t e = zvuchar::bmpCaseEntry(upper, block[k]);
        mapped[k] = static_cast<IUChar>(block[k] + e);
        const bool own = (kMode & ZV_BLOCK_TURKISH) && turkishOwnUnit(block[k], upper);
        others |= std::uint32_t(zvuchar::bmpCaseLength(e) != 1 || own) << k;
    }
    unsigned int stop = units;
    for (; others != 0; others &= others - 1) {
        const unsigned int k = static_cast<unsigned int>(__builtin_ctz(others));
        mapped[k] = block[k];
        if (kMode == ZV_BLOCK_PLAIN || !mapLaneInContext<kMode>(mapped, k, context, upper)) {
            stop = k;
            break;
        }
    }
    for (unsigned int k = 0; k < stop; ++k)
        block[k] = mapped[k];
    return stop;
}

#if defined(ZV_HAVE_AVX2_PATH)
__attribute__((target("avx2"))) unsigned int asciiRunAvx2(const IUChar* p, unsigned int n)
{
    const __m256i high = _mm256_set1_epi16(short(0xFF80));
    unsigned int i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m256i* q = reinterpret_cast<const __m256i*>(p + i);
        const __m256i x = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(q), _mm256_loadu_si256(q + 1)),
                                          _mm256_or_si256(_mm256_loadu_si256(q + 2), _mm256_loadu_si256(q + 3)));
        if (!_mm256_testz_si256(x, high))
            break;
    }
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)),
                                          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 16)));
        if (!_mm256_testz_si256(x, high))
            break;
    }
    for (; i + 16 <= n; i += 16)
        if (!_mm256_testz_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), high))
            break;
    return i;
}

// The lower-case deltas (see zvBmpLowerDelta) of the ASCII lanes of the
// block x: 0x20 for the capital letters, else 0.
__attribute__((target("avx2"), always_inline)) inline __m256i asciiLowerDeltas(__m256i x)
{
    const __m256i upperAscii = _mm256_and_si256(_mm256_cmpgt_epi16(x, _mm256_set1_epi16(u'A' - 1)),
                                                _mm256_cmpgt_epi16(_mm256_set1_epi16(u'Z' + 1), x));
    return _mm256_and_si256(upperAscii, _mm256_set1_epi16(0x20));
}

// The lower-case deltas of the 16 units x of a block: ASCII lanes as above,
// the others gather 32 bits at their unit's entry and keep the low 16 (a
// half of ASCII gathers none).
__attribute__((target("avx2"), always_inline)) inline __m256i gatherLowerDeltas(__m256i x)
{
    const __m256i asciiDelta = asciiLowerDeltas(x);
    const __m256i beyond = _mm256_xor_si256(
        _mm256_cmpeq_epi16(_mm256_and_si256(x, _mm256_set1_epi16(short(0xFF80))), _mm256_setzero_si256()),
        _mm256_set1_epi16(-1));
    const int* table = reinterpret_cast<const int*>(zvBmpLowerDelta);
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    __m256i d0 = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(asciiDelta));
    __m256i d1 = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(asciiDelta, 1));
    const __m128i beyond0 = _mm256_castsi256_si128(beyond);
    const __m128i beyond1 = _mm256_extracti128_si256(beyond, 1);
    if (!_mm_testz_si128(beyond0, beyond0))
        d0 = _mm256_and_si256(_mm256_mask_i32gather_epi32(d0, table, _mm256_cvtepu16_epi32(_mm256_castsi256_si128(x)),
                                                          _mm256_cvtepi16_epi32(beyond0), 2),
                              low);
    if (!_mm_testz_si128(beyond1, beyond1))
        d1 = _mm256_and_si256(
            _mm256_mask_i32gather_epi32(d1, table, _mm256_cvtepu16_epi32(_mm256_extracti128_si256(x, 1)),
                                        _mm256_cvtepi16_epi32(beyond1), 2),
            low);
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(d0, d1), 0xD8);
}

// Lower-cases the block of 16 units at src (x) to dest by their deltas d.
// Returns the first unit that does not map to one unit on its own (nor, with
// the source at hand, in its context), or 16; the units before it are
// written.
template <int kMode>
__attribute__((target("avx2"), always_inline)) inline unsigned int lowerBlockByDeltas(IUChar* dest, const IUChar* src,
                                                                                     __m256i x, __m256i d,
                                                                                     const ZvBlockContext* context)
{
    const __m256i mapped = _mm256_add_epi16(x, d);
    __m256i others = _mm256_cmpeq_epi16(d, _mm256_set1_epi16(short(ZV_BMP_NOT_ONE_UNIT)));
    if (kMode & ZV_BLOCK_TURKISH)
        others = _mm256_or_si256(others, _mm256_or_si256(_mm256_cmpeq_epi16(x, _mm256_set1_epi16(short(u'I'))),
                                                         _mm256_or_si256(_mm256_cmpeq_epi16(x, _mm256_set1_epi16(0x130)),
                                                                         _mm256_cmpeq_epi16(x, _mm256_set1_epi16(0x307)))));
    if (_mm256_testz_si256(others, others)) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), mapped);
        return 16;
    }
    IUChar block[16];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(block), mapped);
    unsigned int stop = 16;
    for (std::uint32_t lanes = static_cast<std::uint32_t>(_mm256_movemask_epi8(others)) & 0x55555555u; lanes != 0;
         lanes &= lanes - 1) {
        const unsigned int k = static_cast<unsigned>(__builtin_ctz(lanes)) / 2;
        block[k] = src[k];
        if (kMode == ZV_BLOCK_PLAIN || !mapLaneInContext<kMode>(block, k, context, false)) {
            stop = k;
            break;
        }
    }
    std::memcpy(dest, block, stop * sizeof(IUChar));
    return stop;
}

template <int kMode>
__attribute__((target("avx2"))) unsigned int mapOneToOneAvx2(IUChar* dest, const IUChar* src, unsigned int n,
                                                             bool upper, const ZvBlockContext* source)
{
    ZvBlockContext context = kMode != ZV_BLOCK_PLAIN ? *source : ZvBlockContext();
    const short from = upper ? short(u'a') : short(u'A');
    const __m256i high = _mm256_set1_epi16(short(0xFF80));
    const __m256i below = _mm256_set1_epi16(short(from - 1));
    const __m256i beyond = _mm256_set1_epi16(short(from + 26));
    const __m256i bit = _mm256_set1_epi16(0x20);
    const __m256i own = _mm256_set1_epi16(short(upper ? u'i' : u'I')); // Turkish
    unsigned int i = 0;
    // Runs of ASCII 32 units at a time.
    for (; i + 32 <= n; i += 32) {
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 16));
        if (!_mm256_testz_si256(_mm256_or_si256(x0, x1), high))
            break;
        if (kMode & ZV_BLOCK_TURKISH) {
            const __m256i mine = _mm256_or_si256(_mm256_cmpeq_epi16(x0, own), _mm256_cmpeq_epi16(x1, own));
            if (!_mm256_testz_si256(mine, mine))
                break;
        }
        const __m256i l0 = _mm256_and_si256(_mm256_cmpgt_epi16(x0, below), _mm256_cmpgt_epi16(beyond, x0));
        const __m256i l1 = _mm256_and_si256(_mm256_cmpgt_epi16(x1, below), _mm256_cmpgt_epi16(beyond, x1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_xor_si256(x0, _mm256_and_si256(l0, bit)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i + 16), _mm256_xor_si256(x1, _mm256_and_si256(l1, bit)));
    }
    for (; i + 16 <= n; i += 16) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i special = _mm256_cmpeq_epi16(_mm256_and_si256(x, high), _mm256_setzero_si256());
        special = _mm256_xor_si256(special, _mm256_set1_epi16(-1)); // beyond ASCII
        if (kMode & ZV_BLOCK_TURKISH)
            special = _mm256_or_si256(special, _mm256_cmpeq_epi16(x, own));
        const __m256i letter = _mm256_andnot_si256(
            special, _mm256_and_si256(_mm256_cmpgt_epi16(x, below), _mm256_cmpgt_epi16(beyond, x)));
        const __m256i ascii = _mm256_xor_si256(x, _mm256_and_si256(letter, bit));
        if (_mm256_testz_si256(special, special)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), ascii);
            continue;
        }
        IUChar block[16];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(block), ascii);
        const std::uint32_t lanes = static_cast<std::uint32_t>(_mm256_movemask_epi8(special)) & 0x55555555u;
        if (kMode != ZV_BLOCK_PLAIN)
            context.at = source->at + i;
        const unsigned int stop = mapBlockByTable<kMode>(block, 16, lanes, upper, &context);
        std::memcpy(dest + i, block, stop * sizeof(IUChar));
        if (stop != 16)
            return i + stop;
    }
    return i;
}

// The lower-case ASCII run at the start of src[0, n) (without the Turkish
// capital I in those rules), 32 units at a time, to dest; returns its length.
template <int kMode>
__attribute__((target("avx2"), noinline)) unsigned int lowerAsciiRunAvx2(IUChar* dest, const IUChar* src,
                                                                         unsigned int n)
{
    const __m256i high = _mm256_set1_epi16(short(0xFF80));
    const __m256i own = _mm256_set1_epi16(short(u'I'));
    const __m256i below = _mm256_set1_epi16(short(u'A' - 1));
    const __m256i beyond = _mm256_set1_epi16(short(u'Z' + 1));
    const __m256i bit = _mm256_set1_epi16(0x20);
    unsigned int i = 0;
    // Runs of ASCII 32 units at a time.
    for (; i + 32 <= n; i += 32) {
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 16));
        if (!_mm256_testz_si256(_mm256_or_si256(x0, x1), high))
            break;
        if (kMode & ZV_BLOCK_TURKISH) {
            const __m256i mine = _mm256_or_si256(_mm256_cmpeq_epi16(x0, own), _mm256_cmpeq_epi16(x1, own));
            if (!_mm256_testz_si256(mine, mine))
                break;
        }
        const __m256i l0 = _mm256_and_si256(_mm256_cmpgt_epi16(x0, below), _mm256_cmpgt_epi16(beyond, x0));
        const __m256i l1 = _mm256_and_si256(_mm256_cmpgt_epi16(x1, below), _mm256_cmpgt_epi16(beyond, x1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_xor_si256(x0, _mm256_and_si256(l0, bit)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i + 16), _mm256_xor_si256(x1, _mm256_and_si256(l1, bit)));
    }
    return i;
}

#define ZV_AVX512_TARGET "avx2,avx512f,avx512bw,avx512vl"

// The lower-case deltas of a block whose units beyond ASCII lie within
// kLowerRows rows of 64 units (one script, as a rule): looked up in the rows
// of the table they take, by word permutes; by gathers in other blocks.
const unsigned int kLowerRows = 4;
__attribute__((target(ZV_AVX512_TARGET), always_inline)) inline __m256i lowerDeltasAvx512(const IUChar* src, __m256i x)
{
    const __mmask16 beyond = _mm256_cmpgt_epu16_mask(x, _mm256_set1_epi16(0x7F));
    const __m256i far = _mm256_mask_blend_epi16(beyond, _mm256_set1_epi16(-1), x);
    const __m256i near = _mm256_maskz_mov_epi16(beyond, x);
    const unsigned int least = static_cast<unsigned int>(_mm_extract_epi16(
        _mm_minpos_epu16(_mm_min_epu16(_mm256_castsi256_si128(far), _mm256_extracti128_si256(far, 1))), 0));
    const __m128i most = _mm_max_epu16(_mm256_castsi256_si128(near), _mm256_extracti128_si256(near, 1));
    const unsigned int greatest =
        0xFFFFu - static_cast<unsigned int>(_mm_extract_epi16(_mm_minpos_epu16(_mm_xor_si128(most, _mm_set1_epi16(-1))), 0));
    // Units beyond ASCII that all map to themselves (CJK), or none at all.
    if (least >= zvBmpLowerSame[0] && greatest <= zvBmpLowerSame[1])
        return asciiLowerDeltas(x);
    const unsigned int base = least & ~63u;
    if (greatest - base >= 64 * kLowerRows)
        return gatherLowerDeltas(x);
    const IUChar* row = reinterpret_cast<const IUChar*>(zvBmpLowerDelta) + base;
    // (512-bit forms that leave no lane undefined, for GCC 12's warnings)
    const __m512i index = _mm512_sub_epi16(_mm512_maskz_loadu_epi16(0xFFFF, src), _mm512_set1_epi16(short(base)));
    const __m512i rowOf = _mm512_srli_epi16(index, 6);
    __m512i d = _mm512_permutex2var_epi16(_mm512_loadu_si512(row), index, _mm512_loadu_si512(row + 32));
    // The next rows as far as the block reaches (within the table: the
    // greatest unit is at least in the row before).
    for (unsigned int r = 1; r < kLowerRows && greatest - base >= 64 * r; ++r) {
        const __m512i next =
            _mm512_permutex2var_epi16(_mm512_loadu_si512(row + 64 * r), index, _mm512_loadu_si512(row + 64 * r + 32));
        d = _mm512_mask_blend_epi16(_mm512_cmpeq_epi16_mask(rowOf, _mm512_set1_epi16(short(r))), d, next);
    }
    return _mm256_mask_blend_epi16(beyond, asciiLowerDeltas(x), _mm512_maskz_extracti64x4_epi64(0xF, d, 0));
}

// mapOneToOneAvx2 in lower case, with the table looked up by row.
template <int kMode>
__attribute__((target(ZV_AVX512_TARGET))) unsigned int lowerOneToOneAvx512(IUChar* dest, const IUChar* src,
                                                                          unsigned int n,
                                                                          const ZvBlockContext* source)
{
    ZvBlockContext context = kMode != ZV_BLOCK_PLAIN ? *source : ZvBlockContext();
    const __m256i high = _mm256_set1_epi16(short(0xFF80));
    const __m256i own = _mm256_set1_epi16(short(u'I')); // Turkish
    // Runs of ASCII 32 units at a time, as mapOneToOneAvx2 maps them.
    unsigned int i = lowerAsciiRunAvx2<kMode>(dest, src, n);
    for (; i + 16 <= n; i += 16) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const bool ascii = _mm256_testz_si256(x, high) &&
                           (!(kMode & ZV_BLOCK_TURKISH) || _mm256_testz_si256(_mm256_cmpeq_epi16(x, own), high));
        if (ascii) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_add_epi16(x, asciiLowerDeltas(x)));
            continue;
        }
        if (kMode != ZV_BLOCK_PLAIN)
            context.at = source->at + i;
        const unsigned int stop = lowerBlockByDeltas<kMode>(dest + i, src + i, x, lowerDeltasAvx512(src + i, x), &context);
        if (stop != 16)
            return i + stop;
    }
    return i;
}

// The same where AVX-512 is missing: the table looked up by gathers.
template <int kMode>
__attribute__((target("avx2"))) unsigned int lowerOneToOneAvx2(IUChar* dest, const IUChar* src, unsigned int n,
                                                         const ZvBlockContext* source)
{
    ZvBlockContext context = kMode != ZV_BLOCK_PLAIN ? *source : ZvBlockContext();
    const __m256i high = _mm256_set1_epi16(short(0xFF80));
    const __m256i own = _mm256_set1_epi16(short(u'I')); // Turkish
    // Runs of ASCII 32 units at a time, as mapOneToOneAvx2 maps them.
    unsigned int i = lowerAsciiRunAvx2<kMode>(dest, src, n);
    for (; i + 16 <= n; i += 16) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const bool ascii = _mm256_testz_si256(x, high) &&
                           (!(kMode & ZV_BLOCK_TURKISH) || _mm256_testz_si256(_mm256_cmpeq_epi16(x, own), high));
        if (ascii) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_add_epi16(x, asciiLowerDeltas(x)));
            continue;
        }
        if (kMode != ZV_BLOCK_PLAIN)
            context.at = source->at + i;
        const unsigned int stop = lowerBlockByDeltas<kMode>(dest + i, src + i, x, gatherLowerDeltas(x), &context);
        if (stop != 16)
            return i + stop;
    }
    return i;
}

inline bool cpuHasAvx512()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
}
#endif

// The length of the ASCII run at the start of p[0, n), in whole vector
// blocks (the units after them may be ASCII too).
inline unsigned int asciiRun(const IUChar* p, unsigned int n)
{
#if defined(ZV_HAVE_AVX2_PATH)
    if (zvcp::cpuHasAvx2())
        return asciiRunAvx2(p, n);
#endif
    unsigned int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16)
        if (!asciiBlock(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)))))
            break;
#endif
    return i;
}

template <int kMode>
unsigned int mapOneToOneSse2(IUChar* dest, const IUChar* src, unsigned int n, bool upper,
                             const ZvBlockContext* source)
{
    unsigned int i = 0;
#if defined(__SSE2__)
    ZvBlockContext context = kMode != ZV_BLOCK_PLAIN ? *source : ZvBlockContext();
    const __m128i own = _mm_set1_epi16(short(upper ? u'i' : u'I')); // Turkish
    for (; i + 8 <= n; i += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        std::uint32_t lanes = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(
                                  _mm_and_si128(x, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128()))) ^
                              0xFFFFu;
        if (kMode & ZV_BLOCK_TURKISH)
            lanes |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(x, own)));
        const __m128i ascii = mapAsciiBlock(x, upper);
        if (lanes == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), ascii);
            continue;
        }
        IUChar block[8];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block), ascii);
        if (kMode & ZV_BLOCK_TURKISH) {
            // The language's own ASCII letters stay as they were.
            for (std::uint32_t mine = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(x, own))) & 0x5555u;
                 mine != 0; mine &= mine - 1)
                block[static_cast<unsigned>(__builtin_ctz(mine)) / 2] = upper ? u'i' : u'I';
        }
        if (kMode != ZV_BLOCK_PLAIN)
            context.at = source->at + i;
        const unsigned int stop = mapBlockByTable<kMode>(block, 8, lanes & 0x5555u, upper, &context);
        std::memcpy(dest + i, block, stop * sizeof(IUChar));
        if (stop != 8)
            return i + stop;
    }
#else
    (void)dest;
    (void)src;
    (void)n;
    (void)upper;
    (void)source;
#endif
    return i;
}

// Maps the start of src[0, n) to dest while each unit maps to one unit:
// ASCII by vector, the others by table, in whole vector blocks; returns the
// units mapped (the unit there maps to another length, or is one of the
// language's own, or the text left is shorter than a block). dest starts at
// or before src, or apart from it: a block is read before it is written.
// Modes other than ZV_BLOCK_PLAIN read the intact source (src is
// source->text + source->at).
inline unsigned int mapOneToOne(IUChar* dest, const IUChar* src, unsigned int n, bool upper, int mode,
                                const ZvBlockContext* source)
{
#if defined(ZV_HAVE_AVX2_PATH)
    if (!upper && cpuHasAvx512()) {
        switch (mode) {
        case ZV_BLOCK_SIGMA:
            return lowerOneToOneAvx512<ZV_BLOCK_SIGMA>(dest, src, n, source);
        case ZV_BLOCK_TURKISH:
            return lowerOneToOneAvx512<ZV_BLOCK_TURKISH>(dest, src, n, source);
        case ZV_BLOCK_TURKISH | ZV_BLOCK_SIGMA:
            return lowerOneToOneAvx512<ZV_BLOCK_TURKISH | ZV_BLOCK_SIGMA>(dest, src, n, source);
        default:
            return lowerOneToOneAvx512<ZV_BLOCK_PLAIN>(dest, src, n, source);
        }
    }
    if (!upper && zvcp::cpuHasAvx2()) {
        switch (mode) {
        case ZV_BLOCK_SIGMA:
            return lowerOneToOneAvx2<ZV_BLOCK_SIGMA>(dest, src, n, source);
        case ZV_BLOCK_TURKISH:
            return lowerOneToOneAvx2<ZV_BLOCK_TURKISH>(dest, src, n, source);
        case ZV_BLOCK_TURKISH | ZV_BLOCK_SIGMA:
            return lowerOneToOneAvx2<ZV_BLOCK_TURKISH | ZV_BLOCK_SIGMA>(dest, src, n, source);
        default:
            return lowerOneToOneAvx2<ZV_BLOCK_PLAIN>(dest, src, n, source);
        }
    }
    if (zvcp::cpuHasAvx2()) {
        switch (mode) {
        case ZV_BLOCK_SIGMA:
            return mapOneToOneAvx2<ZV_BLOCK_SIGMA>(dest, src, n, upper, source);
        case ZV_BLOCK_TURKISH:
            return mapOneToOneAvx2<ZV_BLOCK_TURKISH>(dest, src, n, upper, source);
        case ZV_BLOCK_TURKISH | ZV_BLOCK_SIGMA:
            return mapOneToOneAvx2<ZV_BLOCK_TURKISH | ZV_BLOCK_SIGMA>(dest, src, n, upper, source);
        default:
            return mapOneToOneAvx2<ZV_BLOCK_PLAIN>(dest, src, n, upper, source);
        }
    }
#endif
    switch (mode) {
    case ZV_BLOCK_SIGMA:
        return mapOneToOneSse2<ZV_BLOCK_SIGMA>(dest, src, n, upper, source);
    case ZV_BLOCK_TURKISH:
        return mapOneToOneSse2<ZV_BLOCK_TURKISH>(dest, src, n, upper, source);
    case ZV_BLOCK_TURKISH | ZV_BLOCK_SIGMA:
        return mapOneToOneSse2<ZV_BLOCK_TURKISH | ZV_BLOCK_SIGMA>(dest, src, n, upper, source);
    default:
        return mapOneToOneSse2<ZV_BLOCK_PLAIN>(dest, src, n, upper, source);
    }
}

// Maps the unit (or surrogate pair) at src[r] of src[0, n) to dest[o],
// advancing both. A unit mapped in its context reads the text before it from
// before[0, nBefore) (the source as it was, or dest when the mapping is done
// in place) and the text after it from src.
inline void mapUnit(IUChar* dest, unsigned int& o, const IUChar* before, unsigned int nBefore, const IUChar* src,
                    unsigned int n, unsigned int& r, bool upper)
{
    const IUChar u = src[r];
    const std::uint32_t e = zvuchar::bmpCaseEntry(upper, u);
    const unsigned len = zvuchar::bmpCaseLength(e);
    if (len == 1) {
        dest[o++] = static_cast<IUChar>(u + e);
        ++r;
    } else if (len != 0) {
        const IUChar* m = zvCaseStrings + (e & 0xFFFF);
        for (unsigned int k = 0; k < len; ++k)
            dest[o++] = m[k];
        ++r;
    } else {
        std::int32_t consumed = 0;
        o += zvuchar::mapInContext(upper, before, static_cast<std::int32_t>(nBefore), src + r,
                                   static_cast<std::int32_t>(n - r), dest + o, &consumed);
        r += static_cast<unsigned int>(consumed);
    }
}

// Texts with at most this many units beyond ASCII are measured first and
// then mapped in their own buffer; texts with more are mapped in one pass
// into a string built aside.
const unsigned int kMeasuredUnits = 64;

// The length of the mapping of src[0, n) when it has at most kMeasuredUnits
// units beyond ASCII; otherwise -1. Reads only.
long long measuredLength(const IUChar* src, unsigned int n, bool upper)
{
    long long length = n;
    unsigned int looked = 0;
    unsigned int i = 0;
    while (i < n) {
        i += asciiRun(src + i, n - i);
        if (i == n)
            break;
        // The units of the block that stopped the run: those beyond ASCII.
        const unsigned int end = n - i < 8 ? n : i + 8;
        unsigned others = 0;
        for (unsigned int k = i; k < end; ++k)
            others |= unsigned(src[k] >= 0x80) << (k - i);
        const unsigned int base = i;
        for (; others != 0; others &= others - 1) {
            const unsigned int at = base + static_cast<unsigned int>(__builtin_ctz(others));
            if (at < i)
                continue; // the trail of a pair already read
            i = at;
            if (++looked > kMeasuredUnits)
                return -1;
            const unsigned len = zvuchar::bmpCaseLength(zvuchar::bmpCaseEntry(upper, src[i]));
            if (len != 0) {
                length += len - 1;
                ++i;
                continue;
            }
            IUChar out[4];
            std::int32_t consumed = 0;
            length += zvuchar::mapInContext(upper, src, static_cast<std::int32_t>(i), src + i,
                                            static_cast<std::int32_t>(n - i), out, &consumed);
            length -= consumed;
            i += static_cast<unsigned int>(consumed);
        }
        if (i < end)
            i = end;
    }
    return length;
}

// Maps src[0, n) to dest, which starts at or before src and ends where the
// mapping ends, so that no unit is written over before it is read; returns
// the length of the mapping. The context of a unit is read before it from
// the mapping so far.
unsigned int mapForward(IUChar* dest, const IUChar* src, unsigned int n, bool upper)
{
    unsigned int r = 0, o = 0;
    while (r < n) {
        const unsigned int same = mapOneToOne(dest + o, src + r, n - r, upper, ZV_BLOCK_PLAIN, nullptr);
        r += same;
        o += same;
        if (r < n)
            mapUnit(dest, o, dest, o, src, n, r, upper);
    }
    return o;
}

// The most units eight units of source map to (three each in the BMP, a
// surrogate pair to at most four), with room for a vector store.
const unsigned int kBlockRoom = 32;

// Maps src[0, n) with the full mappings into dest (room for cap units);
// returns the length the mapping needs (more than cap when it did not fit).
int32_t mapFull(IUChar* dest, int32_t cap, const IUChar* src, int32_t n, bool upper, const char* language)
{
    return upper ? zvuchar::strToUpper(dest, cap, src, n, language)
                 : zvuchar::strToLower(dest, cap, src, n, language);
}

// Languages whose case rules differ from the root rules somewhere.
bool hasOwnCaseRules(const char* language)
{
    static const char* const kLanguages[] = {"tr", "az", "lt", "el", "hy"};
    for (const char* own : kLanguages)
        if (std::strcmp(language, own) == 0)
            return true;
    return false;
}

} // namespace

ZvUString& ZvUString::caseMap(const ZvLocale* locale, bool upper)
{
    const char* language = locale != nullptr ? locale->getLanguage() : "";
    const unsigned int n = m_nLength;
    // Turkish and Azeri map as the root rules but for their own letters,
    // which are mapped one by one, in their context, from the intact source.
    const bool turkish = std::strcmp(language, "tr") == 0 || std::strcmp(language, "az") == 0;
    if (!turkish && hasOwnCaseRules(language)) {
        // The language's rules: the whole text through the full mapping,
        // built aside so that a failure leaves this string as it was.
        ZvUString result;
        if (!result.reserve(n + 16))
            return *this;
        int32_t room = static_cast<int32_t>(result.m_nCapacity);
        int32_t need = mapFull(result.m_pBuffer, room, m_pBuffer, static_cast<int32_t>(n), upper, language);
        if (need > room) {
            if (!result.reserve(static_cast<unsigned int>(need)))
                return *this;
            room = static_cast<int32_t>(result.m_nCapacity);
            need = mapFull(result.m_pBuffer, room, m_pBuffer, static_cast<int32_t>(n), upper, language);
        }
        if (need < 0 || need > room) {
            ZDZ_ASSERT(need >= 0 && need <= room);
            return *this;
        }
        result.m_nLength = static_cast<unsigned int>(need);
        result.m_pBuffer[result.m_nLength] = 0;
        swap(result);
        return *this;
    }

    // A text with few units beyond ASCII is measured, then mapped in its own
    // buffer (grown first when the mapping needs more room): no other buffer
    // is made when it has room, and a failure to grow leaves it as it was.
    const std::size_t kMost = 0x7FFFFFFEu;
    const long long measured = turkish ? -1 : measuredLength(m_pBuffer, n, upper);
    if (measured >= 0) {
        if (static_cast<unsigned long long>(measured) > kMost) {
            ZDZ_ASSERT(static_cast<unsigned long long>(measured) <= kMost);
            return *this;
        }
        const unsigned int length = static_cast<unsigned int>(measured);
        if (!reserve(length))
            return *this; // reported by reserve
        const unsigned int growth = length - n;
        if (growth != 0)
            std::memmove(m_pBuffer + growth, m_pBuffer, std::size_t(n) * sizeof(IUChar));
        const unsigned int mapped = mapForward(m_pBuffer, m_pBuffer + growth, n, upper);
        ZDZ_ASSERT(mapped == length);
        m_nLength = length;
        m_pBuffer[length] = 0;
        return *this;
    }

    // Other text is mapped in one pass into a string built aside: a failure
    // leaves this string as it was. Blocks are mapped at once while each of
    // their units maps to one unit, the others one by one.
    ZvUString result;
    const std::size_t first = std::size_t(n) + n / 8 + kBlockRoom;
    if (!result.reserve(static_cast<unsigned int>(first < kMost ? first : kMost)))
        return *this; // reported by reserve
    const IUChar* src = m_pBuffer;
    const int mode = (upper ? ZV_BLOCK_PLAIN : ZV_BLOCK_SIGMA) | (turkish ? ZV_BLOCK_TURKISH : ZV_BLOCK_PLAIN);
    unsigned int i = 0, o = 0;
    while (i < n) {
        if (o + kBlockRoom > result.m_nCapacity) {
            result.m_nLength = o;
            const std::size_t want = std::size_t(o) + 3 * std::size_t(n - i) + kBlockRoom;
            if (want > kMost || !result.reserve(static_cast<unsigned int>(want))) {
                ZDZ_ASSERT(want <= kMost);
                return *this;
            }
        }
        IUChar* dest = result.m_pBuffer;
        const unsigned int room = result.m_nCapacity - o; // mapped unit for unit
        const ZvBlockContext source = {src, n, i}; // a sigma is mapped from the intact source
        const unsigned int same = mapOneToOne(dest + o, src + i, n - i < room ? n - i : room, upper, mode, &source);
        i += same;
        o += same;
        if (i >= n || o + kBlockRoom > result.m_nCapacity)
            continue;
        if (turkish) {
            std::int32_t consumed = 0;
            o += zvuchar::mapTurkishInContext(upper, src, static_cast<std::int32_t>(i), src + i,
                                              static_cast<std::int32_t>(n - i), dest + o, &consumed);
            i += static_cast<unsigned int>(consumed);
        } else {
            mapUnit(dest, o, src, i, src, n, i, upper);
        }
    }
    result.m_nLength = o;
    result.m_pBuffer[o] = 0;
    swap(result);
    return *this;
}

ZvUString& ZvUString::makeUpper(const ZvLocale* locale)
{
    return caseMap(locale, true);
}

ZvUString& ZvUString::makeLower(const ZvLocale* locale)
{
    return caseMap(locale, false);
}
