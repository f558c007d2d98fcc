// iuformat.cpp - the typed front end of the formatting language.
//
// The format is read directive by directive with the grammar the header
// shares with the compile-time check. A directive whose arguments match
// their kinds is formatted alone by the engine, from a directive rebuilt for
// the argument's real type; one that does not match is asserted and copied
// as it stands, so no argument is ever read as another type.
#include <zededoze/iustring.h>
#include <zededoze/zvdecimal.h>
#include <zededoze/zvustring.h>

#include <climits>
#include <cstdio>

#include "ded18a/zvformat.h"
#include "sdkassert.h"

using zededoze_internal::FormatDirective;

namespace {

// Hands the engine the one value of a rebuilt directive.
class OneValue : public ZvFormatArgs {
public:
    explicit OneValue(ZvFormatArg value) : m_value(value) {}
    ZvFormatArg next(ZvFormatArgClass) override
    {
        // A rebuilt directive reads one value (its "*"s are digits now); a
        // second read would get zero.
        ZvFormatArg v = m_value;
        m_value.u = 0;
        return v;
    }

private:
    ZvFormatArg m_value;
};

template <class C>
void appendUnits(ZvUString& out, const C* text, std::size_t n)
{
    IUChar chunk[64];
    while (n > 0) {
        std::size_t k = n < 64 ? n : 64;
        for (std::size_t j = 0; j < k; ++j)
            chunk[j] = static_cast<IUChar>(static_cast<typename std::make_unsigned<C>::type>(text[j]));
        out.replace(out.getLength(), 0, chunk, static_cast<unsigned int>(k));
        text += k;
        n -= k;
    }
}

// Integers print with their own type's value: a signed argument of %u or %x
// as C shows it (two's complement of its width), and h or hh narrow as in C.
bool isUnsignedKind(const IFormatArg& a)
{
    return a.m_nKind == IFormatArg::IFORMAT_UINT || a.m_nKind == IFormatArg::IFORMAT_UCHAR;
}

int widthOf(const IFormatArg& a, char length)
{
    int bytes = a.m_nSize > 0 && a.m_nSize < 8 ? a.m_nSize : 8;
    if (length == 'H' && bytes > 1)
        bytes = 1;
    if (length == 'h' && bytes > 2)
        bytes = 2;
    return bytes;
}

unsigned long long asUnsigned(const IFormatArg& a, char length)
{
    int bytes = widthOf(a, length);
    return bytes >= 8 ? a.m_value.u : a.m_value.u & ((1ULL << (8 * bytes)) - 1);
}

long long asSigned(const IFormatArg& a, char length)
{
    if (length == 'H')
        return static_cast<signed char>(a.m_value.i);
    if (length == 'h')
        return static_cast<short>(a.m_value.i);
    return a.m_value.i;
}

int asInt(const IFormatArg& a)
{
    long long v = a.m_nKind == IFormatArg::IFORMAT_UINT && a.m_value.u > (unsigned long long)INT_MAX
                      ? INT_MAX
                      : a.m_value.i;
    return v > INT_MAX ? INT_MAX : v < -INT_MAX ? -INT_MAX : static_cast<int>(v);
}

template <int N>
const char* decimalText(const void* p, int fractionDigits, char (&buffer)[128])
{
    const ZvDecimalImpl<N>* d = static_cast<const ZvDecimalImpl<N>*>(p);
    if (!d || (d->m_nFlags & ZvDecimalImpl<N>::FLAG_NULL))
        return nullptr; // prints "(null)"
    int cut = 0, written = 0;
    ZiZodStringConvert<char, N>::toString(buffer, sizeof buffer, cut, written, d->m_integer, d->m_nScale, '\0',
                                          '.', fractionDigits);
    return buffer;
}

struct Rebuilt {
    char text[48];
    std::size_t n = 0;
    void put(char c)
    {
        if (n + 1 < sizeof text)
            text[n++] = c;
        text[n] = 0;
    }
    void number(int v)
    {
        char digits[16];
        int k = std::snprintf(digits, sizeof digits, "%d", v);
        for (int j = 0; j < k; ++j)
            put(digits[j]);
    }
};

// Formats one matching directive into piece.
void formatOne(ZvUString& piece, const FormatDirective& d, const IFormatArg* args, int valueIndex, int widthIndex,
               int precisionIndex)
{
    const IFormatArg& a = args[valueIndex];
    unsigned flags = d.flags;
    int width = d.width;
    int precision = d.precision;
    if (widthIndex >= 0) {
        width = asInt(args[widthIndex]);
        if (width < 0) {
            flags |= 1;
            width = -width;
        }
    }
    if (precisionIndex >= 0) {
        precision = asInt(args[precisionIndex]);
        if (precision < 0)
            precision = -1;
    }
    char conversion = d.conversion;
    bool decimal = a.m_nKind == IFormatArg::IFORMAT_DECIMAL18 || a.m_nKind == IFormatArg::IFORMAT_DECIMAL28;
    char digits[128];
    ZvFormatArg value;
    value.u = 0;
    const char* length = "";
    if (decimal) {
        // A decimal is its text; %f's precision is its number of fraction digits.
        bool fixed = conversion == 'f' || conversion == 'F';
        // Fraction digits beyond any scale are zeros: at most 64 of them fit.
        int fraction = fixed ? (precision > 64 ? 64 : precision) : -1;
        value.p = a.m_nKind == IFormatArg::IFORMAT_DECIMAL18 ? decimalText<2>(a.m_value.p, fraction, digits)
                                                             : decimalText<3>(a.m_value.p, fraction, digits);
        if (fixed)
            precision = -1;
        conversion = 's';
        flags &= 1;
    } else {
        switch (conversion) {
        case 'd': case 'i':
            if (isUnsignedKind(a)) {
                value.u = asUnsigned(a, d.length); // its value, never a negative reading of it
                conversion = 'u';
            } else {
                value.i = asSigned(a, d.length);
            }
            length = "ll";
            break;
        case 'u': case 'o': case 'x': case 'X':
            value.u = asUnsigned(a, d.length);
            length = "ll";
            break;
        case 'c': case 'C':
            value.i = a.m_value.i;
            if (d.length == 'l')
                length = "l";
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
            value.d = a.m_value.d;
            break;
        case 's':
            if (d.length == 'l')
                length = "l";
            value.p = a.m_value.p;
            break;
        default: // S p
            value.p = a.m_value.p;
            break;
        }
    }
    Rebuilt sub;
    sub.put('%');
    const char kFlags[] = "-+ #0";
    for (int bit = 0; bit < 5; ++bit)
        if (flags & (1u << bit))
            sub.put(kFlags[bit]);
    if (width > 0)
        sub.number(width);
    if (precision >= 0) {
        sub.put('.');
        sub.number(precision);
    }
    for (const char* l = length; *l; ++l)
        sub.put(*l);
    sub.put(conversion);
    OneValue source(value);
    zvFormatArgs(piece, sub.text, source);
}

template <class C>
void formatTyped(ZvUString& out, const C* f, const IFormatArg* args, unsigned int count)
{
    const int limit = zededoze_internal::kFormatMaxArgs;
    bool used[limit] = {};
    int next = 0;
    int positional = -1;
    bool faulty = false;
    ZvUString piece;
    std::size_t i = 0;
    while (f[i] != 0) {
        std::size_t start = i;
        while (f[i] != 0 && f[i] != '%')
            ++i;
        appendUnits(out, f + start, i - start);
        if (f[i] == 0)
            break;
        FormatDirective d = zededoze_internal::formatParse(f, i);
        if (d.conversion == 0) {
            appendUnits(out, f + i, 1); // not a directive: its '%' and what follows are text
            ++i;
            continue;
        }
        std::size_t begin = i;
        i = d.end;
        if (d.conversion == '%') {
            static const IUChar kPercent[] = {u'%'};
            out.replace(out.getLength(), 0, kPercent, 1);
            continue;
        }
        if (positional < 0)
            positional = d.position != 0;
        if ((d.position != 0) != (positional == 1)) {
            appendUnits(out, f + begin, i - begin); // the language copies these as they stand
            continue;
        }
        int index[3] = {-1, -1, -1}; // width, precision, value
        int star[2] = {d.widthArg, d.precisionArg};
        bool ok = true;
        for (int s = 0; s < 2 && ok; ++s) {
            if (star[s] == 0)
                continue;
            int n = star[s] > 0 ? star[s] - 1 : next++;
            ok = n < static_cast<int>(count) &&
                 zededoze_internal::formatAccepts('*', false, args[n].m_nKind);
            index[s] = n;
        }
        int n = d.position > 0 ? d.position - 1 : next++;
        ok = ok && n < static_cast<int>(count) &&
             zededoze_internal::formatAccepts(d.conversion, d.length == 'l', args[n].m_nKind);
        index[2] = n;
        if (!ok) {
            // A directive without its argument, or with one of another type:
            // copied as it stands, reading nothing.
            faulty = true;
            appendUnits(out, f + begin, i - begin);
            continue;
        }
        for (int k = 0; k < 3; ++k)
            if (index[k] >= 0 && index[k] < limit)
                used[index[k]] = true;
        formatOne(piece, d, args, index[2], index[0], index[1]);
        out.append(piece.getBuffer(), piece.getLength());
    }
    for (unsigned int k = 0; k < count; ++k)
        if (k >= static_cast<unsigned int>(limit) || !used[k])
            faulty = true; // an argument no directive used
    ZDZ_ASSERT(!faulty);
}

template <class C>
void formatInto(IUString& target, const C* format, const IFormatArg* args, unsigned int count)
{
    ZDZ_ASSERT(format != nullptr);
    ZDZ_ASSERT(args != nullptr || count == 0);
    ZvUString out;
    if (format && (args || count == 0))
        formatTyped(out, format, args, count);
    target.set(out.getBuffer(), out.getLength());
}

} // namespace

void IUFormatArgs(IUString& target, const char* format, const IFormatArg* args, unsigned int count)
{
    formatInto(target, format, args, count);
}

void IUFormatArgs(IUString& target, const IUChar* format, const IFormatArg* args, unsigned int count)
{
    formatInto(target, format, args, count);
}
