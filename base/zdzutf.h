// zdzutf.h - the library's one UTF-8 / UTF-16 codec.
//
// Every place that turns UTF-16 into UTF-8 or back (registry files, library
// paths, catalogs, the output stream, formatting, code pages) uses these, so
// the rules are the same everywhere: UTF-8 is read by the maximal-subpart
// rule (an ill-formed sequence is as many bytes as its longest valid prefix,
// at least one), overlong forms, surrogates and values above U+10FFFF are
// ill-formed, and a lone UTF-16 surrogate is ill-formed.
//
// Header-only and free of the library's other layers; the vector loops of
// the code-page engine are faster for long runs and fall back to these.
#ifndef ZEDEDOZE_ZDZUTF_H
#define ZEDEDOZE_ZDZUTF_H

#include <cstddef>
#include <string>

namespace zdz {
namespace utf {

// The replacement character conversions substitute for ill-formed input.
constexpr char32_t kReplacement = 0xFFFD;
// What decodeUtf8 and decodeUtf16 report for an ill-formed sequence.
constexpr char32_t kIllFormed = 0xFFFFFFFFu;

constexpr bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
constexpr bool isLeadSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool isTrailSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool isScalar(char32_t c) { return c <= 0x10FFFF && !isSurrogate(c); }

constexpr char32_t combineSurrogates(char32_t lead, char32_t trail)
{
    return 0x10000 + ((lead - 0xD800) << 10) + (trail - 0xDC00);
}

// Bytes the UTF-8 form of the scalar value c takes (1..4).
constexpr unsigned utf8Length(char32_t c)
{
    return c < 0x80 ? 1u : c < 0x800 ? 2u : c < 0x10000 ? 3u : 4u;
}

// Writes the UTF-8 form of the scalar value c at out (room for
// utf8Length(c) bytes); returns the bytes written. c must be a scalar
// value: callers substitute kReplacement for a lone surrogate first.
template <typename Byte>
inline unsigned encodeUtf8(char32_t c, Byte* out)
{
    if (c < 0x80) {
        out[0] = static_cast<Byte>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<Byte>(0xC0 | (c >> 6));
        out[1] = static_cast<Byte>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<Byte>(0xE0 | (c >> 12));
        out[1] = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<Byte>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<Byte>(0xF0 | (c >> 18));
    out[1] = static_cast<Byte>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<Byte>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<Byte>(0x80 | (c & 0x3F));
    return 4;
}

inline void appendUtf8(std::string& out, char32_t c)
{
    char bytes[4];
    out.append(bytes, encodeUtf8(c, bytes));
}

// Writes c as one or two UTF-16 units; returns the units written.
inline unsigned encodeUtf16(char32_t c, char16_t* out)
{
    if (c < 0x10000) {
        out[0] = static_cast<char16_t>(c);
        return 1;
    }
    c -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return 2;
}

// Reads one character of UTF-8 from [p, p + avail), avail >= 1. Returns the
// bytes it spans and sets c to the scalar value, or to kIllFormed for an
// ill-formed sequence, whose length is then its maximal subpart.
inline std::size_t decodeUtf8(const unsigned char* p, std::size_t avail, char32_t& c)
{
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    unsigned need;
    unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0; // overlong below
        else if (b0 == 0xED)
            hi = 0x9F; // surrogates above
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90; // overlong below
        else if (b0 == 0xF4)
            hi = 0x8F; // above U+10FFFF
    } else {
        c = kIllFormed;
        return 1;
    }
    std::size_t i = 1;
    for (; i <= need; ++i) {
        if (i >= avail) {
            c = kIllFormed;
            return i;
        }
        const unsigned char b = p[i];
        const unsigned char low = i == 1 ? lo : 0x80, high = i == 1 ? hi : 0xBF;
        if (b < low || b > high) {
            c = kIllFormed;
            return i;
        }
        c = (c << 6) | (b & 0x3F);
    }
    return i;
}

// Reads one character of UTF-16 from [p, p + avail), avail >= 1: a pair or
// a single unit. Sets c to the scalar value, or to kIllFormed for a lone
// surrogate (one unit); returns the units it spans.
inline std::size_t decodeUtf16(const char16_t* p, std::size_t avail, char32_t& c)
{
    const char32_t u = p[0];
    if (!isSurrogate(u)) {
        c = u;
        return 1;
    }
    if (isLeadSurrogate(u) && avail > 1 && isTrailSurrogate(p[1])) {
        c = combineSurrogates(u, p[1]);
        return 2;
    }
    c = kIllFormed;
    return 1;
}

// UTF-16 to UTF-8, appended to out. A lone surrogate becomes U+FFFD when
// replace is true; otherwise the conversion stops and returns false (out
// then holds the text before it).
inline bool utf16ToUtf8(const char16_t* text, std::size_t length, std::string& out, bool replace)
{
    out.reserve(out.size() + length);
    for (std::size_t i = 0; i < length;) {
        char32_t c;
        i += decodeUtf16(text + i, length - i, c);
        if (c == kIllFormed) {
            if (!replace)
                return false;
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return true;
}

// UTF-8 to UTF-16, appended to out. Each ill-formed maximal subpart becomes
// one U+FFFD when replace is true; otherwise the conversion stops and
// returns false.
inline bool utf8ToUtf16(const unsigned char* text, std::size_t length, std::u16string& out, bool replace)
{
    out.reserve(out.size() + length);
    for (std::size_t i = 0; i < length;) {
        char32_t c;
        i += decodeUtf8(text + i, length - i, c);
        if (c == kIllFormed) {
            if (!replace)
                return false;
            c = kReplacement;
        }
        char16_t units[2];
        out.append(units, encodeUtf16(c, units));
    }
    return true;
}

} // namespace utf
} // namespace zdz

#endif
