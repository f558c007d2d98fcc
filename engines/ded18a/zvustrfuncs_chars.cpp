// zvustrfuncs_chars.cpp - the character properties of the text engine:
// comparison after Unicode simple case folding, and classification.
#include "ded18a/zvustrfuncs.h"

#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "ded18a/zvustrfuncs_blank.h"

using zvustr::isBlank;

namespace {

inline IUChar foldAscii(IUChar c)
{
    return (c >= u'A' && c <= u'Z') ? IUChar(c + 32) : c;
}

// Reads the code point at s[i] (a lone surrogate stands for itself), advances i.
inline UChar32 nextCodePoint(const IUChar* s, std::size_t& i, std::size_t n)
{
    UChar32 c = s[i++];
    if (U16_IS_LEAD(c) && i < n && U16_IS_TRAIL(s[i]))
        c = U16_GET_SUPPLEMENTARY(c, s[i++]);
    return c;
}

// Orders two code points as their UTF-16 forms order by code unit, so that
// the "i" comparisons agree with the plain ones on texts without case.
inline int compareAsUnits(UChar32 x, UChar32 y)
{
    IUChar xu[2], yu[2];
    int xn = 0, yn = 0;
    U16_APPEND_UNSAFE(xu, xn, x);
    U16_APPEND_UNSAFE(yu, yn, y);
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
        UChar32 ca = u_foldCase(nextCodePoint(a, i, n), U_FOLD_CASE_DEFAULT);
        UChar32 cb = u_foldCase(nextCodePoint(b, j, n), U_FOLD_CASE_DEFAULT);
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
    return u_isdigit(c) ? 1 : 0;
}

int zvUIsDigit(IUChar c)
{
    return c >= u'0' && c <= u'9';
}

int zvUIsAlnum(IUChar c)
{
    if (c < 0x80)
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return u_isalnum(c) ? 1 : 0;
}

int zvUIsSpace(IUChar c)
{
    return isBlank(c) ? 1 : 0;
}
