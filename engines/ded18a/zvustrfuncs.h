// zvustrfuncs.h - the text engine's C-style functions on zero-terminated
// UTF-16 texts, and the scanning primitives the engine string is built on.
//
// Comparison is by code unit for the plain forms and after Unicode simple case
// folding for the "i" forms. Classification follows the Unicode character
// database. The number readers accept optional white space and a sign; their
// statuses are 1 (a valid number), 0 (not a number), 2 (out of range, value
// clamped). None of the functions tests its pointer arguments.
#ifndef ZEDEDOZE_DED18A_ZVUSTRFUNCS_H
#define ZEDEDOZE_DED18A_ZVUSTRFUNCS_H

#include <cstddef>
#include <cstdint>

#include <zededoze/iframe.h>

class ZvLocale;

// Statuses of zvUToI32 and zvUToI64.
enum { ZVU_NOT_A_NUMBER = 0, ZVU_VALID = 1, ZVU_OUT_OF_RANGE = 2 };

int zvUStrcmp(const IUChar* a, const IUChar* b);
int zvUStricmp(const IUChar* a, const IUChar* b);
int zvUStrncmp(const IUChar* a, const IUChar* b, unsigned int n);
int zvUStrnicmp(const IUChar* a, const IUChar* b, unsigned int n);
IUChar* zvUStrcpy(IUChar* dest, const IUChar* src);
// As strncpy: copies at most n units and fills the rest of the n with zeros;
// dest is not terminated when src has n units or more.
IUChar* zvUStrncpy(IUChar* dest, const IUChar* src, unsigned int n);
unsigned int zvUStrlen(const IUChar* s);

// Reads an integer in base (2 to 36, or 0: prefix 0x hexadecimal, 0 octal,
// else decimal) like strtol: clamps to LONG_MIN/LONG_MAX; *end (when end is
// not null) is the unit after the number, or s when there is none.
long zvUStrtol(const IUChar* s, const IUChar** end, int base);
long zvUToL(const IUChar* s);
// The whole text must be the number (blanks around it allowed); status
// receives ZVU_VALID, ZVU_NOT_A_NUMBER (the value of the leading digits is
// still returned) or ZVU_OUT_OF_RANGE (clamped). status may be null.
int zvUToI32(const IUChar* s, int* status);
std::int64_t zvUToI64(const IUChar* s, int* status);
// Reads a floating-point number in the C locale's syntax (decimal or 0x
// hexadecimal, exponent, inf, infinity, nan); out-of-range values give
// +-HUGE_VAL or a signed zero. end may be null.
double zvUStrtod(const IUChar* s, const IUChar** end, const ZvLocale* locale);

// 1 or 0.
int zvUIsAnyDigit(IUChar c); // any Unicode decimal digit
int zvUIsDigit(IUChar c);    // "0" to "9" only
int zvUIsAlnum(IUChar c);
int zvUIsSpace(IUChar c);    // Unicode White_Space

const IUChar* zvUStrchr(const IUChar* s, IUChar c);
IUChar* zvUStrchr(IUChar* s, IUChar c);

// Scanning primitives over counted ranges (never read past p + n).
// Position of the first c in [p, p + n), or n.
std::size_t zvUScanUnit(const IUChar* p, std::size_t n, IUChar c);
// Units before the first zero unit, at most n: the length of a counted text
// that stops at its terminator. Like zvUStrlen it may read past the zero
// within the zero's page, never past p + n otherwise.
std::size_t zvUStrnlen(const IUChar* p, std::size_t n);
// The same for n <= 16 (the pieces appends are made of), inline.
inline std::size_t zvUShortStrnlen(const IUChar* p, std::size_t n);
// Position of the first occurrence of needle (m >= 1 units) in [p, p + n), or n.
std::size_t zvUScanText(const IUChar* p, std::size_t n, const IUChar* needle, std::size_t m);

// ---- inline implementations ------------------------------------------------

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize_address, no_sanitize_thread))
#endif
inline std::size_t zvUShortStrnlen(const IUChar* p, std::size_t n)
{
#if defined(__SSE2__)
    // 32 bytes that stay inside p's page can be read whatever their content;
    // a bit at n stops the search at the count.
    if ((reinterpret_cast<std::uintptr_t>(p) & 4095) <= 4096 - 32) {
        const __m128i zero = _mm_setzero_si128();
        unsigned m = static_cast<unsigned>(_mm_movemask_epi8(
                         _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zero))) |
                     (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), zero))) << 16);
        std::uint64_t bits = std::uint64_t(m) | (std::uint64_t(1) << (2 * n));
        return static_cast<std::size_t>(__builtin_ctzll(bits)) / 2;
    }
#endif
    std::size_t k = 0;
    while (k < n && p[k] != 0)
        ++k;
    return k;
}

#endif
