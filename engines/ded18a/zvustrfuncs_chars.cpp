// zvustrfuncs_chars.cpp - the character properties of the text engine:
// comparison after Unicode simple case folding, and classification.
#include "ded18a/zvustrfuncs.h"

#include <cstdint>

#include "zdzutf.h"
#include "ded18a/zvuchar.h"

#include "ded18a/zvustrfuncs_blank.h"

using zvustr::isBlank;

namespace {

inline IUChar foldAscii(IUChar c)
{
    return (c >= u'A' && c <= u'Z') ? IUChar(c + 32) : c;
}

// Reads the code point at s[i] (a lone surrogate stands for itself), advances i.
inline std::int32_t nextCodePoint(const IUChar* s, std::size_t& i, std::size_t n)
{
    std::int32_t c = s[i++];
    if (zdz::utf::isLeadSurrogate(char32_t(c)) && i < n && zdz::utf::isTrailSurrogate(s[i]))
        c = std::int32_t(zdz::utf::combineSurrogates(char32_t(c), s[i++]));
    return c;
}

// Orders two code points as their UTF-16 forms order by code unit, so that
// the "i" comparisons agree with the plain ones on texts without case.
inline int compareAsUnits(std::int32_t x, std::int32_t y)
{
    IUChar xu[2], yu[2];
    int xn = int(zdz::utf::encodeUtf16(char32_t(x), xu));
    int yn = int(zdz::utf::encodeUtf16(char32_t(y), yu));
    if (xu[0] != yu[0])
        return int(xu[0]) - int(yu[0]);
    if (xn == 1 || yn == 1)
        return xn - yn;
    return int(xu[1]) - int(yu[1]);
}

int compareFolded(const IUChar* a, const IUChar* b, std::size_t n)
{
    std::size_t i = 0, j = 0;
    while (i < n && j < n) {
        IUChar ua = a[i], ub = b[j];
        if (ua < 0x80 && ub < 0x80) {
            // Both ASCII: fold by table, also catching the terminator.
            IUChar fa = foldAscii(ua), fb = foldAscii(ub);
            if (fa != fb || fa == 0)
                return int(fa) - int(fb);
            ++i; ++j;
            continue;
        }
        std::int32_t ca = zvuchar::foldCase(nextCodePoint(a, i, n));
        std::int32_t cb = zvuchar::foldCase(nextCodePoint(b, j, n));
        if (ca != cb)
            return compareAsUnits(ca, cb);
    }
    return 0;
}

} // namespace

int zvUStricmp(const IUChar* a, const IUChar* b)
{
    return compareFolded(a, b, SIZE_MAX);
}

int zvUStrnicmp(const IUChar* a, const IUChar* b, unsigned int n)
{
    return compareFolded(a, b, n);
}

int zvUIsAnyDigit(IUChar c)
{
    if (c < 0x80)
        return c >= u'0' && c <= u'9';
    return zvuchar::isdigit(c) ? 1 : 0;
}

int zvUIsDigit(IUChar c)
{
    return c >= u'0' && c <= u'9';
}

int zvUIsAlnum(IUChar c)
{
    if (c < 0x80)
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return zvuchar::isalnum(c) ? 1 : 0;
}

int zvUIsSpace(IUChar c)
{
    return isBlank(c) ? 1 : 0;
}
