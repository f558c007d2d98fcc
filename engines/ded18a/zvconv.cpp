// zvconv.cpp - the engine's conversion functions over a locale's code page.
#include "ded18a/zvconv.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvlocale.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The converting functions and zvUIsValid resolve their page here first. A page taken from a
// locale is the address of a reference, so only the UTF-8 fallback can hand back null, and the
// page == nullptr tests in the callers are for that case.
const ZvCodePage* pageOf(const ZvLocale* locale)
{
    if (locale == nullptr)
        locale = ZvLocale::getGlobalLocale();
    return locale != nullptr ? &locale->getCodePage() : ZvCodePage::get(65001);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZV_SANITIZED 1
#endif
#endif

// Units before the terminator, 8 at a time. The aligned 16-byte reads never
// cross into another page, but may read past the terminator within its
// block, which sanitizers would report: they get the plain loop.
std::size_t unitLength(const IUChar* s)
{
#if defined(__SSE2__) && !defined(ZV_SANITIZED)
    const IUChar* p = s;
    // Checks single units until p is 16-byte aligned, as _mm_load_si128 requires. s must itself be
    // aligned for IUChar: steps of two bytes reach a multiple of 16 only from an even address.
    while ((reinterpret_cast<std::uintptr_t>(p) & 15) != 0) {
        if (*p == 0)
            return static_cast<std::size_t>(p - s);
        ++p;
    }
    const __m128i zero = _mm_setzero_si128();
    for (;; p += 8) {
        __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
        // The comparison sets both bytes of a zero unit and movemask gives one bit per byte, so
        // each unit owns two bits. A terminator in unit 3 sets bits 6 and 7; ctz gives 6, and 6 /
        // 2 = 3.
        unsigned int mask = static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, zero)));
        if (mask != 0)
            return static_cast<std::size_t>(p - s) + static_cast<unsigned int>(__builtin_ctz(mask)) / 2;
    }
#else
    return std::char_traits<IUChar>::length(s);
#endif
}

} // namespace

unsigned int zvU2M(const IUChar* source, char* destination, const ZvLocale* locale)
{
    const ZvCodePage* page = pageOf(locale);
    if (source == nullptr || destination == nullptr || page == nullptr) {
        if (destination != nullptr)
            *destination = '\0';
        return 0;
    }
    std::size_t consumed = 0;
    int state = page->initialState();
    // The capacity of (size_t)-1 switches the bound off, so the destination must have room for the
    // whole result and for the terminator stored at index n afterwards.
    std::size_t n = page->fromUnicode(source, unitLength(source), consumed, destination,
                                      static_cast<std::size_t>(-1), state, true);
    destination[n] = '\0';
    return static_cast<unsigned int>(n);
}

unsigned int zvM2U(const char* source, IUChar* destination, const ZvLocale* locale)
{
    const ZvCodePage* page = pageOf(locale);
    if (source == nullptr || destination == nullptr || page == nullptr) {
        if (destination != nullptr)
            *destination = 0;
        return 0;
    }
    std::size_t consumed = 0;
    int state = page->initialState();
    std::size_t n = page->toUnicode(source, std::strlen(source), consumed, destination,
                                    static_cast<std::size_t>(-1), state, true);
    destination[n] = 0;
    return static_cast<unsigned int>(n);
}

unsigned int zvU2M(const IUChar* source, int sourceLength, int& consumed, char* destination,
                   int capacity, int initialState, int& finalState, IBOOLEAN flag,
                   const ZvLocale* locale)
{
    // Both outputs are set before the null checks, so a call that returns early reports nothing
    // consumed and an unchanged state.
    consumed = 0;
    finalState = initialState;
    const ZvCodePage* page = pageOf(locale);
    if (source == nullptr || destination == nullptr || page == nullptr)
        return 0;
    std::size_t length = sourceLength < 0 ? unitLength(source) : static_cast<std::size_t>(sourceLength);
    // consumed is an int, so a longer source is cut to INT_MAX units; the caller sees from
    // consumed where to go on.
    if (length > INT_MAX)
        length = INT_MAX;
    std::size_t used = 0;
    int state = initialState;
    std::size_t n = page->fromUnicode(source, length, used, destination,
                                      capacity < 0 ? 0 : static_cast<std::size_t>(capacity), state,
                                      flag != IFALSE);
    consumed = static_cast<int>(used);
    finalState = state;
    return static_cast<unsigned int>(n);
}

unsigned int zvM2U(const char* source, int sourceLength, int initialState, int& finalState,
                   int& consumed, IUChar* destination, unsigned int capacity, int flag,
                   const ZvLocale* locale)
{
    // finalState comes before consumed in this signature, while the bounded zvU2M has them the
    // other way round with initialState between. Both are int references, so the compiler does not
    // notice a swap.
    consumed = 0;
    finalState = initialState;
    const ZvCodePage* page = pageOf(locale);
    if (source == nullptr || destination == nullptr || page == nullptr)
        return 0;
    std::size_t length = sourceLength < 0 ? std::strlen(source) : static_cast<std::size_t>(sourceLength);
    if (length > INT_MAX)
        length = INT_MAX;
    std::size_t used = 0;
    int state = initialState;
    std::size_t n = page->toUnicode(source, length, used, destination, capacity, state, flag != 0);
    consumed = static_cast<int>(used);
    finalState = state;
    return static_cast<unsigned int>(n);
}

int zvUIsValid(std::uint32_t codePoint, const ZvLocale* locale)
{
    const ZvCodePage* page = pageOf(locale);
    return page != nullptr && page->canEncode(codePoint) ? 1 : 0;
}

int zvUCheckAll(const IUChar* text, unsigned int& position, ZvUCharTest test, const ZvLocale* locale)
{
    if (text == nullptr || test == nullptr)
        return 0;
    unsigned int i = 0;
    while (text[i] != 0) {
        std::uint32_t c = text[i];
        unsigned int units = 1;
        // Reading text[i + 1] stays inside the text: text[i] is not zero, so the next unit is at
        // worst the terminator, which is no low surrogate. For D83D DE00 the sum is 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        if ((c & 0xFC00) == 0xD800 && (text[i + 1] & 0xFC00) == 0xDC00) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            units = 2;
        }
        if (test(c, locale) == 0) {
            position = i;
            return 0;
        }
        i += units;
    }
    position = i;
    return 1;
}

char* zvUnicodeToLatin1(const IUChar* text, unsigned int count)
{
    if (text == nullptr)
        return nullptr;
    std::size_t n = 0;
    // count is an upper limit, and an earlier zero unit ends the copy, so (unsigned)-1 simply
    // means no limit.
    while (n < count && text[n] != 0)
        ++n;
    char* copy = static_cast<char*>(::operator new(n + 1, std::nothrow));
    if (copy == nullptr)
        return nullptr;
    // Units are converted one by one, so a surrogate pair becomes two question marks.
    for (std::size_t i = 0; i < n; ++i)
        copy[i] = text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
    copy[n] = '\0';
    return copy;
}
