// zvustring_locale.cpp - the engine string's operations that depend on a
// locale: multibyte assignment and case mapping.
//
// Multibyte text is read in the locale's code page (UTF-8 without a
// locale); invalid bytes become U+FFFD. Case mapping follows the locale's
// language: where it has rules of its own (Turkish and Azeri dotted and
// dotless i, Lithuanian dots, Greek accents, Armenian ligatures) the text goes
// through the full mapping in that language (zvuchar.h); otherwise the root
// rules apply, ASCII eight units at a time, the rest of the BMP by table
// ("ß" -> "SS"), surrogates and the final sigma in their context.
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

// In the root rules every BMP unit is mapped by the compiled-in two-stage
// table (zvuchar_data.h), also when the mapping is longer than the unit
// ("ß" -> "SS"); ASCII eight units at a time. The units of length 0 in the
// table (surrogates, the capital sigma in lower case) are mapped in their
// context, which is then read from the intact source.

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

// Maps the unit (or surrogate pair) at src[i] of src[0, n) to dest[o],
// advancing both.
inline void mapUnit(IUChar* dest, unsigned int& o, const IUChar* src, unsigned int n, unsigned int& i, bool upper)
{
    const IUChar u = src[i];
    const std::uint32_t e = zvuchar::bmpCaseEntry(upper, u);
    const unsigned len = zvuchar::bmpCaseLength(e);
    if (len == 1) {
        dest[o++] = static_cast<IUChar>(u + e);
        ++i;
    } else if (len != 0) {
        const IUChar* m = zvCaseStrings + (e & 0xFFFF);
        for (unsigned int k = 0; k < len; ++k)
            dest[o++] = m[k];
        ++i;
    } else {
        std::int32_t consumed = 0;
        o += zvuchar::mapInContext(upper, src, static_cast<std::int32_t>(n), static_cast<std::int32_t>(i), dest + o,
                                   &consumed);
        i += static_cast<unsigned int>(consumed);
    }
}

// The length of the ASCII text at the start of p[0, n).
unsigned int asciiPrefix(const IUChar* p, unsigned int n)
{
    unsigned int i = 0;
#if defined(__SSE2__)
    while (i + 32 <= n) {
        __m128i x = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8))),
                                 _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 24))));
        if (!asciiBlock(x))
            break;
        i += 32;
    }
#endif
    while (i < n && p[i] < 0x80)
        ++i;
    return i;
}

// Case-maps the ASCII text buf[0, n) in place.
void mapAscii(IUChar* buf, unsigned int n, bool upper)
{
    unsigned int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + i));
        __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + i + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + i), mapAsciiBlock(x0, upper));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + i + 8), mapAsciiBlock(x1, upper));
    }
#endif
    const unsigned from = upper ? u'a' : u'A';
    for (; i < n; ++i)
        if (static_cast<unsigned>(buf[i] - from) < 26u)
            buf[i] = static_cast<IUChar>(buf[i] ^ 0x20);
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
    if (hasOwnCaseRules(language)) {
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

    const unsigned int ascii = asciiPrefix(m_pBuffer, n);
    if (ascii == n) {
        mapAscii(m_pBuffer, n, upper);
        return *this;
    }

    // Other text is mapped in one pass into a string built aside: a failure
    // leaves this string as it was, and the context of a unit (final sigma)
    // is read from the text as it was. Blocks of eight ASCII units are
    // mapped at once, the units of other blocks by table, one by one.
    ZvUString result;
    const std::size_t kMost = 0x7FFFFFFEu;
    const std::size_t first = std::size_t(n) + n / 8 + kBlockRoom;
    if (!result.reserve(static_cast<unsigned int>(first < kMost ? first : kMost)))
        return *this; // reported by reserve
    const IUChar* src = m_pBuffer;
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
#if defined(__SSE2__)
        if (i + 8 <= n) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            // The ASCII units by vector (the others pass unchanged), then
            // the others by table while each maps to one unit.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + o), mapAsciiBlock(x, upper));
            unsigned others = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(
                                  _mm_and_si128(x, _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128()))) ^
                              0xFFFFu;
            others &= 0x5555u; // a bit per unit
            while (others != 0) {
                const unsigned int k = static_cast<unsigned>(__builtin_ctz(others)) / 2;
                const IUChar u = src[i + k];
                const std::uint32_t e = zvuchar::bmpCaseEntry(upper, u);
                if (zvuchar::bmpCaseLength(e) != 1)
                    break;
                dest[o + k] = static_cast<IUChar>(u + e);
                others &= others - 1;
            }
            if (others == 0) {
                i += 8;
                o += 8;
                continue;
            }
            // From the first unit of another length on, one by one.
            const unsigned int k = static_cast<unsigned>(__builtin_ctz(others)) / 2;
            const unsigned int end = i + 8;
            i += k;
            o += k;
            while (i < end)
                mapUnit(dest, o, src, n, i, upper);
            continue;
        }
#endif
        mapUnit(dest, o, src, n, i, upper);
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
