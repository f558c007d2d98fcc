// zzread.cpp - decimal text in: the reader behind convertFrom.
//
// On the hot path of kit code that moves decimals through text. Common
// texts are read in one pass: four digits a step into 64 bits, eight at a
// time into 128 bits once the text's end is known. Group separators and
// digit runs longer than the accumulators take a slower general path.
#include "zizod/zzdigits.h"
#include "sdkassert.h"

#include <cstring>

namespace zizod {

namespace {

typedef std::uint64_t u64;

// A number read from text: magnitude below 10^PRECISION, scale 0 to PRECISION.
template <int N>
struct Number {
    typename Traits<N>::Mag magnitude; // the digits as an integer
    bool negative;                     // never set for a zero magnitude
    int scale;                         // fraction digits
};

enum ParseResult { PARSE_OK, PARSE_NOT_A_NUMBER, PARSE_OVERFLOW };

inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline unsigned digitOf(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }
inline bool isDigit(char c) { return digitOf(c) < 10; }

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// The value of eight digit characters loaded little-endian (the first,
// most significant digit in the lowest byte).
inline u64 eightDigitsOf(u64 v)
{
    v -= 0x3030303030303030ULL;
    v = v * 10 + (v >> 8); // bytes 0, 2, 4, 6 now hold the pairs
    v = ((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)) +
         ((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))) >> 32;
    return v & 0xFFFFFFFFULL;
}
#endif

// The value of eight digit characters, most significant first.
inline u64 eightDigits(const char* p)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    u64 v;
    std::memcpy(&v, p, 8);
    return eightDigitsOf(v);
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

// Reads the exponent at p, if any: an e or E followed by an optional sign
// and at least one digit. Returns where the number ends.
inline const char* readExponent(const char* p, long long& exponent)
{
    exponent = 0;
    if (*p != 'e' && *p != 'E')
        return p;
    const char* q = p + 1;
    bool negative = false;
    if (*q == '+' || *q == '-') {
        negative = *q == '-';
        ++q;
    }
    if (!isDigit(*q))
        return p; // the e belongs to what follows
    long long e = 0;
    for (; isDigit(*q); ++q)
        if (e < 1000000000LL) // far beyond any usable exponent; stops overflow
            e = e * 10 + digitOf(*q);
    exponent = negative ? -e : e;
    return q;
}

// Eight bytes of the text from p, zeros beyond end (a zero is no digit).
// Reads only inside [begin, end): near the end, the last eight bytes of the
// text are loaded and shifted down.
inline u64 loadChunk(const char* p, const char* begin, const char* end)
{
    u64 v = 0;
    const std::ptrdiff_t left = end - p;
    if (left >= 8) {
        std::memcpy(&v, p, 8);
        return v;
    }
    if (left <= 0)
        return 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (end - begin >= 8) {
        std::memcpy(&v, end - 8, 8);
        return v >> (8 * (8 - left));
    }
#endif
    char bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (std::ptrdiff_t i = 0; i < left; ++i)
        bytes[i] = p[i];
    std::memcpy(&v, bytes, 8);
    return v;
}

// The number of digit characters that open the chunk, 0 to 8.
inline int leadingDigitCount(u64 v)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The high bit of each byte that is no digit; masking to 7 bits first
    // keeps one byte's carry out of the next.
    const u64 x = v ^ 0x3030303030303030ULL;
    const u64 nonDigits = (((x & 0x7F7F7F7F7F7F7F7FULL) + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL;
    return nonDigits == 0 ? 8 : __builtin_ctzll(nonDigits) >> 3;
#else
    char bytes[8];
    std::memcpy(bytes, &v, 8);
    int k = 0;
    while (k < 8 && isDigit(bytes[k]))
        ++k;
    return k;
#endif
}

// The value of the first k (1 to 8) digits of the chunk.
inline u64 leadingValue(const char* p, u64 v, int k)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Move the digits to the top bytes and make the bytes below them '0'.
    (void)p;
    const int shift = 8 * (8 - k);
    return eightDigitsOf((v << shift) | (0x3030303030303030ULL & ((1ULL << shift) - 1)));
#else
    (void)v;
    u64 value = 0;
    for (int i = 0; i < k; ++i)
        value = value * 10 + digitOf(p[i]);
    return value;
#endif
}

// Reads a run of digits at p (the text is [begin, end)) into acc, eight at a
// time. Returns the end of the run, or null once the run holds more than
// capacity digits (the caller then takes the general path).
template <class Acc>
inline const char* readRun(const char* p, const char* begin, const char* end, Acc& acc, int& count,
                           int capacity)
{
    for (;;) {
        const u64 v = loadChunk(p, begin, end);
        const int k = leadingDigitCount(v);
        if (k == 8) {
            // A full chunk: the next one starts at a fixed offset, so its
            // load does not wait for this one's digit count.
            acc = acc * 100000000ULL + leadingValue(p, v, 8);
            count += 8;
            p += 8;
            if (count > capacity)
                return nullptr;
            continue;
        }
        if (k != 0) {
            acc = acc * kPow10u64[k] + leadingValue(p, v, k);
            count += k;
            p += k;
        }
        return count > capacity ? nullptr : p;
    }
}

// The same without knowing where the text ends, for 64-bit accumulators:
// up to four digits per step, each character read only after the one
// before it proved to be a digit (so never past the terminator). The
// accumulator's chain is one multiply-add per four digits.
inline const char* readRunChars(const char* p, u64& acc, int& count, int capacity)
{
    const char* const begin = p;
    for (;;) {
        const unsigned d0 = digitOf(p[0]);
        if (d0 > 9)
            break;
        const unsigned d1 = digitOf(p[1]);
        if (d1 > 9) {
            acc = acc * 10 + d0;
            p += 1;
            break;
        }
        const unsigned d2 = digitOf(p[2]);
        if (d2 > 9) {
            acc = acc * 100 + (d0 * 10 + d1);
            p += 2;
            break;
        }
        const unsigned d3 = digitOf(p[3]);
        if (d3 > 9) {
            acc = acc * 1000 + (d0 * 100 + d1 * 10 + d2);
            p += 3;
            break;
        }
        acc = acc * 10000 + (d0 * 1000 + d1 * 100 + d2 * 10 + d3);
        p += 4;
    }
    count += static_cast<int>(p - begin);
    return count > capacity ? nullptr : p;
}

// A zero keeps the text's scale, as far as the precision holds it.
template <int N>
inline ParseResult zeroOf(long long exactScale, Number<N>& out)
{
    const int precision = Traits<N>::PRECISION;
    out.magnitude = 0;
    out.negative = false;
    out.scale = static_cast<int>(exactScale < 0 ? 0 : exactScale > precision ? precision : exactScale);
    return PARSE_OK;
}

// Stores a magnitude of at most the precision's digits. A value rounded up
// from 9.99...9 to 10.00...0 gives up one fraction digit to stay in the
// precision, and overflows when it has none.
template <int N>
inline ParseResult store(typename Traits<N>::Mag magnitude, bool negative, int scale, Number<N>& out)
{
    if (magnitude == pow10Mag<N>(Traits<N>::PRECISION)) {
        if (scale == 0)
            return PARSE_OVERFLOW;
        magnitude /= 10;
        --scale;
    }
    out.magnitude = magnitude;
    out.negative = negative && magnitude != 0;
    out.scale = scale;
    return PARSE_OK;
}

// Scales digits (every digit of the text, leading zeros included) by
// 10^-exactScale into a number of the precision, rounding half away from zero.
template <int N>
inline ParseResult finish(typename Traits<N>::Mag digits, bool negative, long long exactScale, Number<N>& out)
{
    typedef typename Traits<N>::Mag Mag;
    const int precision = Traits<N>::PRECISION;
    if (digits < pow10Mag<N>(precision) && exactScale >= 0 && exactScale <= precision) {
        // Fits as it stands: no rounding, no scaling.
        out.magnitude = digits;
        out.negative = negative && digits != 0;
        out.scale = static_cast<int>(exactScale);
        return PARSE_OK;
    }
    if (digits == 0)
        return zeroOf<N>(exactScale, out);
    const int significant = countDigits(digits);
    const long long integerDigits = significant - exactScale;
    if (integerDigits > precision)
        return PARSE_OVERFLOW;
    Mag magnitude = digits;
    int scale = 0;
    if (exactScale <= 0) {
        magnitude *= pow10Mag<N>(static_cast<int>(-exactScale));
    } else {
        const long long room = precision - (integerDigits > 0 ? integerDigits : 0);
        scale = static_cast<int>(exactScale < room ? exactScale : room);
        const long long drop = exactScale - scale;
        if (drop > significant) {
            magnitude = 0; // even the first dropped digit is a leading zero
        } else if (drop > 0) {
            const Mag upToRound = magnitude / pow10Mag<N>(static_cast<int>(drop - 1));
            magnitude = upToRound / 10 + (upToRound % 10 >= 5 ? 1 : 0);
        }
    }
    return store<N>(magnitude, negative, scale, out);
}

// A digit run into the accumulator of each precision.
inline const char* readDigits(const char* p, const char*, const char*, u64& acc, int& count, int capacity)
{
    return readRunChars(p, acc, count, capacity);
}

inline const char* readDigits(const char* p, const char* begin, const char* end, u128& acc, int& count,
                              int capacity)
{
    return readRun(p, begin, end, acc, count, capacity);
}

// The common case in one pass: no group separator and at most 19 (N = 2)
// or 38 digits. Returns false, having written nothing, for anything else.
template <int N>
[[gnu::always_inline]] inline bool parseFast(const char* text, char decimalPoint, Number<N>& out, const char** numberEnd,
               const char** textEnd, ParseResult& result)
{
    typedef typename Traits<N>::Mag Mag;
    const int capacity = N == 2 ? 19 : 38; // digits that Mag holds whatever they are
    const char* p = text;
    while (isBlank(*p))
        ++p;
    const bool negative = *p == '-';
    p += negative || *p == '+' ? 1 : 0;
    const char* const end = N == 2 ? nullptr : p + std::strlen(p);

    Mag digits = 0;
    int count = 0;
    const char* const intBegin = p;
    p = readDigits(p, text, end, digits, count, capacity);
    if (p == nullptr)
        return false;
    const long long intCount = p - intBegin;
    // Read the fraction run whether or not a point came: without one it is
    // empty, and the common path takes no extra branch.
    p += decimalPoint != 0 && *p == decimalPoint ? 1 : 0;
    const char* const fracBegin = p;
    p = readDigits(p, text, end, digits, count, capacity);
    if (p == nullptr)
        return false;
    const long long fracCount = p - fracBegin;
    if (intCount + fracCount == 0) {
        result = PARSE_NOT_A_NUMBER;
        return true;
    }
    long long exponent;
    p = readExponent(p, exponent);
    *numberEnd = p;
    while (isBlank(*p))
        ++p;
    *textEnd = p;
    result = finish<N>(digits, negative, fracCount - exponent, out);
    return true;
}

// Every text: group separators and digit runs of any length.
template <int N>
ParseResult parseGeneral(const char* text, char group, char decimalPoint, Number<N>& out,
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

    long long exponent;
    p = readExponent(p, exponent);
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
    if (significant == 0)
        return zeroOf<N>(exactScale, out);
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
        }
    }
    return store<N>(magnitude, negative, scale, out);
}

// Reads the decimal text syntax from text (zero-terminated). On PARSE_OK
// and PARSE_OVERFLOW (the syntax was read, the value does not fit),
// *numberEnd is just after the number and *textEnd after the trailing
// blanks; out is written only on PARSE_OK.
template <int N>
inline ParseResult parse(const char* text, char group, char decimalPoint, Number<N>& out,
                               const char** numberEnd, const char** textEnd)
{
    ParseResult result;
    if (group == 0 && parseFast<N>(text, decimalPoint, out, numberEnd, textEnd, result))
        return result;
    return parseGeneral<N>(text, group, decimalPoint, out, numberEnd, textEnd);
}

} // namespace

} // namespace zizod

template <int N>
void ZvDecimalImpl<N>::convertFrom(const char* text, const char** end, char group, char decimalPoint)
{
    using namespace zizod;
    ZDZ_ASSERT(text != nullptr);
    if (text == nullptr)
        throw ZiZodException(ZiZodException::ZIZOD_NOT_A_NUMBER);
    Number<N> number;
    const char* numberEnd = text;
    const char* textEnd = text;
    const ParseResult result = parse<N>(text, group, decimalPoint, number, &numberEnd, &textEnd);
    if (result != PARSE_OK) {
        if (end != nullptr)
            *end = text;
        // Syntax before range: a whole text that is no number ("1e99x") is
        // not a number, however large its number part.
        const bool whole = end == nullptr;
        throw ZiZodException(result == PARSE_OVERFLOW && !(whole && *textEnd != '\0')
                                 ? ZiZodException::ZIZOD_OVERFLOW
                                 : ZiZodException::ZIZOD_NOT_A_NUMBER);
    }
    if (end != nullptr)
        *end = numberEnd;
    else if (*textEnd != '\0')
        throw ZiZodException(ZiZodException::ZIZOD_NOT_A_NUMBER);
    storeMagnitude<N>(m_integer, number.magnitude, number.negative);
    m_nScale = number.scale;
    m_nFlags = (m_nFlags & ~static_cast<unsigned int>(FLAG_NULL)) | FLAG_VALUE;
}

template void ZvDecimalImpl<2>::convertFrom(const char*, const char**, char, char);
template void ZvDecimalImpl<3>::convertFrom(const char*, const char**, char, char);
