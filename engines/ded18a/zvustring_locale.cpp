// zvustring_locale.cpp - the engine string's operations that depend on a
// locale: multibyte assignment and case mapping.
//
// For now the multibyte text is UTF-8 whatever the locale (invalid bytes
// become U+FFFD) and case mapping follows the root rules: ASCII eight units
// at a time, the common scripts by table, the rest through ICU's full
// mappings ("ß" -> "SS").
#include <zededoze/zvustring.h>

#include <cstring>

#include <unicode/ustring.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ded18a/zvlocale.h"
#include "sdkassert.h"

int ZvUString::assignMBCS(const char* text, const ZvLocale* /*locale*/)
{
    if (!text) {
        makeEmpty();
        return 0;
    }
    std::size_t bytes = std::strlen(text);
    if (bytes >= 0x7FFFFFFEu) {
        ZDZ_ASSERT(bytes < 0x7FFFFFFEu);
        return -1;
    }
    // UTF-8 never needs more UTF-16 units than it has bytes.
    ZvUString result;
    if (!result.reserve(static_cast<unsigned int>(bytes)))
        return -1;
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = 0, substitutions = 0;
    u_strFromUTF8WithSub(result.m_pBuffer, static_cast<int32_t>(result.m_nCapacity) + 1, &length, text,
                         static_cast<int32_t>(bytes), 0xFFFD, &substitutions, &error);
    if (U_FAILURE(error)) {
        ZDZ_ASSERT(U_SUCCESS(error));
        return -1;
    }
    result.m_nLength = static_cast<unsigned int>(length);
    result.m_pBuffer[length] = 0;
    swap(result);
    return substitutions == 0 ? 0 : 1;
}

namespace {

// Units below kTableSize (Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic)
// whose full mapping is one unit and needs no context are mapped by table;
// the tables are made from ICU's own mappings on first use. 0 marks a unit
// that ICU must map: "ß" -> "SS", U+0130 -> "i̇", and U+03A3, whose lower
// case depends on the letters around it (final sigma).
const unsigned int kTableSize = 0x800;

struct CaseTables {
    IUChar upper[kTableSize];
    IUChar lower[kTableSize];
};

IUChar singleUnitMapping(IUChar c, bool upper)
{
    IUChar out[4];
    UErrorCode error = U_ZERO_ERROR;
    int32_t n = upper ? u_strToUpper(out, 4, &c, 1, "", &error) : u_strToLower(out, 4, &c, 1, "", &error);
    return (U_SUCCESS(error) && n == 1) ? out[0] : 0;
}

const CaseTables& caseTables()
{
    static const CaseTables s_tables = [] {
        CaseTables t;
        for (unsigned int c = 0; c < kTableSize; ++c) {
            t.upper[c] = singleUnitMapping(IUChar(c), true);
            t.lower[c] = singleUnitMapping(IUChar(c), false);
        }
        t.upper[0] = t.lower[0] = 0;
        t.lower[0x03A3] = 0;
        return t;
    }();
    return s_tables;
}

// True when the table maps u (the zero unit maps to itself).
inline bool tableMaps(const IUChar* table, IUChar u)
{
    return u == 0 || (u < kTableSize && table[u] != 0);
}

inline IUChar tableMap(const IUChar* table, IUChar u)
{
    return u == 0 ? IUChar(0) : table[u];
}

#if defined(__SSE2__)
// All eight units are ASCII.
inline bool asciiBlock(__m128i x)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(x, _mm_set1_epi16(short(0xFF80))),
                                             _mm_setzero_si128())) == 0xFFFF;
}

// Case-maps eight ASCII units: the letters of [from, from + 25] move by delta.
inline __m128i mapAsciiBlock(__m128i x, short from, short delta)
{
    __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(x, _mm_set1_epi16(short(from - 1))),
                                   _mm_cmplt_epi16(x, _mm_set1_epi16(short(from + 26))));
    return _mm_add_epi16(x, _mm_and_si128(letter, _mm_set1_epi16(delta)));
}
#endif

// Position of the first unit in [0, n) the table cannot map, or n.
unsigned int firstUnmapped(const IUChar* p, unsigned int n, const IUChar* table)
{
    unsigned int i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8)
        if (!asciiBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))))
            break;
#endif
    for (; i < n; ++i)
        if (!tableMaps(table, p[i]))
            return i;
    return n;
}

// Maps n units the table maps from src to dest (which may be src).
void mapByTable(IUChar* dest, const IUChar* src, unsigned int n, const IUChar* table, bool upper)
{
    unsigned int i = 0;
#if defined(__SSE2__)
    const short from = upper ? short(u'a') : short(u'A');
    const short delta = upper ? short(-32) : short(32);
    for (; i + 8 <= n; i += 8) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (asciiBlock(x)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), mapAsciiBlock(x, from, delta));
        } else {
            for (unsigned int k = i; k < i + 8; ++k)
                dest[k] = tableMap(table, src[k]);
        }
    }
#endif
    for (; i < n; ++i)
        dest[i] = tableMap(table, src[i]);
}

// Maps src[0, n) with ICU into dest (room for cap units); returns the length
// the mapping needs (more than cap when it did not fit), or -1 on failure.
int32_t mapWithIcu(IUChar* dest, int32_t cap, const IUChar* src, int32_t n, bool upper)
{
    UErrorCode error = U_ZERO_ERROR;
    int32_t need = upper ? u_strToUpper(dest, cap, src, n, "", &error)
                         : u_strToLower(dest, cap, src, n, "", &error);
    if (error == U_BUFFER_OVERFLOW_ERROR || error == U_STRING_NOT_TERMINATED_WARNING)
        return need;
    return U_FAILURE(error) ? -1 : need;
}

} // namespace

ZvUString& ZvUString::caseMap(const ZvLocale* /*locale*/, bool upper)
{
    const IUChar* table = upper ? caseTables().upper : caseTables().lower;
    const unsigned int n = m_nLength;
    const unsigned int first = firstUnmapped(m_pBuffer, n, table);
    if (first == n) {
        // Every unit maps to one unit: in place, the common case.
        mapByTable(m_pBuffer, m_pBuffer, n, table, upper);
        return *this;
    }

    // Some text may change length: build the result aside, run by run, so
    // that a failure leaves this string as it was. A capital sigma makes the
    // rest one run, since its lower case depends on the letters around it.
    bool whole = false;
    if (!upper)
        for (unsigned int k = first; k < n && !whole; ++k)
            whole = m_pBuffer[k] == 0x03A3;
    ZvUString result;
    if (!result.reserve(n + 16))
        return *this;
    const unsigned int start = whole ? 0 : first; // the sigma's context may lie before it
    mapByTable(result.m_pBuffer, m_pBuffer, start, table, upper);
    result.m_nLength = start;
    unsigned int i = start;
    while (i < n) {
        unsigned int j = i;
        if (!whole && tableMaps(table, m_pBuffer[i])) {
            while (j < n && tableMaps(table, m_pBuffer[j]))
                ++j;
            if (!result.reserve(result.m_nLength + (j - i)))
                return *this;
            mapByTable(result.m_pBuffer + result.m_nLength, m_pBuffer + i, j - i, table, upper);
            result.m_nLength += j - i;
        } else {
            if (whole)
                j = n;
            else
                while (j < n && !tableMaps(table, m_pBuffer[j]))
                    ++j;
            const int32_t runLength = static_cast<int32_t>(j - i);
            int32_t room = static_cast<int32_t>(result.m_nCapacity - result.m_nLength);
            int32_t need = mapWithIcu(result.m_pBuffer + result.m_nLength, room, m_pBuffer + i, runLength, upper);
            if (need > room) {
                if (!result.reserve(result.m_nLength + static_cast<unsigned int>(need)))
                    return *this;
                room = static_cast<int32_t>(result.m_nCapacity - result.m_nLength);
                need = mapWithIcu(result.m_pBuffer + result.m_nLength, room, m_pBuffer + i, runLength, upper);
            }
            if (need < 0 || need > room) {
                ZDZ_ASSERT(need >= 0 && need <= room);
                return *this;
            }
            result.m_nLength += static_cast<unsigned int>(need);
        }
        i = j;
    }
    result.m_pBuffer[result.m_nLength] = 0;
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
