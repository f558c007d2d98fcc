// zvustrfuncs_num.cpp - the number readers of the text engine: integers
// in any base as strtol reads them, whole-text integers with a status, and
// floating-point numbers in the C locale's syntax.
#include "ded18a/zvustrfuncs.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include "zdzutf.h"
#include "ded18a/zvuchar.h"

#include "ded18a/zvustrfuncs_blank.h"

using zvustr::isBlank;

namespace {

// Value of c as a digit of base (ASCII letters beyond 9), or -1.
inline int digitValue(IUChar c, int base)
{
    int v;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'a' && c <= u'z')
        v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'Z')
        v = c - u'A' + 10;
    else if (c >= 0x80 && !zdz::utf::isSurrogate(c) && zvuchar::isdigit(c))
        v = zvuchar::charDigitValue(c); // other scripts' decimal digits
    else
        return -1;
    return v < base ? v : -1;
}

// The common reader of the integer forms: magnitude of the digits after
// blanks and sign, with overflow noted. Returns the position after the digits
// (s when there are none).
struct IntRead {
    std::uint64_t magnitude = 0; // saturates at limit + 1
    bool negative = false;
    bool overflow = false;
    bool digits = false;
};

const IUChar* readInteger(const IUChar* s, int base, std::uint64_t limit, IntRead& r)
{
    const IUChar* p = s;
    while (isBlank(*p))
        ++p;
    if (*p == u'+' || *p == u'-') {
        r.negative = *p == u'-';
        ++p;
    }
    if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') &&
        digitValue(p[2], 16) >= 0) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == u'0' ? 8 : 10;
    }
    if (base < 2 || base > 36)
        return s;
    int d;
    while ((d = digitValue(*p, base)) >= 0) {
        r.digits = true;
        if (!r.overflow) {
            if (r.magnitude > (limit - std::uint64_t(d)) / std::uint64_t(base))
                r.overflow = true;
            else
                r.magnitude = r.magnitude * std::uint64_t(base) + std::uint64_t(d);
        }
        ++p;
    }
    return r.digits ? p : s;
}

template <typename T>
T toInteger(const IUChar* s, int* status)
{
    typedef typename std::make_unsigned<T>::type U;
    const std::uint64_t maxPos = std::uint64_t(std::numeric_limits<T>::max());
    IntRead r;
    // Read against the larger (negative) limit; a positive value above maxPos
    // is out of range too.
    const IUChar* end = readInteger(s, 10, maxPos + 1, r);
    int st = ZVU_VALID;
    T value;
    if (r.overflow || (!r.negative && r.magnitude > maxPos)) {
        st = ZVU_OUT_OF_RANGE;
        value = r.negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    } else {
        value = r.negative ? T(U(0) - U(r.magnitude)) : T(r.magnitude);
    }
    if (!r.digits) {
        st = ZVU_NOT_A_NUMBER;
    } else {
        while (isBlank(*end))
            ++end;
        if (*end != 0 && st == ZVU_VALID)
            st = ZVU_NOT_A_NUMBER;
    }
    if (status)
        *status = st;
    return value;
}

} // namespace

long zvUStrtol(const IUChar* s, const IUChar** end, int base)
{
    const std::uint64_t maxPos = std::uint64_t(LONG_MAX);
    IntRead r;
    const IUChar* after = readInteger(s, base, maxPos + 1, r);
    if (end)
        *end = after;
    if (r.overflow || (!r.negative && r.magnitude > maxPos))
        return r.negative ? LONG_MIN : LONG_MAX;
    return r.negative ? long(0ul - (unsigned long)r.magnitude) : long(r.magnitude);
}

long zvUToL(const IUChar* s)
{
    return zvUStrtol(s, nullptr, 10);
}

int zvUToI32(const IUChar* s, int* status)
{
    return toInteger<std::int32_t>(s, status);
}

std::int64_t zvUToI64(const IUChar* s, int* status)
{
    return toInteger<std::int64_t>(s, status);
}

namespace {

// The longest run from p of units that can belong to a C number (ASCII
// letters, digits, sign, point, parentheses of "nan(...)"), as bytes.
bool isNumberUnit(IUChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           c == u'.' || c == u'+' || c == u'-' || c == u'(' || c == u')' || c == u'_';
}

// The exponent after the marker (lower or upper case) at t[i], advancing i
// past it; 0 when there is none. Saturates far beyond any double's range.
long readExponent(const char* t, std::size_t n, std::size_t& i, char marker)
{
    if (i >= n || (t[i] | 0x20) != marker)
        return 0;
    bool neg = false;
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-'))
        neg = t[i++] == '-';
    long exponent = 0;
    for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i)
        exponent = exponent < 100000000 ? exponent * 10 + (t[i] - '0') : exponent;
    return neg ? -exponent : exponent;
}

// Whether a decimal text whose from_chars failed with out-of-range is too big
// (true) or too small: compares its decimal exponent with 0.
bool overflows(const char* t, std::size_t n)
{
    std::size_t i = 0;
    long intDigits = 0, leadingFraction = 0;
    bool significant = false;
    for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i) {
        if (t[i] != '0')
            significant = true;
        if (significant)
            ++intDigits;
    }
    if (i < n && t[i] == '.') {
        for (++i; i < n && t[i] >= '0' && t[i] <= '9'; ++i) {
            if (!significant && t[i] == '0')
                ++leadingFraction;
            else
                significant = true;
        }
    }
    const long exponent = readExponent(t, n, i, 'e');
    long magnitude = intDigits > 0 ? intDigits + exponent : exponent - leadingFraction;
    return magnitude > 0;
}

bool overflowsHex(const char* t, std::size_t n)
{
    // Hexadecimal: a binary exponent after 'p' decides.
    long intDigits = 0, leadingFraction = 0;
    bool significant = false;
    std::size_t i = 0;
    for (; i < n && std::isxdigit(static_cast<unsigned char>(t[i])); ++i) {
        if (t[i] != '0')
            significant = true;
        if (significant)
            ++intDigits;
    }
    if (i < n && t[i] == '.') {
        for (++i; i < n && std::isxdigit(static_cast<unsigned char>(t[i])); ++i) {
            if (!significant && t[i] == '0')
                ++leadingFraction;
            else
                significant = true;
        }
    }
    const long exponent = readExponent(t, n, i, 'p');
    long magnitude = intDigits > 0 ? 4 * intDigits + exponent : exponent - 4 * leadingFraction;
    return magnitude > 0;
}

} // namespace

double zvUStrtod(const IUChar* s, const IUChar** end, const ZvLocale* /*locale*/)
{
    const IUChar* p = s;
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    bool hex = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X');
    const IUChar* body = hex ? p + 2 : p;

    std::size_t n = 0;
    while (isNumberUnit(body[n]))
        ++n;
    char local[128];
    char* text = local;
    if (n > sizeof local) {
        text = new (std::nothrow) char[n];
        if (!text) {
            if (end)
                *end = s;
            return 0.0;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>(body[i]);

    double value = 0.0;
    std::from_chars_result r = std::from_chars(text, text + n, value,
                                               hex ? std::chars_format::hex : std::chars_format::general);
    const IUChar* after;
    if (r.ec == std::errc::invalid_argument) {
        if (hex) {
            // "0x" without hexadecimal digits reads as the number 0.
            value = 0.0;
            after = p + 1;
        } else {
            after = s;
        }
    } else {
        if (r.ec == std::errc::result_out_of_range) {
            std::size_t used = static_cast<std::size_t>(r.ptr - text);
            bool big = hex ? overflowsHex(text, used) : overflows(text, used);
            value = big ? HUGE_VAL : 0.0;
        }
        after = body + (r.ptr - text);
    }
    if (text != local)
        delete[] text;
    if (end)
        *end = after;
    if (after == s)
        return 0.0;
    return negative ? -value : value;
}
