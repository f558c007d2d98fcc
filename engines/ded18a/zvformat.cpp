// zvformat.cpp - the formatting language of ZvUString::sprint.
//
// A format is processed in one of two modes, fixed by its first valid
// conversion: sequential (arguments read as the directives come) or
// positional (%n$). Since a va_list can only be read front to back, a
// positional format is first scanned for the type of every argument number;
// the arguments are then read once in number order and the text is produced
// in a second pass. Directives that do not belong to the format's mode, name
// an argument whose type is unknown (a gap in the numbers) or conflict with
// an earlier use of the same number are copied as they stand, like any other
// invalid directive, and read nothing.
//
// The divisions of this unit, in order:
//   1. Output        ZvFormatSink: appends to the string's buffer, fails once.
//   2. Directives    the grammar of one directive (parseDirective) and the
//                    type of argument it reads (classOf).
//   3. Arguments     VaListArgs: a va_list read with those types.
//   4. Conversions   the field padding and one printer per family:
//                    integers, floating point, texts, pointers, characters;
//                    render dispatches to them.
//   5. Modes         scanning a format for its mode, then the sequential
//                    pass or the two positional passes.
//   6. Entry points  zvFormat and zvFormatArgs.
// The grammar itself is documented for kit code in <zededoze/zvustring.h>.
#include "ded18a/zvformat.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <type_traits>

#include "ded18a/zvustrfuncs.h"
#include "zdzutf.h"

// ---- 1. Output ---------------------------------------------------------------

// Appends to a ZvUString's buffer directly; once memory runs out it ignores
// further output.
class ZvFormatSink {
public:
    explicit ZvFormatSink(ZvUString& out) : m_rOut(out), m_bOk(true) { out.makeEmpty(); }

    bool ok() const { return m_bOk; }

    void put(IUChar u)
    {
        if (m_rOut.m_nLength == m_rOut.m_nCapacity && !grow(1))
            return;
        m_rOut.m_pBuffer[m_rOut.m_nLength++] = u;
    }
    void fill(IUChar u, std::size_t n)
    {
        if (n == 0 || !grow(n))
            return;
        IUChar* p = m_rOut.m_pBuffer + m_rOut.m_nLength;
        for (std::size_t i = 0; i < n; ++i)
            p[i] = u;
        m_rOut.m_nLength += static_cast<unsigned int>(n);
    }
    void putUnits(const IUChar* s, std::size_t n)
    {
        if (n == 0 || !grow(n))
            return;
        std::memcpy(m_rOut.m_pBuffer + m_rOut.m_nLength, s, n * sizeof(IUChar));
        m_rOut.m_nLength += static_cast<unsigned int>(n);
    }
    void putBytes(const char* s, std::size_t n)
    {
        if (n == 0 || !grow(n))
            return;
        IUChar* p = m_rOut.m_pBuffer + m_rOut.m_nLength;
        for (std::size_t i = 0; i < n; ++i)
            p[i] = static_cast<unsigned char>(s[i]);
        m_rOut.m_nLength += static_cast<unsigned int>(n);
    }
    // A value above U+10FFFF becomes U+FFFD; a surrogate value is put as
    // the one unit it is.
    void putCodePoint(std::uint32_t c)
    {
        IUChar units[2];
        putUnits(units, zdz::utf::encodeUtf16(c <= 0x10FFFF ? c : zdz::utf::kReplacement, units));
    }
    void fail() { m_bOk = false; }
    void expect(std::size_t n) { grow(n); }
    void finish()
    {
        if (m_bOk)
            m_rOut.m_pBuffer[m_rOut.m_nLength] = 0;
        else
            m_rOut.makeEmpty();
    }

private:
    // Makes room for n more units. The comparison is done by subtraction so that the sum cannot
    // wrap: length 10 and n = 5 ask for 15, while a sum that would reach UINT_MAX or more asks for
    // UINT_MAX. After one failure it refuses at once, so the result cannot continue with a hole in
    // it.
    bool grow(std::size_t n)
    {
        if (!m_bOk)
            return false;
        // An impossible size still goes to reserve, which refuses and reports it.
        std::size_t need = n < std::size_t(UINT_MAX) - m_rOut.m_nLength ? m_rOut.m_nLength + n : UINT_MAX;
        if (!m_rOut.reserve(static_cast<unsigned int>(need))) {
            m_bOk = false;
            return false;
        }
        return true;
    }

    ZvUString& m_rOut;
    bool m_bOk;
};

namespace {

// ---- 2. Directives -----------------------------------------------------------

enum Flag : unsigned { F_MINUS = 1, F_PLUS = 2, F_SPACE = 4, F_HASH = 8, F_ZERO = 16 };
enum Length { L_NONE, L_HH, L_H, L_L, L_LL, L_Z, L_J };
typedef ZvFormatArgClass ArgClass;
const ArgClass A_NONE = ZVF_NONE, A_INT = ZVF_INT, A_LONG = ZVF_LONG, A_LLONG = ZVF_LLONG,
               A_INTMAX = ZVF_INTMAX, A_SIZE = ZVF_SIZE, A_DOUBLE = ZVF_DOUBLE, A_WINT = ZVF_WINT,
               A_NARROW = ZVF_NARROW, A_WIDE = ZVF_WIDE, A_UTEXT = ZVF_UTEXT, A_POINTER = ZVF_POINTER;

const int kMaxArgs = 128;          // highest argument number of a positional format
const int kMaxFloatDigits = 1100;  // beyond this a double has only zeros to print

typedef ZvFormatArg ArgValue;

// The parsed form of one directive. A width or precision is either a literal number or an argument
// reference, not both, and the defaults tell "absent" from an explicit zero. The fields are
// meaningful only after parseDirective has returned true, since a failed parse can leave some of
// them set.
struct Directive {
    unsigned flags = 0;
    int width = -1;         // -1: none
    int widthArg = 0;       // 0: none; -1: next argument; n: argument n
    int precision = -1;     // -1: none
    int precisionArg = 0;
    int position = 0;       // 0: sequential
    Length length = L_NONE;
    char conversion = 0;
    std::size_t end = 0;    // index after the directive
    bool positional() const { return position != 0; }
};

// A wint_t narrower than int is promoted when passed through "...", and va_arg must name the
// promoted type.
typedef std::conditional<(sizeof(std::wint_t) < sizeof(int)), int, std::wint_t>::type WintPromoted;

template <typename C>
inline unsigned unitAt(const C* f, std::size_t i)
{
    // Goes through the unsigned type so that a char of 0x80 or more does not turn into a huge
    // value by sign extension before it is compared.
    return static_cast<typename std::make_unsigned<C>::type>(f[i]);
}

template <typename C>
bool readNumber(const C* f, std::size_t& i, int& value)
{
    // The sum is kept in a long long and checked after every digit, so v * 10 + 9 cannot overflow
    // before the test against INT_MAX. With no digit at i the value is 0 and the call succeeds.
    long long v = 0;
    while (unitAt(f, i) >= '0' && unitAt(f, i) <= '9') {
        v = v * 10 + (unitAt(f, i) - '0');
        if (v > INT_MAX)
            return false;
        ++i;
    }
    value = static_cast<int>(v);
    return true;
}

// Reads "n$" at i if present: 1 with the number, 0 when absent, -1 when invalid.
template <typename C>
int readPosition(const C* f, std::size_t& i, int& position)
{
    // Works on a copy of the index, so i stays put unless a full "n$" was found. In "%10d" the
    // digits 10 are read here, no '$' follows, and parseDirective reads them again as the width.
    std::size_t j = i;
    if (unitAt(f, j) < '1' || unitAt(f, j) > '9')
        return 0;
    int n;
    if (!readNumber(f, j, n)) {
        return unitAt(f, j) == '$' ? -1 : 0;
    }
    if (unitAt(f, j) != '$')
        return 0;
    if (n > kMaxArgs)
        return -1;
    position = n;
    i = j + 1;
    return 1;
}

// Parses the directive at f[start] == '%'. False when it is not a valid one.
template <typename C>
bool parseDirective(const C* f, std::size_t start, Directive& d)
{
    // No length is passed in: the format must be zero-terminated. A zero matches no flag, digit,
    // length or conversion, so the parse ends there with false, and d.end never goes past the
    // terminator.
    std::size_t i = start + 1;
    int r = readPosition(f, i, d.position);
    if (r < 0)
        return false;
    // A leading 0 is taken as a flag here, which is why a literal width starts with 1 to 9: "%05d"
    // is F_ZERO with width 5. Flags may come in any order and may repeat.
    for (;; ++i) {
        unsigned c = unitAt(f, i);
        if (c == '-') d.flags |= F_MINUS;
        else if (c == '+') d.flags |= F_PLUS;
        else if (c == ' ') d.flags |= F_SPACE;
        else if (c == '#') d.flags |= F_HASH;
        else if (c == '0') d.flags |= F_ZERO;
        else break;
    }
    if (unitAt(f, i) == '*') {
        ++i;
        int pos = 0;
        r = readPosition(f, i, pos);
        if (r < 0)
            return false;
        // -1 stands for a plain "*", which takes the next argument; "*2$" stores 2.
        d.widthArg = r ? pos : -1;
    } else if (unitAt(f, i) >= '1' && unitAt(f, i) <= '9') {
        if (!readNumber(f, i, d.width))
            return false;
    }
    if (unitAt(f, i) == '.') {
        ++i;
        if (unitAt(f, i) == '*') {
            ++i;
            int pos = 0;
            r = readPosition(f, i, pos);
            if (r < 0)
                return false;
            d.precisionArg = r ? pos : -1;
        } else {
            // A point without digits means precision 0, because readNumber then yields 0: "%.f" is
            // the same as "%.0f".
            d.precision = 0;
            if (!readNumber(f, i, d.precision))
                return false;
        }
    }
    switch (unitAt(f, i)) {
    case 'h':
        ++i;
        if (unitAt(f, i) == 'h') { d.length = L_HH; ++i; } else d.length = L_H;
        break;
    case 'l':
        ++i;
        if (unitAt(f, i) == 'l') { d.length = L_LL; ++i; } else d.length = L_L;
        break;
    case 'z': ++i; d.length = L_Z; break;
    case 'j': ++i; d.length = L_J; break;
    default: break;
    }
    unsigned c = unitAt(f, i);
    switch (c) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        break;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        if (d.length != L_NONE && d.length != L_L)
            return false;
        break;
    case 'c': case 's':
        if (d.length != L_NONE && d.length != L_L)
            return false;
        break;
    case 'S': case 'C': case 'p': case '%':
        if (d.length != L_NONE)
            return false;
        break;
    default:
        return false;
    }
    // Every argument of a directive is numbered, or none is.
    bool numbered = d.position != 0;
    // widthArg and precisionArg are 0 when unused, positive when numbered and -1 for a plain "*".
    // So "%1$*d" fails because -1 is not numbered while the value is, and "%*2$d" fails the other
    // way round.
    if ((d.widthArg != 0 && (d.widthArg > 0) != numbered) ||
        (d.precisionArg != 0 && (d.precisionArg > 0) != numbered))
        return false;
    // A percent sign takes no argument, so numbers and stars are refused. Flags and a literal
    // width still parse, and the callers then print just one '%'.
    if (c == '%' && (numbered || d.widthArg || d.precisionArg))
        return false;
    d.conversion = static_cast<char>(c);
    d.end = i + 1;
    return true;
}

// Names the type an argument is fetched as, not the one it is printed as. char and short arrive as
// int, and signed and unsigned conversions share a class, so "%1$d" and "%1$hx" can use the same
// argument. "%1$d" and "%1$ld" cannot, even where both types have the same size.
ArgClass classOf(const Directive& d)
{
    switch (d.conversion) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        switch (d.length) {
        case L_L: return A_LONG;
        case L_LL: return A_LLONG;
        case L_Z: return A_SIZE;
        case L_J: return A_INTMAX;
        default: return A_INT;
        }
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': return A_DOUBLE;
    case 'c': return d.length == L_L ? A_WINT : A_INT;
    case 'C': return A_INT;
    case 's': return d.length == L_L ? A_WIDE : A_NARROW;
    case 'S': return A_UTEXT;
    case 'p': return A_POINTER;
    default: return A_NONE;
    }
}

// ---- 3. Arguments ------------------------------------------------------------

// The arguments of a va_list, read with the type each directive names.
class VaListArgs : public ZvFormatArgs {
public:
    // Holds a pointer so that successive next calls advance one and the same list. Each class must
    // match the type the caller really passed; a wrong one would also misplace the arguments after
    // it.
    explicit VaListArgs(va_list* list) : m_pList(list) {}

    ArgValue next(ArgClass k) override
    {
        ArgValue v;
        v.u = 0;
        switch (k) {
        case A_INT: v.i = va_arg(*m_pList, int); break;
        case A_LONG: v.i = va_arg(*m_pList, long); break;
        case A_LLONG: v.i = va_arg(*m_pList, long long); break;
        case A_INTMAX: v.i = va_arg(*m_pList, std::intmax_t); break;
        case A_SIZE: v.u = va_arg(*m_pList, std::size_t); break;
        case A_DOUBLE: v.d = va_arg(*m_pList, double); break;
        case A_WINT: v.u = static_cast<std::uintmax_t>(va_arg(*m_pList, WintPromoted)); break;
        case A_NARROW: v.p = va_arg(*m_pList, const char*); break;
        case A_WIDE: v.p = va_arg(*m_pList, const wchar_t*); break;
        case A_UTEXT: v.p = va_arg(*m_pList, const IUChar*); break;
        case A_POINTER: v.p = va_arg(*m_pList, const void*); break;
        case A_NONE: break;
        }
        return v;
    }

private:
    va_list* m_pList; // a copy owned by the caller
};

// ---- 4. Conversions ----------------------------------------------------------

// Pads a field of `size` units to the width: spaces before it, or after it
// with "-". Zero padding is done by the callers, between sign and digits.
struct Field {
    ZvFormatSink& sink;
    int width;
    bool left;
    std::size_t size;
    // The caller computes the exact size of its output, creates the Field, and then writes
    // precisely that many units. Size 3 and width 8 put 5 spaces in front here, or after the text
    // when the destructor runs, so the object has to outlive the writes.
    Field(ZvFormatSink& s, const Directive& d, int w, std::size_t n)
        : sink(s), width(w), left((d.flags & F_MINUS) != 0), size(n)
    {
        // Room for the whole field first: an impossible width fails here.
        sink.expect(width > 0 && std::size_t(width) > size ? std::size_t(width) : size);
        if (!left && width > 0 && std::size_t(width) > size)
            sink.fill(u' ', std::size_t(width) - size);
    }
    ~Field()
    {
        if (left && width > 0 && std::size_t(width) > size)
            sink.fill(u' ', std::size_t(width) - size);
    }
};

// Cuts the fetched value back to the type the length names, since shorter types travel as int.
// With "hh", 300 becomes 300 - 256 = 44. L_Z and L_J values pass unchanged.
std::uintmax_t truncateUnsigned(std::uintmax_t u, Length len)
{
    switch (len) {
    case L_HH: return static_cast<unsigned char>(u);
    case L_H: return static_cast<unsigned short>(u);
    case L_NONE: return static_cast<unsigned int>(u);
    case L_L: return static_cast<unsigned long>(u);
    case L_LL: return static_cast<unsigned long long>(u);
    default: return u;
    }
}

// The signed counterpart: with "hh" a value of 200 becomes 200 - 256 = -56.
std::intmax_t truncateSigned(std::intmax_t i, Length len)
{
    switch (len) {
    case L_HH: return static_cast<signed char>(i);
    case L_H: return static_cast<short>(i);
    case L_NONE: return static_cast<int>(i);
    case L_L: return static_cast<long>(i);
    case L_LL: return static_cast<long long>(i);
    case L_Z: return static_cast<std::make_signed<std::size_t>::type>(i);
    default: return i;
    }
}

void formatInteger(ZvFormatSink& sink, const Directive& d, int width, int precision, ArgValue v)
{
    char c = d.conversion;
    bool isSigned = c == 'd' || c == 'i';
    bool negative = false;
    std::uintmax_t magnitude;
    if (isSigned) {
        std::intmax_t i = truncateSigned(v.i, d.length);
        negative = i < 0;
        magnitude = negative ? std::uintmax_t(0) - std::uintmax_t(i) : std::uintmax_t(i);
    } else {
        magnitude = truncateUnsigned(v.u, d.length);
    }
    unsigned base = (c == 'o') ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
    const char* digitsOf = c == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[64];
    int n = 0;
    for (std::uintmax_t m = magnitude; m != 0; m /= base)
        digits[n++] = digitsOf[m % base];
    // digits holds the number backwards; n == 0 for zero.
    if (n == 0 && precision != 0)
        digits[n++] = '0';
    const bool precisionGiven = precision >= 0; // the "#" of %o below raises it, which must not undo "0"
    if (c == 'o' && (d.flags & F_HASH) && (n == 0 || digits[n - 1] != '0') && precision <= n)
        precision = n + 1; // octal "#": the first digit is 0

    char prefix[2];
    int prefixLength = 0;
    if (isSigned) {
        if (negative) prefix[prefixLength++] = '-';
        else if (d.flags & F_PLUS) prefix[prefixLength++] = '+';
        else if (d.flags & F_SPACE) prefix[prefixLength++] = ' ';
    } else if ((c == 'x' || c == 'X') && (d.flags & F_HASH) && magnitude != 0) {
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = c;
    }
    std::size_t zeros = precision > n ? std::size_t(precision - n) : 0;
    std::size_t size = std::size_t(prefixLength) + zeros + std::size_t(n);
    // "0" pads with zeros when neither "-" nor a precision is given.
    if ((d.flags & F_ZERO) && !(d.flags & F_MINUS) && !precisionGiven && width > 0 &&
        std::size_t(width) > size) {
        zeros += std::size_t(width) - size;
        size = std::size_t(width);
    }
    Field field(sink, d, width, size);
    sink.putBytes(prefix, std::size_t(prefixLength));
    sink.fill(u'0', zeros);
    char forward[64];
    for (int k = 0; k < n; ++k)
        forward[k] = digits[n - 1 - k];
    sink.putBytes(forward, std::size_t(n));
}

// Wraps std::to_chars, which does not depend on the C locale and writes no terminator; callers
// work with len alone. len is set only on success, and false means the text did not fit into cap.
bool toChars(char* buf, std::size_t cap, double x, std::chars_format style, int p, std::size_t& len)
{
    std::to_chars_result r = std::to_chars(buf, buf + cap, x, style, p);
    if (r.ec != std::errc())
        return false;
    len = static_cast<std::size_t>(r.ptr - buf);
    return true;
}

// %g: choose between the fixed and the scientific form by the exponent the
// scientific form has at the precision; "#" keeps trailing zeros and point.
bool formatGeneral(char* buf, std::size_t cap, double x, int p, bool hash, std::size_t& len)
{
    // For %g the precision counts significant digits, and 0 counts as 1.
    if (p == 0)
        p = 1;
    int digits = p > kMaxFloatDigits ? kMaxFloatDigits : p;
    // The exponent is taken from the rounded scientific text, not from x itself. At precision 6,
    // 999999.9 rounds to 1.00000e+06, so its exponent is 6 and the scientific form is chosen.
    if (!toChars(buf, cap, x, std::chars_format::scientific, digits - 1, len))
        return false;
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', len));
    int exponent = 0;
    // std::from_chars accepts a minus sign but no plus, so a '+' is stepped over.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), buf + len, exponent); // the text is not terminated
    if (exponent < p && exponent >= -4) {
        // The fixed form must show p significant digits in total. 1234.5 at p = 6 has exponent 3,
        // so it gets 6 - 1 - 3 = 2 decimals, 1234.50, which the stripping below shortens to
        // 1234.5.
        int fraction = p - 1 - exponent;
        if (fraction > kMaxFloatDigits)
            fraction = kMaxFloatDigits;
        if (!toChars(buf, cap, x, std::chars_format::fixed, fraction, len))
            return false;
        // Zeros are removed only when there is a point, since the zeros of a whole number such as
        // 100 carry value. The point also stops the loop.
        if (!hash && std::memchr(buf, '.', len)) {
            while (buf[len - 1] == '0')
                --len;
            if (buf[len - 1] == '.')
                --len;
        } else if (hash && !std::memchr(buf, '.', len)) {
            buf[len++] = '.';
        }
    } else if (!hash) {
        // Strip the mantissa's trailing zeros, keep the exponent.
        std::size_t epos = static_cast<std::size_t>(e - buf);
        // m moves back from the exponent over zeros and then the point, and the exponent is moved
        // down to it: 1.00000e+06 has epos = 7 and m = 1, which gives 1e+06 and reduces len from
        // 11 to 5.
        std::size_t m = epos;
        if (std::memchr(buf, '.', epos)) {
            while (buf[m - 1] == '0')
                --m;
            if (buf[m - 1] == '.')
                --m;
        }
        std::memmove(buf + m, buf + epos, len - epos);
        len -= epos - m;
    } else if (!std::memchr(buf, '.', len)) {
        std::size_t epos = static_cast<std::size_t>(e - buf);
        std::memmove(buf + epos + 1, buf + epos, len - epos);
        buf[epos] = '.';
        ++len;
    }
    return true;
}

void formatFloat(ZvFormatSink& sink, const Directive& d, int width, int precision, double x)
{
    char c = d.conversion;
    bool upper = c == 'F' || c == 'E' || c == 'G';
    // signbit also sees the sign of negative zero, which a comparison with 0 would miss, so -0.0
    // prints as -0.000000. From here on only the absolute value is converted and the sign is
    // written separately.
    bool negative = std::signbit(x);
    double a = std::fabs(x);
    char sign = negative ? '-' : (d.flags & F_PLUS) ? '+' : (d.flags & F_SPACE) ? ' ' : 0;

    // Infinity and NaN ignore the precision and the "0" flag and are padded with spaces only.
    if (!std::isfinite(a)) {
        const char* word = std::isnan(a) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        std::size_t size = 3 + (sign ? 1 : 0);
        Field field(sink, d, width, size);
        if (sign)
            sink.put(IUChar(sign));
        sink.putBytes(word, 3);
        return;
    }
    if (precision < 0)
        precision = 6;
    bool hash = (d.flags & F_HASH) != 0;
    // "%.1200f" converts 1100 digits and leaves extra = 100, written as plain zeros. This bounds
    // the buffer whatever precision the format asks for.
    int p = precision > kMaxFloatDigits ? kMaxFloatDigits : precision;
    std::size_t extra = std::size_t(precision - p); // zeros beyond what to_chars is asked for

    // Large enough for 309 integer digits, the point, p digits and an exponent.
    char local[512];
    // Precisions up to 164 fit the local buffer, as 340 + 164 + 8 = 512; larger ones take heap
    // memory, which is released at the end of the function.
    std::size_t cap = 340 + std::size_t(p) + 8;
    char* buf = cap <= sizeof local ? local : new (std::nothrow) char[cap];
    if (!buf) {
        sink.fail();
        return;
    }
    std::size_t len = 0;
    bool done;
    std::size_t zerosAt;
    switch (c) {
    case 'f': case 'F':
        done = toChars(buf, cap, a, std::chars_format::fixed, p, len);
        // "#" demands a point even without decimals, so 3 prints as "3." here and as "3.e+00" in
        // the scientific case, where the exponent is shifted by one to make room.
        if (done && hash && p == 0)
            buf[len++] = '.';
        zerosAt = len;
        break;
    case 'e': case 'E':
        done = toChars(buf, cap, a, std::chars_format::scientific, p, len);
        if (done && hash && p == 0) {
            char* e = static_cast<char*>(std::memchr(buf, 'e', len));
            std::memmove(e + 1, e, std::size_t(buf + len - e));
            *e = '.';
            ++len;
        }
        // The extra zeros belong to the mantissa, so zerosAt marks the 'e' and the output is split
        // there. After a failed conversion the buffer has no text to search.
        zerosAt = done ? static_cast<std::size_t>(static_cast<char*>(std::memchr(buf, 'e', len)) - buf) : 0;
        break;
    default:
        done = formatGeneral(buf, cap, a, precision, hash, len);
        // A double has fewer than kMaxFloatDigits significant digits, so
        // %g never needs zeros beyond them.
        extra = 0;
        zerosAt = len;
        break;
    }
    if (done) {
        if (upper)
            for (std::size_t i = 0; i < len; ++i)
                if (buf[i] == 'e') buf[i] = 'E';
        std::size_t size = len + extra + (sign ? 1 : 0);
        std::size_t zeros = 0;
        // Unlike for integers, a precision does not switch zero padding off. "%08.2f" of -3.14159
        // has size 5, so 3 zeros go between sign and digits: -0003.14.
        if ((d.flags & F_ZERO) && !(d.flags & F_MINUS) && width > 0 && std::size_t(width) > size) {
            zeros = std::size_t(width) - size;
            size = std::size_t(width);
        }
        Field field(sink, d, width, size);
        if (sign)
            sink.put(IUChar(sign));
        sink.fill(u'0', zeros);
        sink.putBytes(buf, zerosAt);
        sink.fill(u'0', extra);
        sink.putBytes(buf + zerosAt, len - zerosAt);
    }
    if (buf != local)
        delete[] buf;
}

const char kNull[] = "(null)";

// The UTF-16 units putCodePoint writes for c.
inline std::size_t unitsOf(std::uint32_t c)
{
    return c >= 0x10000 && c <= 0x10FFFF ? 2 : 1;
}

void formatText(ZvFormatSink& sink, const Directive& d, int width, int precision, const ArgValue& v)
{
    const std::size_t limit = precision < 0 ? SIZE_MAX : std::size_t(precision);
    if (!v.p) {
        Field field(sink, d, width, 6);
        sink.putBytes(kNull, 6);
        return;
    }
    switch (d.conversion) {
    case 'S': {
        const IUChar* s = static_cast<const IUChar*>(v.p);
        std::size_t n = zvUStrnlen(s, limit);
        // The precision counts units but never splits a pair: a pair that
        // starts at the last unit is taken whole.
        if (n == limit && n != 0 && zdz::utf::isLeadSurrogate(s[n - 1]) && zdz::utf::isTrailSurrogate(s[n]))
            ++n;
        Field field(sink, d, width, n);
        sink.putUnits(s, n);
        break;
    }
    case 's':
        if (d.length == L_L) {
            // wchar_t text: code points, or UTF-16 where wchar_t has 16 bits.
            const wchar_t* s = static_cast<const wchar_t*>(v.p);
            std::size_t n = 0, units = 0;
            for (; n < limit && s[n]; ++n)
                units += unitsOf(std::uint32_t(s[n]));
            // Where wchar_t is UTF-16 the precision never splits a pair, as
            // with %S.
            if (sizeof(wchar_t) == 2 && n == limit && n != 0 && zdz::utf::isLeadSurrogate(char32_t(s[n - 1])) &&
                zdz::utf::isTrailSurrogate(char32_t(s[n]))) {
                ++n;
                ++units;
            }
            Field field(sink, d, width, units);
            for (std::size_t i = 0; i < n; ++i) {
                if (sizeof(wchar_t) > 2)
                    sink.putCodePoint(std::uint32_t(s[i]));
                else
                    sink.put(IUChar(s[i]));
            }
        } else {
            const char* s = static_cast<const char*>(v.p);
            std::size_t n;
            if (limit == SIZE_MAX) {
                n = std::strlen(s);
            } else {
                const void* z = std::memchr(s, 0, limit);
                n = z ? std::size_t(static_cast<const char*>(z) - s) : limit;
            }
            Field field(sink, d, width, n);
            sink.putBytes(s, n);
        }
        break;
    default:
        break;
    }
}

void formatPointer(ZvFormatSink& sink, const Directive& d, int width, const void* p)
{
    // Room for "0x" and two hex digits per byte of a pointer. No terminator is stored in either
    // branch; n carries the length.
    char text[2 + 2 * sizeof(void*) + 1];
    std::size_t n;
    if (!p) {
        std::memcpy(text, "(nil)", 5);
        n = 5;
    } else {
        text[0] = '0';
        text[1] = 'x';
        std::to_chars_result r = std::to_chars(text + 2, text + sizeof text,
                                               reinterpret_cast<std::uintptr_t>(p), 16);
        n = static_cast<std::size_t>(r.ptr - text);
    }
    Field field(sink, d, width, n);
    sink.putBytes(text, n);
}

void formatChar(ZvFormatSink& sink, const Directive& d, int width, const ArgValue& v)
{
    if (d.conversion == 'C') {
        Field field(sink, d, width, 1);
        sink.put(static_cast<IUChar>(v.i));
    } else if (d.length == L_L) {
        std::uint32_t c = static_cast<std::uint32_t>(v.u);
        if (sizeof(wchar_t) == 2)
            c &= 0xFFFF;
        Field field(sink, d, width, unitsOf(c));
        sink.putCodePoint(c);
    } else {
        Field field(sink, d, width, 1);
        sink.put(static_cast<unsigned char>(v.i));
    }
}

void render(ZvFormatSink& sink, const Directive& d, int width, int precision, const ArgValue& v)
{
    // INT_MIN is the callers' mark for "no width". It cannot be -1, since a "*" argument of -1 is
    // a real width, meaning "-" and 1. INT_MIN is also the one negative value whose magnitude does
    // not fit an int, so it is kept out of the negation; the formatters then get -1 and do not
    // pad.
    if (width < 0 && width != INT_MIN) {
        // A negative "*" width means "-" and its magnitude.
        Directive left = d;
        left.flags |= F_MINUS;
        render(sink, left, -width, precision, v);
        return;
    }
    if (width == INT_MIN)
        width = -1;
    switch (d.conversion) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        formatInteger(sink, d, width, precision, v);
        break;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        formatFloat(sink, d, width, precision, v.d);
        break;
    case 'c': case 'C':
        formatChar(sink, d, width, v);
        break;
    case 's': case 'S':
        formatText(sink, d, width, precision, v);
        break;
    case 'p':
        formatPointer(sink, d, width, v.p);
        break;
    default:
        break;
    }
}

// ---- 5. Modes ----------------------------------------------------------------

template <typename C>
std::size_t formatLength(const C* f)
{
    std::size_t n = 0;
    while (f[n])
        ++n;
    return n;
}

template <typename C>
void copyUnits(ZvFormatSink& sink, const C* f, std::size_t from, std::size_t to)
{
    if (from >= to)
        return;
    // Both branches are compiled for either format type, hence the casts; only the one that fits
    // the unit size ever runs.
    if (sizeof(C) == 1)
        sink.putBytes(reinterpret_cast<const char*>(f + from), to - from);
    else
        sink.putUnits(reinterpret_cast<const IUChar*>(f + from), to - from);
}

// Index of the next '%' at or after i, or n.
template <typename C>
std::size_t nextPercent(const C* f, std::size_t i, std::size_t n)
{
    // i may equal n, in which case the search covers nothing and the answer is n.
    if (sizeof(C) == 1) {
        const void* p = std::memchr(f + i, '%', n - i);
        return p ? std::size_t(static_cast<const C*>(p) - f) : n;
    }
    return i + zvUScanUnit(reinterpret_cast<const IUChar*>(f + i), n - i, u'%');
}

// The mode of the format: true when its first valid argument-taking
// directive is numbered.
template <typename C>
bool isPositional(const C* f, std::size_t n)
{
    for (std::size_t i = nextPercent(f, 0, n); i < n; i = nextPercent(f, i, n)) {
        Directive d;
        if (!parseDirective(f, i, d)) {
            i += 1;
            continue;
        }
        // "%%" takes no argument and says nothing about the mode, so it is skipped. In "%% %2$s
        // %d" the second directive decides for positional, and the %d is later copied as text.
        if (d.conversion != '%')
            return d.positional();
        i = d.end;
    }
    return false;
}

template <typename C>
bool formatSequential(ZvFormatSink& sink, const C* f, std::size_t n, ZvFormatArgs& args)
{
    std::size_t i = 0;
    while (i < n) {
        std::size_t pct = nextPercent(f, i, n);
        copyUnits(sink, f, i, pct);
        if (pct == n)
            break;
        Directive d;
        // Only the '%' is written and scanning resumes right behind it, so the rest of a rejected
        // directive is copied as ordinary text. "%d %1$s" therefore prints the "%1$s" literally,
        // and no argument is read for it.
        if (!parseDirective(f, pct, d) || d.positional()) {
            sink.put(u'%');
            i = pct + 1;
            continue;
        }
        i = d.end;
        if (d.conversion == '%') {
            sink.put(u'%');
            continue;
        }
        int width = d.width < 0 ? INT_MIN : d.width;
        int precision = d.precision;
        // Arguments must be fetched in the order width, precision, value, which is the order the
        // caller passed them in. A negative precision argument counts as none given.
        if (d.widthArg)
            width = static_cast<int>(args.next(A_INT).i);
        if (d.precisionArg) {
            precision = static_cast<int>(args.next(A_INT).i);
            if (precision < 0)
                precision = -1;
        }
        ArgValue v = args.next(classOf(d));
        render(sink, d, width, precision, v);
    }
    return sink.ok();
}

struct PositionalArgs {
    // Index 0 is unused, so argument numbers index directly; readPosition has already rejected
    // numbers above kMaxArgs. The table starts out as all zero values, and the tests against
    // A_NONE need ZVF_NONE to be that zero value.
    ArgClass classes[kMaxArgs + 1] = {};
    ArgValue values[kMaxArgs + 1];
    int readable = 0; // arguments 1..readable have a known type and were read

    // Records that argument n is used as k; false when that conflicts.
    bool use(int n, ArgClass k)
    {
        if (classes[n] == A_NONE) {
            classes[n] = k;
            return true;
        }
        return classes[n] == k;
    }
    // Tells whether argument n was read and with the same class. Pass 1 ignores the result of use,
    // so this is where a conflict takes effect.
    bool has(int n, ArgClass k) const { return n <= readable && classes[n] == k; }
};

template <typename C>
bool acceptPositional(const C* f, std::size_t at, Directive& d)
{
    return parseDirective(f, at, d) && d.conversion != '%' && d.positional();
}

template <typename C>
bool formatPositional(ZvFormatSink& sink, const C* f, std::size_t n, ZvFormatArgs& source)
{
    PositionalArgs args;
    // Pass 1: the type of every argument number (first use wins).
    for (std::size_t i = nextPercent(f, 0, n); i < n; i = nextPercent(f, i, n)) {
        Directive d;
        if (parseDirective(f, i, d) && d.conversion == '%') {
            i = d.end;
            continue;
        }
        // Parsing the same text into the same d again gives the same fields: flags are only OR-ed
        // in and the other fields receive equal values.
        if (acceptPositional(f, i, d)) {
            // Numbers given for width and precision count as uses of type int. In "%1$d %1$s" the
            // first use fixes argument 1 as int, so pass 2 copies the "%1$s" as text.
            if (d.widthArg > 0) args.use(d.widthArg, A_INT);
            if (d.precisionArg > 0) args.use(d.precisionArg, A_INT);
            args.use(d.position, classOf(d));
            i = d.end;
        } else {
            i += 1;
        }
    }
    // Read the arguments in number order, up to the first number nobody uses.
    while (args.readable < kMaxArgs && args.classes[args.readable + 1] != A_NONE) {
        ++args.readable;
        args.values[args.readable] = source.next(args.classes[args.readable]);
    }
    // Pass 2: the text.
    std::size_t i = 0;
    while (i < n) {
        std::size_t pct = nextPercent(f, i, n);
        copyUnits(sink, f, i, pct);
        if (pct == n)
            break;
        Directive d;
        if (parseDirective(f, pct, d) && d.conversion == '%') {
            sink.put(u'%');
            i = d.end;
            continue;
        }
        // The value and any numbered width or precision must all have been read; if one is
        // missing, the whole directive is copied rather than printed in part.
        if (!acceptPositional(f, pct, d) || !args.has(d.position, classOf(d)) ||
            (d.widthArg > 0 && !args.has(d.widthArg, A_INT)) ||
            (d.precisionArg > 0 && !args.has(d.precisionArg, A_INT))) {
            sink.put(u'%');
            i = pct + 1;
            continue;
        }
        i = d.end;
        int width = d.width < 0 ? INT_MIN : d.width;
        int precision = d.precision;
        // Values come from the table, so nothing is consumed here and the same argument can be
        // printed several times or also serve as a width.
        if (d.widthArg > 0)
            width = static_cast<int>(args.values[d.widthArg].i);
        if (d.precisionArg > 0) {
            precision = static_cast<int>(args.values[d.precisionArg].i);
            if (precision < 0)
                precision = -1;
        }
        render(sink, d, width, precision, args.values[d.position]);
    }
    return sink.ok();
}

template <typename C>
bool formatAny(ZvUString& out, const C* format, ZvFormatArgs& args)
{
    // Output goes straight into out while the format and its arguments are still being read, so
    // none of them may point into out's buffer. A null format gives an empty text and counts as
    // success.
    ZvFormatSink sink(out);
    if (format) {
        std::size_t n = formatLength(format);
        if (isPositional(format, n))
            formatPositional(sink, format, n, args);
        else
            formatSequential(sink, format, n, args);
    }
    bool ok = sink.ok();
    sink.finish();
    return ok;
}

template <typename C>
bool formatList(ZvUString& out, const C* format, va_list arguments)
{
    va_list ap;
    // Works on a copy, so the caller's list is not advanced. The local va_list is also needed for
    // its address: where va_list is an array type, a parameter of that type has decayed to a
    // pointer and &arguments would have the wrong type.
    va_copy(ap, arguments);
    VaListArgs args(&ap);
    bool ok = formatAny(out, format, args);
    va_end(ap);
    return ok;
}

} // namespace

// ---- 6. Entry points ---------------------------------------------------------

bool zvFormat(ZvUString& out, const char* format, va_list arguments)
{
    return formatList(out, format, arguments);
}

bool zvFormat(ZvUString& out, const IUChar* format, va_list arguments)
{
    return formatList(out, format, arguments);
}

// Takes the arguments from any ZvFormatArgs instead of a va_list. Its next is called once per
// argument, with the class the format expects: in directive order for a sequential format, in
// number order for a positional one.
bool zvFormatArgs(ZvUString& out, const char* format, ZvFormatArgs& arguments)
{
    return formatAny(out, format, arguments);
}

bool zvFormatArgs(ZvUString& out, const IUChar* format, ZvFormatArgs& arguments)
{
    return formatAny(out, format, arguments);
}
