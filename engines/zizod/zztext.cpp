// zztext.cpp - decimal text: the reader behind convertFrom and the writer
// behind ZiZodStringConvert::toString.
//
// Both are on the hot path of kit code that moves decimals through text, so
// digits are read eight at a time where the run allows it and written two at
// a time from a table, and 28-digit values are cut into 64-bit pieces with
// word-sized divisions instead of 128-bit ones.
#include "zizod/zzcore.h"

#include <climits>
#include <cstring>

namespace zizod {

namespace {

typedef std::uint64_t u64;

const char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline unsigned digitOf(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }
inline bool isDigit(char c) { return digitOf(c) < 10; }

// The value of eight digit characters, most significant first.
inline u64 eightDigits(const char* p)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    u64 v;
    std::memcpy(&v, p, 8);
    v -= 0x3030303030303030ULL;
    v = v * 10 + (v >> 8); // bytes 0, 2, 4, 6 now hold the pairs
    v = ((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)) +
         ((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))) >> 32;
    return v & 0xFFFFFFFFULL;
#else
    u64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = v * 10 + digitOf(p[i]);
    return v;
#endif
}

// Adds up to count digits of [p, end) to acc, skipping group characters
// (a run holds digits and, only when group is not 0, group characters).
inline u64 takeDigits(const char*& p, const char* end, int& count, u64 acc, char group)
{
    if (group == 0) {
        while (count >= 8 && end - p >= 8) {
            acc = acc * 100000000ULL + eightDigits(p);
            p += 8;
            count -= 8;
        }
        while (count > 0 && p < end) {
            acc = acc * 10 + digitOf(*p++);
            --count;
        }
    } else {
        while (count > 0 && p < end) {
            const char c = *p++;
            if (c != group) {
                acc = acc * 10 + digitOf(c);
                --count;
            }
        }
    }
    return acc;
}

// The significant digits of a number: up to two runs (integer part from its
// first non-zero digit, then the fraction part), read front to back.
struct DigitRuns {
    const char* pInt;     // next character of the integer run
    const char* pIntEnd;  // end of the integer run
    const char* pFrac;    // next character of the fraction run
    const char* pFracEnd; // end of the fraction run
    char cGroup;          // group character of the integer run, or 0

    u64 take(int count, u64 acc)
    {
        acc = takeDigits(pInt, pIntEnd, count, acc, cGroup);
        if (count > 0)
            acc = takeDigits(pFrac, pFracEnd, count, acc, 0);
        return acc;
    }

    // The next digit, 0 when none is left.
    unsigned next()
    {
        while (pInt < pIntEnd) {
            const char c = *pInt++;
            if (c != cGroup || cGroup == 0)
                return digitOf(c);
        }
        return pFrac < pFracEnd ? digitOf(*pFrac++) : 0;
    }
};

template <int N> typename Traits<N>::Mag takeMagnitude(DigitRuns& runs, int count);

template <> u64 takeMagnitude<2>(DigitRuns& runs, int count) { return runs.take(count, 0); }

template <> u128 takeMagnitude<3>(DigitRuns& runs, int count)
{
    // At most 19 digits fit a 64-bit piece; the rest form a second piece.
    const int high = count < 19 ? count : 19;
    const u64 top = runs.take(high, 0);
    if (count == high)
        return top;
    const u64 rest = runs.take(count - high, 0);
    return static_cast<u128>(top) * kPow10u64[count - high] + rest;
}

inline int countDigits(u64 v)
{
    const int t = (64 - __builtin_clzll(v | 1)) * 1233 >> 12;
    return t + (v >= kPow10u64[t] ? 1 : 0);
}

inline int countDigits(u128 v)
{
    const u64 high = static_cast<u64>(v >> 64);
    if (high == 0)
        return countDigits(static_cast<u64>(v));
    const int t = (128 - __builtin_clzll(high)) * 1233 >> 12;
    return t + (v >= kPow10u128[t] ? 1 : 0);
}

inline char* putPair(char* p, unsigned v)
{
    p -= 2;
    std::memcpy(p, kPairs + 2 * v, 2);
    return p;
}

// Writes the digits of v (at least one) backwards ending at p.
inline char* putDigits(char* p, u64 v)
{
    while (v >= 100) {
        const u64 q = v / 100;
        p = putPair(p, static_cast<unsigned>(v - q * 100));
        v = q;
    }
    if (v >= 10)
        return putPair(p, static_cast<unsigned>(v));
    *--p = static_cast<char>('0' + v);
    return p;
}

// Writes exactly nine digits of v < 10^9 backwards ending at p.
inline char* putNine(char* p, u64 v)
{
    for (int i = 0; i < 4; ++i) {
        const u64 q = v / 100;
        p = putPair(p, static_cast<unsigned>(v - q * 100));
        v = q;
    }
    *--p = static_cast<char>('0' + v);
    return p;
}

// Writes magnitude / 10^scale, the text length len already known.
int writePlain64(char* out, u64 v, bool negative, int scale, char decimalPoint, int len)
{
    char* p = out + len;
    *p = '\0';
    int fraction = scale;
    for (; fraction >= 2; fraction -= 2) {
        const u64 q = v / 100;
        p = putPair(p, static_cast<unsigned>(v - q * 100));
        v = q;
    }
    if (fraction != 0) {
        const u64 q = v / 10;
        *--p = static_cast<char>('0' + (v - q * 10));
        v = q;
    }
    if (scale != 0)
        *--p = decimalPoint;
    p = putDigits(p, v);
    if (negative)
        *--p = '-';
    return len;
}

// Divides a magnitude below 2^96 by 10^9 with three word-sized steps.
inline u128 divideBillion(u128 v, u64& remainder)
{
    const u64 d = 1000000000ULL;
    u64 t = static_cast<u64>(v >> 64);
    const u64 q2 = t / d;
    t = (t % d) << 32 | static_cast<u64>(v >> 32 & 0xFFFFFFFFULL);
    const u64 q1 = t / d;
    t = (t % d) << 32 | static_cast<u64>(v & 0xFFFFFFFFULL);
    const u64 q0 = t / d;
    remainder = t % d;
    return static_cast<u128>(q2) << 64 | static_cast<u128>(q1) << 32 | q0;
}

// Where the general writer puts its text: what does not fit is dropped.
struct Sink {
    char* pBuffer;       // where the text goes
    long long nRoom;     // characters that fit before the terminator
    long long nWritten;  // characters written so far

    bool full() const { return nWritten >= nRoom; }
    void put(char c)
    {
        if (nWritten < nRoom)
            pBuffer[nWritten++] = c;
    }
    void putRepeated(char c, long long count)
    {
        const long long n = count < nRoom - nWritten ? count : nRoom - nWritten;
        if (n > 0) {
            std::memset(pBuffer + nWritten, c, static_cast<std::size_t>(n));
            nWritten += n;
        }
    }
    void putText(const char* text, long long count)
    {
        const long long n = count < nRoom - nWritten ? count : nRoom - nWritten;
        if (n > 0) {
            std::memcpy(pBuffer + nWritten, text, static_cast<std::size_t>(n));
            nWritten += n;
        }
    }
};

// The writer for every option and for scales the default form does not
// cover (a record read from foreign bytes may carry any scale).
template <int N>
unsigned int formatGeneral(char* buffer, int bufferLength, int& first, int& second,
                           typename Traits<N>::Mag magnitude, bool negative, long long scale,
                           char group, char decimalPoint, int fractionDigits)
{
    typedef typename Traits<N>::Mag Mag;
    long long fractionFromValue = scale > 0 ? scale : 0;
    long long integerZeros = scale < 0 ? -scale : 0;
    long long extraZeros = 0;
    if (fractionDigits >= 0) {
        if (fractionDigits < fractionFromValue) {
            // Round half away from zero at fractionDigits.
            const long long drop = fractionFromValue - fractionDigits;
            if (drop > 38) {
                magnitude = 0; // the magnitude is below 10^29
            } else {
                const u128 unit = kPow10u128[drop];
                const u128 wide = magnitude;
                u128 q = wide / unit;
                const u128 r = wide % unit;
                if (r >= unit - r)
                    ++q;
                magnitude = static_cast<Mag>(q);
            }
            fractionFromValue = fractionDigits;
        } else {
            extraZeros = fractionDigits - fractionFromValue;
        }
    }
    if (magnitude == 0) {
        negative = false;
        integerZeros = 0;
    }

    char digits[48];
    char* const digitsEnd = digits + sizeof digits;
    const char* d = putDigits(digitsEnd, 0);
    if (magnitude != 0) {
        u128 wide = magnitude;
        char* p = digitsEnd;
        while (wide > 0xFFFFFFFFFFFFFFFFULL) {
            u64 chunk;
            wide = divideBillion(wide, chunk);
            p = putNine(p, chunk);
        }
        d = putDigits(p, static_cast<u64>(wide));
    }
    const long long nDigits = digitsEnd - d;

    // Integer digits taken from the magnitude, and zeros between the point
    // and the first digit.
    const long long integerFromDigits = nDigits > fractionFromValue ? nDigits - fractionFromValue : 0;
    const long long leadingZeros = fractionFromValue > nDigits ? fractionFromValue - nDigits : 0;
    const long long integerLength = integerFromDigits + integerZeros > 0 ? integerFromDigits + integerZeros : 1;
    const long long fractionLength = fractionFromValue + extraZeros;
    const long long need = (negative ? 1 : 0) + integerLength + (group != 0 ? (integerLength - 1) / 3 : 0) +
                           (fractionLength > 0 ? 1 + fractionLength : 0);

    Sink sink = { buffer, bufferLength > 0 ? bufferLength - 1 : 0, 0 };
    if (negative)
        sink.put('-');
    for (long long i = 0; i < integerLength && !sink.full(); ++i) {
        sink.put(i < integerFromDigits ? d[i] : '0');
        const long long remaining = integerLength - 1 - i;
        if (group != 0 && remaining > 0 && remaining % 3 == 0)
            sink.put(group);
    }
    if (fractionLength > 0) {
        sink.put(decimalPoint);
        sink.putRepeated('0', leadingZeros);
        sink.putText(d + integerFromDigits, nDigits - integerFromDigits);
        sink.putRepeated('0', extraZeros);
    }
    if (bufferLength > 0)
        buffer[sink.nWritten] = '\0';
    first = need > sink.nRoom || bufferLength < 1 ? 1 : 0;
    second = static_cast<int>(sink.nWritten);
    return need > static_cast<long long>(UINT_MAX) ? UINT_MAX : static_cast<unsigned int>(need);
}

} // namespace

const std::uint64_t kPow10u64[20] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
    100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
    10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
    100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL};

namespace {
constexpr u128 power10(int n) { return n == 0 ? 1 : 10 * power10(n - 1); }
} // namespace

const u128 kPow10u128[39] = {
    power10(0),  power10(1),  power10(2),  power10(3),  power10(4),  power10(5),  power10(6),
    power10(7),  power10(8),  power10(9),  power10(10), power10(11), power10(12), power10(13),
    power10(14), power10(15), power10(16), power10(17), power10(18), power10(19), power10(20),
    power10(21), power10(22), power10(23), power10(24), power10(25), power10(26), power10(27),
    power10(28), power10(29), power10(30), power10(31), power10(32), power10(33), power10(34),
    power10(35), power10(36), power10(37), power10(38)};

template <int N>
ParseResult parse(const char* text, char group, char decimalPoint, Number<N>& out,
                  const char** numberEnd, const char** textEnd)
{
    typedef typename Traits<N>::Mag Mag;
    const int precision = Traits<N>::PRECISION;

    const char* p = text;
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }

    // The integer run: digits, and group characters each between two digits.
    const char* const intBegin = p;
    long long groups = 0;
    for (;;) {
        if (isDigit(*p)) {
            ++p;
        } else if (group != 0 && *p == group && p > intBegin && isDigit(p[1])) {
            ++p;
            ++groups;
        } else {
            break;
        }
    }
    const char* const intEnd = p;
    const char* fracBegin = p;
    const char* fracEnd = p;
    if (decimalPoint != 0 && *p == decimalPoint) {
        fracBegin = ++p;
        while (isDigit(*p))
            ++p;
        fracEnd = p;
    }
    const long long intCount = (intEnd - intBegin) - groups;
    const long long fracCount = fracEnd - fracBegin;
    if (intCount == 0 && fracCount == 0)
        return PARSE_NOT_A_NUMBER;

    // The exponent belongs to the number only when digits follow the e.
    long long exponent = 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        bool expNegative = false;
        if (*q == '+' || *q == '-') {
            expNegative = *q == '-';
            ++q;
        }
        if (isDigit(*q)) {
            long long e = 0;
            for (; isDigit(*q); ++q)
                if (e < 1000000000LL) // far beyond any usable exponent; stops overflow
                    e = e * 10 + digitOf(*q);
            exponent = expNegative ? -e : e;
            p = q;
        }
    }
    *numberEnd = p;
    while (isBlank(*p))
        ++p;
    *textEnd = p;

    // Skip the leading zeros to the first significant digit.
    DigitRuns runs = { intBegin, intEnd, fracBegin, fracEnd, group };
    while (runs.pInt < intEnd && (*runs.pInt == '0' || *runs.pInt == group))
        ++runs.pInt;
    long long significant;
    if (runs.pInt < intEnd) {
        const long long skipped = runs.pInt - intBegin;
        long long skippedGroups = 0;
        for (const char* g = intBegin; g < runs.pInt; ++g)
            skippedGroups += group != 0 && *g == group ? 1 : 0;
        significant = intCount - (skipped - skippedGroups) + fracCount;
    } else {
        while (runs.pFrac < fracEnd && *runs.pFrac == '0')
            ++runs.pFrac;
        significant = fracEnd - runs.pFrac;
    }

    // The number is digits * 10^-exactScale; integerDigits of them stand
    // before the point.
    const long long exactScale = fracCount - exponent;
    if (significant == 0) {
        out.magnitude = 0;
        out.negative = false;
        out.scale = static_cast<int>(exactScale < 0 ? 0 : exactScale > precision ? precision : exactScale);
        return PARSE_OK;
    }
    const long long integerDigits = significant - exactScale;
    if (integerDigits > precision)
        return PARSE_OVERFLOW;

    Mag magnitude;
    int scale;
    if (exactScale <= 0) {
        magnitude = takeMagnitude<N>(runs, static_cast<int>(significant)) *
                    pow10Mag<N>(static_cast<int>(-exactScale));
        scale = 0;
    } else {
        const long long room = precision - (integerDigits > 0 ? integerDigits : 0);
        scale = static_cast<int>(exactScale < room ? exactScale : room);
        const long long kept = significant - (exactScale - scale);
        if (kept < 0) {
            magnitude = 0; // even the first dropped digit is a leading zero
        } else {
            magnitude = takeMagnitude<N>(runs, static_cast<int>(kept));
            if (kept < significant && runs.next() >= 5)
                ++magnitude;
            if (magnitude == pow10Mag<N>(precision)) {
                // 9.99...9 rounded up to 10.00...0: one fraction digit less.
                if (scale == 0)
                    return PARSE_OVERFLOW;
                magnitude /= 10;
                --scale;
            }
        }
    }
    out.magnitude = magnitude;
    out.negative = negative && magnitude != 0;
    out.scale = scale;
    return PARSE_OK;
}

template <int N>
int plainLength(typename Traits<N>::Mag magnitude, bool negative, int scale)
{
    const int digits = countDigits(magnitude);
    const int integerDigits = digits > scale ? digits - scale : 1;
    return (negative ? 1 : 0) + integerDigits + (scale != 0 ? 1 + scale : 0);
}

template <>
int formatPlain<2>(char* out, u64 magnitude, bool negative, int scale, char decimalPoint)
{
    return writePlain64(out, magnitude, negative, scale, decimalPoint, plainLength<2>(magnitude, negative, scale));
}

template <>
int formatPlain<3>(char* out, u128 magnitude, bool negative, int scale, char decimalPoint)
{
    if (magnitude <= 0xFFFFFFFFFFFFFFFFULL)
        return writePlain64(out, static_cast<u64>(magnitude), negative, scale, decimalPoint,
                            plainLength<3>(magnitude, negative, scale));
    // At least 20 digits: two nine-digit pieces and a 64-bit top, written
    // right-aligned, then placed around the point.
    char digits[kPlainRoom];
    char* const end = digits + sizeof digits;
    u64 low;
    u64 middle;
    const u128 rest = divideBillion(magnitude, low);
    const u64 top = static_cast<u64>(divideBillion(rest, middle));
    char* p = putDigits(putNine(putNine(end, low), middle), top);
    while (end - p < scale + 1)
        *--p = '0';
    const int integerDigits = static_cast<int>(end - p) - scale;
    char* q = out;
    if (negative)
        *q++ = '-';
    std::memcpy(q, p, static_cast<std::size_t>(integerDigits));
    q += integerDigits;
    if (scale != 0) {
        *q++ = decimalPoint;
        std::memcpy(q, end - scale, static_cast<std::size_t>(scale));
        q += scale;
    }
    *q = '\0';
    return static_cast<int>(q - out);
}

template ParseResult parse<2>(const char*, char, char, Number<2>&, const char**, const char**);
template ParseResult parse<3>(const char*, char, char, Number<3>&, const char**, const char**);
template int plainLength<2>(u64, bool, int);
template int plainLength<3>(u128, bool, int);

} // namespace zizod

template <class C, int N>
unsigned int ZiZodStringConvert<C, N>::toString(C* buffer, int bufferLength, int& first, int& second,
                                                const ZvIntegerImpl<N>& integer, int scale,
                                                C group, C decimalPoint, int fractionDigits)
{
    using namespace zizod;
    bool negative;
    const typename Traits<N>::Mag magnitude = loadMagnitude<N>(integer, negative);
    if (group != 0 || fractionDigits != -1 || scale < 0 || scale > kPlainMaxScale)
        return formatGeneral<N>(buffer, bufferLength, first, second, magnitude, negative, scale, group,
                                decimalPoint, fractionDigits);

    const int length = plainLength<N>(magnitude, negative, scale);
    if (length < bufferLength) {
        second = formatPlain<N>(buffer, magnitude, negative, scale, decimalPoint);
        first = 0;
        return static_cast<unsigned int>(length);
    }
    // Too small: cut the text and keep it terminated.
    first = 1;
    second = 0;
    if (bufferLength < 1)
        return static_cast<unsigned int>(length);
    char whole[kPlainRoom];
    formatPlain<N>(whole, magnitude, negative, scale, decimalPoint);
    std::memcpy(buffer, whole, static_cast<std::size_t>(bufferLength - 1));
    buffer[bufferLength - 1] = '\0';
    second = bufferLength - 1;
    return static_cast<unsigned int>(length);
}

template class ZiZodStringConvert<char, 2>;
template class ZiZodStringConvert<char, 3>;
