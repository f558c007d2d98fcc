// zvustring_locale.cpp - the engine string's operations that depend on a
// locale: multibyte assignment and case mapping.
//
// Multibyte text is read in the locale's code page (UTF-8 without a
// locale); invalid bytes become U+FFFD. Case mapping follows the locale's
// language: where it has rules of its own (Turkish and Azeri dotted and
// dotless i, Lithuanian dots, Greek accents, Armenian ligatures) the text goes
// through the full mapping in that language (zvuchar.h); otherwise the root
// rules apply, ASCII eight units at a time, the common scripts by table, the
// rest through the full mappings ("ß" -> "SS").
#include <zededoze/zvustring.h>

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ded18a/zvcodepage.h"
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

// Units below kTableSize (Latin, Greek, Cyrillic, Armenian, Hebrew, Arabic)
// whose full mapping needs no context are mapped by table, also when the
// mapping is longer than the unit ("ß" -> "SS"); the tables are compiled in
// (zvuchar_data.h). Length 0 marks a unit that must be mapped in its
// context: U+03A3, whose lower case depends on the letters around it (final
// sigma).
const unsigned int kTableSize = kZvCaseTableSize;
using CaseEntry = ZvCaseEntry;

struct CaseTables {
    const CaseEntry* upper;
    const CaseEntry* lower;
};

CaseTables caseTables()
{
    return CaseTables{zvCaseTableUpper, zvCaseTableLower};
}

// The table's units for u, or 0 when it is mapped in context.
inline unsigned int tableLength(const CaseEntry* table, IUChar u)
{
    return u < kTableSize ? table[u].length : 0;
}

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

// Units the table's mapping of p[0, n) takes, or 0 when some unit needs
// the full mapping; *stop receives the position of that unit (n when none).
std::size_t mappedLength(const IUChar* p, unsigned int n, const CaseEntry* table, unsigned int* stop)
{
    std::size_t total = 0;
    unsigned int i = 0;
    while (i < n) {
#if defined(__SSE2__)
        while (i + 16 <= n && asciiBlock(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                                                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8))))) {
            i += 16;
            total += 16;
        }
        if (i >= n)
            break;
        if (i + 8 <= n) {
            // Skip the ASCII units before the first other one.
            unsigned ascii = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), _mm_set1_epi16(short(0xFF80))),
                _mm_setzero_si128())));
            unsigned lead = static_cast<unsigned>(__builtin_ctz(~ascii | 0x10000u)) / 2;
            i += lead;
            total += lead;
            if (lead == 8)
                continue;
        }
#endif
        unsigned int len = tableLength(table, p[i]);
        if (len == 0) {
            *stop = i;
            return 0;
        }
        total += len;
        ++i;
    }
    *stop = n;
    return total;
}

// Maps src[0, n) (all in the table) to dest, front to back; returns the units
// written. dest may be src when every mapping is one unit.
unsigned int mapForward(IUChar* dest, const IUChar* src, unsigned int n, const CaseEntry* table, bool upper)
{
    unsigned int i = 0, o = 0;
    while (i < n) {
#if defined(__SSE2__)
        while (i + 16 <= n) {
            __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
            if (!asciiBlock(_mm_or_si128(x0, x1)))
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + o), mapAsciiBlock(x0, upper));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + o + 8), mapAsciiBlock(x1, upper));
            i += 16;
            o += 16;
        }
        if (i >= n)
            break;
        if (i + 8 <= n) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            if (asciiBlock(x)) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + o), mapAsciiBlock(x, upper));
                i += 8;
                o += 8;
                continue;
            }
        }
#endif
        const CaseEntry& e = table[src[i++]];
        if (e.length == 1) {
            dest[o++] = e.units[0];
        } else {
            for (unsigned int k = 0; k < e.length; ++k)
                dest[o++] = e.units[k];
        }
    }
    return o;
}

// Maps buf[0, n) in place into buf[0, total), back to front, where total >=
// n: every unit's mapping lands at or after the unit itself, so nothing is
// overwritten before it is read.
void mapBackward(IUChar* buf, unsigned int n, std::size_t total, const CaseEntry* table, bool upper)
{
    std::size_t i = n, o = total;
    while (i > 0) {
#if defined(__SSE2__)
        while (i >= 16) {
            __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + i - 16));
            __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + i - 8));
            if (!asciiBlock(_mm_or_si128(x0, x1)))
                break;
            // Both loads come before the stores, which may overlap them.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + o - 8), mapAsciiBlock(x1, upper));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + o - 16), mapAsciiBlock(x0, upper));
            i -= 16;
            o -= 16;
        }
        if (i == 0)
            break;
        if (i >= 8) {
            __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + i - 8));
            if (asciiBlock(x)) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + o - 8), mapAsciiBlock(x, upper));
                i -= 8;
                o -= 8;
                continue;
            }
        }
#endif
        const CaseEntry& e = table[buf[--i]];
        if (e.length == 1) {
            buf[--o] = e.units[0];
        } else {
            o -= e.length;
            for (unsigned int k = 0; k < e.length; ++k)
                buf[o + k] = e.units[k];
        }
    }
}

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
    const bool ownRules = hasOwnCaseRules(language);
    const CaseEntry* table = upper ? caseTables().upper : caseTables().lower;
    const unsigned int n = m_nLength;
    unsigned int stop = 0;
    const std::size_t total = ownRules ? 0 : mappedLength(m_pBuffer, n, table, &stop);
    if (!ownRules && stop == n) {
        // The tables map every unit: in place where the result fits.
        if (total == n) {
            mapForward(m_pBuffer, m_pBuffer, n, table, upper);
        } else if (total <= m_nCapacity) {
            mapBackward(m_pBuffer, n, total, table, upper);
        } else {
            ZvUString result;
            if (total > 0x7FFFFFFEu || !result.reserve(static_cast<unsigned int>(total)))
                return *this; // reported by reserve
            result.m_nLength = mapForward(result.m_pBuffer, m_pBuffer, n, table, upper);
            result.m_pBuffer[result.m_nLength] = 0;
            swap(result);
            return *this;
        }
        m_nLength = static_cast<unsigned int>(total);
        m_pBuffer[total] = 0;
        return *this;
    }

    // Text beyond the tables: the result is built aside, run by run, so that
    // a failure leaves this string as it was. A capital sigma makes the whole
    // text one run, since its lower case depends on the letters around it.
    bool whole = ownRules;
    if (!upper && !whole)
        for (unsigned int k = stop; k < n && !whole; ++k)
            whole = m_pBuffer[k] == 0x03A3;
    ZvUString result;
    if (!result.reserve(n + 16))
        return *this;
    unsigned int i = 0;
    while (i < n) {
        unsigned int j = i;
        if (!whole && tableLength(table, m_pBuffer[i]) != 0) {
            while (j < n && tableLength(table, m_pBuffer[j]) != 0)
                ++j;
            // At most three units per unit, and eight spare for a vector store.
            if (3u * (j - i) + 8 > 0x7FFFFFFEu - result.m_nLength ||
                !result.reserve(result.m_nLength + 3 * (j - i) + 8))
                return *this;
            result.m_nLength += mapForward(result.m_pBuffer + result.m_nLength, m_pBuffer + i, j - i, table, upper);
        } else {
            if (whole)
                j = n;
            else
                while (j < n && tableLength(table, m_pBuffer[j]) == 0)
                    ++j;
            const int32_t runLength = static_cast<int32_t>(j - i);
            int32_t room = static_cast<int32_t>(result.m_nCapacity - result.m_nLength);
            int32_t need = mapFull(result.m_pBuffer + result.m_nLength, room, m_pBuffer + i, runLength, upper, language);
            if (need > room) {
                if (!result.reserve(result.m_nLength + static_cast<unsigned int>(need)))
                    return *this;
                room = static_cast<int32_t>(result.m_nCapacity - result.m_nLength);
                need = mapFull(result.m_pBuffer + result.m_nLength, room, m_pBuffer + i, runLength, upper, language);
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
