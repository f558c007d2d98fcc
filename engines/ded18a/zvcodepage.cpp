// zvcodepage.cpp - the code-page table and its table-driven coders.
#include "ded18a/zvcodepage.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "ded18a/zvcodepage_list.h"
#include "ded18a/zvcodepage_simd.h"
#include "ded18a/zvcodepage_tables.h"
#include "sdkassert.h"

using namespace zvcp;

namespace {

using PageEntry = ZvPageEntry;
// The position of a page in this array is its index everywhere below: indexOf() finds it, slots()
// is sized by it, and tableId() exposes it.
const auto& kPages = kZvPages;
const unsigned int kPageCount = kZvPageCount;

// One slot per page: its description, made with its tables on first use.
struct PageSlot {
    // Guards page. Once the flag is set, page no longer changes, and passing through call_once
    // also makes the pointer written by another thread visible to the reader.
    std::once_flag once;
    ZvCodePage* page = nullptr;
};

// The array is created on the first call, and the static initialisation makes that thread-safe.
// The result may be null when memory runs out, so the caller has to test it.
PageSlot* slots()
{
    // Never destroyed: conversions may still run while the process exits.
    static PageSlot* s = new (std::nothrow) PageSlot[kPageCount];
    return s;
}

// A linear search over the ids. It returns the position in kPages, or -1, so callers must test the
// sign before they index with it.
int indexOf(unsigned int id)
{
    for (unsigned int i = 0; i < kPageCount; ++i)
        if (kPages[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Two-stage look-up: the high byte of c picks a block number, the low byte an entry in that block
// of 256. For U+3042, stage 1 is read at 0x30 and the entry at block * 256 + 0x42. Blocks can be
// shared between high bytes, which keeps the table small.
inline std::uint32_t fromEntry(const ZvCodePageData& t, IUChar c)
{
    return t.fromBlocks[t.fromStage1[c >> 8] * 256u + (c & 0xFF)];
}

} // namespace

// Maps the id to its slot, builds the description on first use and returns the same pointer from
// then on. Null means an unlisted id, a page without tables, or lack of memory. The page stays
// owned by its slot, so callers must not delete it.
const ZvCodePage* ZvCodePage::get(unsigned int id)
{
    int index = indexOf(id);
    if (index < 0)
        return nullptr;
    PageSlot* all = slots();
    ZDZ_ASSERT(all != nullptr);
    if (all == nullptr)
        return nullptr;
    PageSlot& slot = all[index];
    // A page whose converter does not open stays unknown for good; a build
    // that ran out of memory throws out of call_once, which leaves the flag
    // unset, so a later call tries again.
    try {
        std::call_once(slot.once, [&slot, index] {
            const PageEntry& e = kPages[index];
            const ZvCodePageData* tables = nullptr;
            // UTF-8 is converted by code, not by tables, so its pointer stays null. canEncode(),
            // containsAll() and sameRepertoire() take a null m_pTables to mean UTF-8, so no other
            // kind may be built without tables.
            if (e.kind != UTF8) {
                tables = zvCompiledCodePage(e.id);
                if (tables == nullptr)
                    return;
            }
            slot.page = new (std::nothrow) ZvCodePage(e.id, e.kind, e.charset, e.maxBytes, e.shiftSize, tables);
            // Returning here would set the flag and leave the page null for good; throwing keeps
            // the flag unset.
            if (slot.page == nullptr)
                throw std::bad_alloc();
        });
    } catch (const std::bad_alloc&) {
        ZDZ_ASSERT(!"memory for a code page's tables");
        return nullptr;
    }
    return slot.page;
}

// Looks at the list alone and builds nothing. A true result therefore does not promise that get()
// returns a page, since the tables may still be absent or memory may run out.
bool ZvCodePage::isKnown(unsigned int id)
{
    return indexOf(id) >= 0;
}

unsigned int ZvCodePage::tableSize()
{
    return kPageCount;
}

// Together with tableSize() this lets a caller walk the list. An index past the end gives 0
// instead of reading outside the array.
unsigned int ZvCodePage::tableId(unsigned int index)
{
    return index < kPageCount ? kPages[index].id : 0;
}

// Accepts either a decimal page number or a charset name. A name made of digits is looked up as a
// number and is not compared with the charset names afterwards.
const ZvCodePage* ZvCodePage::findByName(const char* name)
{
    if (name == nullptr || *name == '\0')
        return nullptr;
    bool digits = true;
    for (const char* p = name; *p; ++p)
        if (*p < '0' || *p > '9')
            digits = false;
    if (digits) {
        // Six digits at most keep the value far inside the range of strtoul and unsigned int, so
        // an overlong number cannot wrap round to a listed id. Leading zeros count towards the
        // six: "000437" is read as 437.
        if (std::strlen(name) > 6)
            return nullptr;
        return get(static_cast<unsigned int>(std::strtoul(name, nullptr, 10)));
    }
    // The first matching entry wins, so the order of kPages decides when several pages match one
    // name.
    for (unsigned int i = 0; i < kPageCount; ++i)
        if (zvCharsetNamesMatch(kPages[i].charset, name))
            return get(kPages[i].id);
    return nullptr;
}

// Dispatches on the kind of page. All coders share one contract: they stop when source or room
// runs out, return the bytes written and set consumed to the units used, so the caller passes the
// rest again. Without flush, an unfinished character at the end is left unconsumed. Only
// ISO-2022-JP uses state, which must be carried from call to call.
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

// The reverse direction under the same contract, with consumed counted in bytes and the result in
// UTF-16 units. The single-byte coder takes no flush because one byte is a whole character there
// and nothing can be left unfinished.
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

// Tells whether the page holds c as a round-trip character. Surrogate code points and values above
// U+10FFFF are refused before any table is read, which also keeps the bitmap index in range.
bool ZvCodePage::canEncode(std::uint32_t c) const
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return false;
    if (m_pTables == nullptr) // UTF-8
        return true;
    // Characters beyond the BMP have no bitmap: a page has either all of them or none, as one flag
    // says.
    if (c >= 0x10000)
        return m_pTables->allSupplementary;
    // One bit per BMP character, 32 to a word. U+20AC is bit 12 of word 261, because 261 * 32 + 12
    // = 0x20AC.
    return (m_pTables->roundTrip[c >> 5] >> (c & 31)) & 1;
}

// True when every character that other can encode is also encodable here. It is a subset test and
// so not symmetric, unlike sameRepertoire().
bool ZvCodePage::containsAll(const ZvCodePage& other) const
{
    if (m_pTables == nullptr)
        return true;
    // UTF-8 encodes every character, so a table page contains it only when its own repertoire is
    // complete too; the subset question becomes one of equality.
    if (other.m_pTables == nullptr)
        return m_pTables->allSupplementary && sameRepertoire(other);
    if (other.m_pTables->allSupplementary && !m_pTables->allSupplementary)
        return false;
    // A word is non-zero after the mask when other has a character that this page lacks. With
    // 0b0110 in other and 0b0010 here, the result is 0b0100, and the answer is false.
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
        // UTF-8 has no bitmap to compare, so the 32 bits are gathered through canEncode(). Bit k
        // stands for c + k, the same layout as a roundTrip word.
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
    // One character is enough to compare everything above the BMP, since canEncode() gives the
    // same answer for each supplementary character of a page.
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
// Widens whole blocks of 16 bytes and returns how many bytes it did, a multiple of 16; the caller
// finishes the tail. It needs room for n units in dst and an ASCII-identical page, because bytes
// below 0x80 are not looked up.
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
        // Bits of the lanes to repair. On a Latin-1-like page the test picks 0x80..0x9F: 0x93 &
        // 0xE0 is 0x80 and matches, 0xA3 & 0xE0 is 0xA0 and does not. On other pages the top bit
        // of each byte is the answer, so every byte from 0x80 up is looked up.
        unsigned int mask = static_cast<unsigned int>(
            _mm_movemask_epi8(latin1 ? _mm_cmpeq_epi8(_mm_and_si128(v, e0), x80) : v));
        // Clearing the lowest set bit each time visits the marked lanes alone, so a block of plain
        // ASCII costs no table access.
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
        // A lane is right when its high byte is zero and it is not in 0x80..0x9F. U+00E9 passes;
        // U+0085 fails the second test and U+20AC the first.
        okA = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(a, c1Mask), c1),
                               _mm_cmpeq_epi16(_mm_and_si128(a, hiMask), zero));
        okB = _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(b, c1Mask), c1),
                               _mm_cmpeq_epi16(_mm_and_si128(b, hiMask), zero));
    } else {
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        okA = _mm_cmpeq_epi16(_mm_and_si128(a, high), zero);
        okB = _mm_cmpeq_epi16(_mm_and_si128(b, high), zero);
    }
    // Each comparison lane is 0 or 0xFFFF, which signed packing turns into 0 or 0xFF, one byte per
    // unit in source order. Inverting the 16 mask bits leaves the wrong lanes, and the final mask
    // drops the inverted upper half.
    return static_cast<unsigned int>(~_mm_movemask_epi8(_mm_packs_epi16(okA, okB))) & 0xFFFF;
}

// The top five bits of every surrogate, D800..DFFF, are 11011, so one masked comparison covers
// high and low halves.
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
        // A surrogate is itself a lane that narrowing gets wrong, so a block with an empty mask
        // needs no surrogate test. Such blocks are left to the caller because a pair yields one
        // byte for two units, and lane k would no longer match output byte k.
        if (mask != 0 && hasSurrogate(a, b))
            break;
        // Packing saturates, so lanes above 0xFF hold a meaningless byte here until the loop below
        // overwrites them. The store must therefore come before the repairs.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(a, b));
        for (; mask != 0; mask &= mask - 1) {
            unsigned int k = static_cast<unsigned int>(__builtin_ctz(mask));
            std::uint8_t byte = table[src[i + k]];
            // A zero entry means that the page lacks the character. U+0000 cannot be mistaken for
            // that, since narrowing gets it right and it is not in the mask.
            dst[i + k] = byte != 0 ? static_cast<char>(byte) : sub;
        }
    }
    return i;
}
#endif

#if defined(ZV_HAVE_AVX2_PATH)
// The 32-byte form of sbcsWidenSse2(), with the same conditions on page and room. It must run only
// after cpuHasAvx2() has said yes, since the function is compiled for instructions the processor
// may lack.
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

// The 32-unit form of sbcsNarrowSse2(): it also stops before a block with a surrogate and may only
// run on a processor with AVX2.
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
        // AVX2 packs within each 128-bit half, which leaves the quarters as a-low, b-low, a-high,
        // b-high. The permutation 0xD8 swaps the middle two, so that mask bit k stands for unit k
        // again; the packed output below needs the same step.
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

// Alternates between the vector routines and a scalar stretch that takes over wherever they stop.
// The scalar loop follows the full rules, so the vector part changes speed and not the result.
std::size_t ZvCodePage::sbcsFromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed,
                                        char* dst, std::size_t cap, bool flush) const
{
    const ZvCodePageData& t = *m_pTables;
    const std::uint8_t* table = t.sbcsFrom.data();
    const char sub = t.subBytes[0];
    std::size_t i = 0, o = 0;
    for (;;) {
        if (t.asciiIdentity) {
            // One unit gives one byte in the vector routines, so the smaller of source left and
            // room left bounds both sides. The SSE2 pass goes on where AVX2 stopped and can still
            // do a block of 16 units before a surrogate or at the tail.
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
        // With 16 units and 16 bytes left, this covers about one block and then returns to the
        // vector routines; otherwise it runs to the end. A pair at the block's edge may carry i
        // one past stop, which does no harm because stop is computed afresh.
        while (i < stop && o < cap) {
            IUChar c = src[i];
            std::uint8_t byte = table[c];
            // Zero in the table means unmapped, except for U+0000, whose byte really is zero.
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

// Input and output advance in step, one byte to one unit, so a single index serves as consumed
// count and result, and the smaller of n and cap is the only limit.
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
    const ZvCodePageData& t = *m_pTables;
    const std::uint32_t* table = t.mbcsFrom.data();
    unsigned char* d = reinterpret_cast<unsigned char*>(dst);
    std::size_t i = 0, o = 0;
    while (i < n) {
        IUChar c = src[i];
        if (c < 0x80 && t.asciiIdentity) {
            std::size_t k = asciiNarrow(src + i, n - i, dst + o, cap - o, 32);
            // No progress on an ASCII unit means that dst has no room; leaving here prevents an
            // endless loop.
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
        // Every unit in the batch writes at most two bytes, so the room holds up to batchEnd. With
        // 7 bytes left and 10 units to go, the batch is 3 units, or 6 bytes.
        const std::size_t batchEnd = i + batch;
        if (!t.dbcsFrom.empty()) {
            const std::uint16_t* pairs = t.dbcsFrom.data();
            while (i < batchEnd) {
                // This table keeps the first byte in the high half: 0x82A0 is stored as 82 A0.
                // Zero, for no entry, also falls below 0x80 and ends the loop, so the general path
                // below decides what to write.
                std::uint32_t v = pairs[src[i]];
                if (v > 0xFF) {
                    d[o] = static_cast<unsigned char>(v >> 8);
                    d[o + 1] = static_cast<unsigned char>(v);
                    o += 2;
                } else if (v >= 0x80) { // ASCII goes back to the vector path
                    d[o++] = static_cast<unsigned char>(v);
                } else {
                    break;
                }
                ++i;
            }
        }
        while (i < batchEnd) {
            // Entries here hold the first byte lowest and the length in the top byte, so 82 A0
            // appears as 0x0200A082.
            std::uint32_t f = table[src[i]];
            std::uint32_t flen = f >> 24;
            // The unsigned subtraction makes one comparison do two tests: length 0 wraps to a huge
            // value and length 3 gives 2, so both leave the loop, while lengths 1 and 2 go on. A
            // first byte below 0x80 leaves as well.
            if (flen - 1 > 1 || (f & 0xFF) < 0x80)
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
        // A surrogate has no code of its own. Clearing e makes a lone one, or a pair on a page
        // other than GB18030, end as one substitute; used tells how many units that substitute
        // stands for.
        if ((c & 0xF800) == 0xD800) {
            e = 0;
            if (isHigh(c) && i + 1 == n && !flush)
                break; // the pair may complete in the next call
            if (isHigh(c) && i + 1 < n && isLow(src[i + 1])) {
                used = 2;
                if (t.gb18030) {
                    // Supplementary characters are numbered from 0 at U+10000 and written in mixed
                    // radix 10, 126, 10 below the first byte. U+1F600 is D83D DE00, linear 62976,
                    // which gives 94 39 FC 36.
                    std::uint32_t linear = ((c - 0xD800u) << 10) + (src[i + 1] - 0xDC00u);
                    e = (0x90 + linear / 12600) | (0x30 + linear / 1260 % 10) << 8 |
                        (0x81 + linear / 10 % 126) << 16 | (0x30 + linear % 10) << 24;
                }
            }
        }
        unsigned int len = e >> 24;
        // The whole four-byte subBytes array is copied whatever subLength is, and len then limits
        // what is written.
        if (e == 0) {
            len = t.subLength;
            // In a four-byte code the top byte is the last digit, 0x30..0x39, and not a length.
            // Being above 3 is what tells it from the lengths 1 to 3.
            std::memcpy(&e, t.subBytes, sizeof e);
        } else if (len > 3) {
            len = 4; // GB18030 four bytes, stored whole
        }
        // Checked before any byte is stored or i moves, so a character is written whole or left
        // for the next call.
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
    const ZvCodePageData& t = *m_pTables;
    // A trie of nodes with 256 entries each, the root first. An entry is either a code point or
    // carries a tag; with the child tag, its remaining bits are the number of the next node.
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
        // two bytes are left; ASCII, even one byte, goes back to the vector
        // path (measured faster than copying short runs here).
        while (n - i >= 2 && o < cap) {
            std::uint32_t first = nodes[src[i]];
            if (first < 0x10000) {
                if (src[i] < 0x80)
                    break;
                dst[o++] = static_cast<IUChar>(first);
                ++i;
                continue;
            }
            if (!(first & ZV_TO_CHILD))
                break;
            // Anything but a BMP character, such as a deeper node, an illegal byte or a
            // supplementary character, goes to the general path with i still on the first byte, so
            // nothing has to be undone.
            std::uint32_t second = nodes[(first & ~ZV_TO_TAGS) * 256u + src[i + 1]];
            if (second >= 0x10000)
                break;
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
                // Tested before each read, so a truncated sequence never makes the walk read past
                // src + n.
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
                    // len does not count the offending byte, so it is read again as the start of a
                    // character. A lead byte followed by a stray ASCII character thus costs the
                    // lead and keeps the ASCII.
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
                    // The inverse of the arithmetic in mbcsFromUnicode(), counted from 81 30 81 30
                    // as 0. For 94 39 FC 36 it gives 251976; less suppStart, 189000, that is
                    // 62976, or U+1F600.
                    std::uint32_t linear = ((b1 - 0x81) * 10 + (b2 - 0x30)) * 1260 + (b3 - 0x81u) * 10 + (b4 - 0x30u);
                    const std::uint32_t suppStart = (0x90 - 0x81) * 12600;
                    // Low values are BMP characters from the table. The range from 90 30 81 30 on
                    // is computed, and its bound of 0xFFFFF ends it at U+10FFFF; values in neither
                    // range become U+FFFD.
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
                // This leaves the outer loop with i on the first byte, so the caller must present
                // the whole sequence again together with more source.
                if (!flush)
                    break;
                cp = kReplacement; // cut off at the end of the source
                len = n - i;
            }
        }
        if (cp >= 0x10000) {
            // Both halves or neither: with one unit of room left, the character stays unconsumed
            // and no lone surrogate is written.
            if (cap - o < 2)
                break;
            // 0xD7C0 is 0xD800 less 0x10000 >> 10, which saves subtracting 0x10000 first. U+1F600
            // gives 0xD7C0 + 0x7D = D83D, then DE00.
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

// Indexed by the ZV_JIS_ state values, so the order here must follow theirs.
const char kEscapes[4][3] = {{0x1B, '(', 'B'}, {0x1B, '(', 'J'}, {0x1B, '$', 'B'}, {0x1B, '(', 'I'}};

// The state an escape sequence selects, -1 for none, -2 when bytes is a
// proper prefix of one.
int escapeState(const unsigned char* s, std::size_t n)
{
    // The caller has already seen ESC at s[0], and it is not tested again here. Each byte is
    // judged as soon as it is there, so a wrong second byte gives -1 even when the third has not
    // arrived.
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
    // Both ESC $ B and ESC $ @ select the two-byte set on reading; writing uses ESC $ B alone.
    return (s[2] == 'B' || s[2] == '@') ? ZV_JIS_X0208 : -1;
}

} // namespace

// Writes an escape only when the next character needs another set than the current one. state
// holds the set in force in the output and must go unchanged from one call to the next; a value
// out of range starts in ASCII.
std::size_t ZvCodePage::jisFromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed,
                                       char* dst, std::size_t cap, int& state, bool flush) const
{
    const ZvCodePageData& t = *m_pTables;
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
        // Surrogates bypass the table, so a lone half and a pair both give 0 and end as one
        // substitute.
        std::uint32_t e = (used == 1 && !isHigh(c) && !isLow(c)) ? fromEntry(t, c) : 0;
        int set;
        unsigned int len;
        // Tested before e == 0, because an empty entry for U+0000 would otherwise turn into the
        // substitute.
        if (c == 0 && used == 1) {
            set = ZV_JIS_ASCII;
            len = 1;
        } else if (e == 0) {
            set = ZV_JIS_ASCII;
            e = static_cast<unsigned char>(t.subBytes[0]);
            len = 1;
        } else {
            // The top byte holds the set plus one, so that 0 can mean no entry, and the low half
            // holds the bytes, first byte lowest. U+3042, code 24 22, has the entry 0x03002224.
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
        // This follows the room test, so a character that does not fit leaves neither an escape in
        // the output nor a changed state.
        if (set != state) {
            std::memcpy(dst + o, kEscapes[set], 3);
            o += 3;
            state = set;
        }
        for (unsigned int k = 0; k < len; ++k, e >>= 8)
            dst[o++] = static_cast<char>(e);
        i += used;
    }
    // This also runs when the loop stopped for lack of room: the output then ends in ASCII, and
    // since state says so, the next call writes its own escape again. If fewer than three bytes
    // are free, state stays as it is and tells the caller that the return is still due.
    if (flush && state != ZV_JIS_ASCII && cap - o >= 3) {
        std::memcpy(dst + o, kEscapes[ZV_JIS_ASCII], 3);
        o += 3;
        state = ZV_JIS_ASCII;
    }
    consumed = i;
    return o;
}

// Follows the escapes in the source and decodes each byte by the set in force. state carries that
// set across calls, so a text may be split anywhere, even inside an escape or a two-byte
// character, as long as flush is false until the last part.
std::size_t ZvCodePage::jisToUnicode(const unsigned char* src, std::size_t n, std::size_t& consumed,
                                     IUChar* dst, std::size_t cap, int& state, bool flush) const
{
    const ZvCodePageData& t = *m_pTables;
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
                // An escape produces no unit and is taken without a look at the room, so one right
                // after the last character that fits is still consumed.
                state = next;
                i += 3;
                continue;
            }
            if (next == -2 && !flush)
                break; // the escape may complete in the next call
            // An unknown escape costs the ESC alone and its following bytes are read as text. One
            // cut off by the end of the source becomes a single U+FFFD for all its bytes.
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
                // len stays 1, so an ESC or a line end in the place of the second byte keeps its
                // meaning.
                u = kReplacement; // the second byte starts anew
            } else {
                // Row and cell both run from 0x21 to 0x7E, 94 values each. The bytes 24 22 give 3
                // * 94 + 1 = 283, the place of U+3042.
                u = t.jis0208[static_cast<std::size_t>((b - 0x21) * 94 + (src[i + 1] - 0x21))];
                len = 2;
            }
        } else if (state == ZV_JIS_ROMAN) {
            u = t.jisRoman[b];
        } else if (state == ZV_JIS_KATAKANA) {
            // The set has 63 characters in one run: 0x21 is U+FF61 and 0x5F is U+FF9F. Higher
            // bytes are unassigned.
            u = b <= 0x5F ? static_cast<IUChar>(0xFF61 + (b - 0x21)) : kReplacement;
        } else {
            u = b;
        }
        // Leaving before i moves keeps the character for the next call, with state already right
        // for it.
        if (o == cap)
            break;
        dst[o++] = u;
        i += len;
    }
    consumed = i;
    return o;
}
