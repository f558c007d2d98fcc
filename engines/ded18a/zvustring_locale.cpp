// zvustring_locale.cpp - the engine string's operations that depend on a
// locale: multibyte assignment and case mapping.
//
// Multibyte text is read in the locale's code page (UTF-8 without a
// locale); invalid bytes become U+FFFD. Case mapping follows the locale's
// language (Turkish and Azeri dotted and dotless i) or the root rules
// without one. ASCII is mapped by table where the language allows; runs of
// other text go through ICU's full mappings ("ß" -> "SS").
#include <zededoze/zvustring.h>

#include <cstring>
#include <vector>

#include <unicode/ustring.h>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvlocale.h"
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
    std::vector<char> back(static_cast<std::size_t>(m_nLength) * page->maxBytesPerChar() + page->shiftSize() + 1);
    std::size_t used = 0;
    state = page->initialState();
    std::size_t n = page->fromUnicode(m_pBuffer, m_nLength, used, back.data(), back.size(), state, true);
    return n == bytes && std::memcmp(back.data(), text, bytes) == 0 ? 0 : 1;
}

namespace {

inline bool isAscii(IUChar u) { return u < 0x80; }

// Lower-casing U+03A3 depends on the letters around it (final sigma), so a
// text holding it is mapped as a whole, never in runs.
inline bool needsWholeText(const IUChar* p, unsigned int n, bool upper)
{
    if (upper)
        return false;
    for (unsigned int i = 0; i < n; ++i)
        if (p[i] == 0x03A3)
            return true;
    return false;
}

// Maps src[0, n) with ICU into dest (room for cap units); returns the length
// the mapping needs (more than cap when it did not fit), or -1 on failure.
int32_t mapWithIcu(IUChar* dest, int32_t cap, const IUChar* src, int32_t n, bool upper, const char* language)
{
    UErrorCode error = U_ZERO_ERROR;
    int32_t need = upper ? u_strToUpper(dest, cap, src, n, language, &error)
                         : u_strToLower(dest, cap, src, n, language, &error);
    if (error == U_BUFFER_OVERFLOW_ERROR || error == U_STRING_NOT_TERMINATED_WARNING)
        return need;
    return U_FAILURE(error) ? -1 : need;
}

} // namespace

// Languages whose rules change the case of ASCII letters (i and I).
inline bool mapsAsciiOwnWay(const char* language)
{
    return std::strcmp(language, "tr") == 0 || std::strcmp(language, "az") == 0;
}

ZvUString& ZvUString::caseMap(const ZvLocale* locale, bool upper)
{
    const char* language = locale != nullptr ? locale->getLanguage() : "";
    const bool ownAscii = mapsAsciiOwnWay(language);
    const unsigned int n = m_nLength;
    unsigned int first = 0;
    while (first < n && isAscii(m_pBuffer[first]))
        ++first;
    if (ownAscii)
        first = 0; // the whole text goes through the language's rules
    if (first == n) {
        // All ASCII, the common case: in place.
        IUChar* p = m_pBuffer;
        if (upper) {
            for (unsigned int k = 0; k < n; ++k)
                if (p[k] >= u'a' && p[k] <= u'z')
                    p[k] = IUChar(p[k] - 32);
        } else {
            for (unsigned int k = 0; k < n; ++k)
                if (p[k] >= u'A' && p[k] <= u'Z')
                    p[k] = IUChar(p[k] + 32);
        }
        return *this;
    }

    // Other text may change length ("ß" -> "SS"): build the result aside, run
    // by run, so that a failure leaves this string as it was.
    const bool whole = ownAscii || needsWholeText(m_pBuffer + first, n - first, upper);
    ZvUString result;
    if (!result.reserve(n + 16))
        return *this;
    unsigned int i = 0;
    while (i < n) {
        unsigned int j = i;
        if (isAscii(m_pBuffer[i]) && !whole) {
            while (j < n && isAscii(m_pBuffer[j]))
                ++j;
            if (!result.reserve(result.m_nLength + (j - i)))
                return *this;
            IUChar* out = result.m_pBuffer + result.m_nLength;
            for (unsigned int k = i; k < j; ++k) {
                IUChar u = m_pBuffer[k];
                if (upper && u >= u'a' && u <= u'z')
                    u = IUChar(u - 32);
                else if (!upper && u >= u'A' && u <= u'Z')
                    u = IUChar(u + 32);
                out[k - i] = u;
            }
            result.m_nLength += j - i;
        } else {
            if (whole)
                j = n;
            else
                while (j < n && !isAscii(m_pBuffer[j]))
                    ++j;
            const int32_t runLength = static_cast<int32_t>(j - i);
            int32_t room = static_cast<int32_t>(result.m_nCapacity - result.m_nLength);
            int32_t need = mapWithIcu(result.m_pBuffer + result.m_nLength, room, m_pBuffer + i, runLength, upper, language);
            if (need > room) {
                if (!result.reserve(result.m_nLength + static_cast<unsigned int>(need)))
                    return *this;
                room = static_cast<int32_t>(result.m_nCapacity - result.m_nLength);
                need = mapWithIcu(result.m_pBuffer + result.m_nLength, room, m_pBuffer + i, runLength, upper, language);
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
