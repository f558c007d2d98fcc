// zzwrite.cpp - decimal text out: the writer behind
// ZiZodStringConvert::toString (and the default form toDouble uses).
//
// On the hot path of kit code that moves decimals through text. The default
// form prints eight digits a register, placed with moves of fixed size so
// nothing branches on the scale; 28-digit values are cut into 64-bit chunks
// with word-sized divisions instead of 128-bit ones. Separators, a fixed
// number of fraction digits and foreign scales take a slower general path.
#include "zizod/zzdigits.h"
#include "sdkassert.h"

#include <climits>
#include <cstring>

namespace zizod {

namespace {

typedef std::uint64_t u64;

const char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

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

// Divides a magnitude below 2^96 by the constant D (below 2^32) with three
// word-sized steps instead of one 128-bit division.
template <u64 D>
inline u128 divideSmall(u128 v, u64& remainder)
{
    u64 t = static_cast<u64>(v >> 64);
    const u64 q2 = t / D;
    t = (t % D) << 32 | static_cast<u64>(v >> 32 & 0xFFFFFFFFULL);
    const u64 q1 = t / D;
    t = (t % D) << 32 | static_cast<u64>(v & 0xFFFFFFFFULL);
    const u64 q0 = t / D;
    remainder = t % D;
    return static_cast<u128>(q2) << 64 | static_cast<u128>(q1) << 32 | q0;
}

inline u128 divideBillion(u128 v, u64& remainder)
{
    return divideSmall<1000000000ULL>(v, remainder);
}

inline u128 divideHundredMillion(u128 v, u64& remainder)
{
    return divideSmall<100000000ULL>(v, remainder);
}

// The eight digit characters of x < 10^8 as they lie in memory, most
// significant first: halves, quarters and digits are split in parallel
// lanes of one register.
inline u64 eightDigitChars(u64 x)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const u64 high4 = x / 10000;
    u64 v = high4 | (x - high4 * 10000) << 32;                  // two 4-digit lanes
    const u64 high2 = (v * 10486) >> 20 & 0x0000007F0000007FULL; // each lane / 100
    v = high2 | (v - high2 * 100) << 16;                        // four 2-digit lanes
    const u64 high1 = (v * 103) >> 10 & 0x000F000F000F000FULL;   // each lane / 10
    v = high1 | (v - high1 * 10) << 8;                          // eight digits
    return v + 0x3030303030303030ULL;
#else
    char bytes[8];
    for (int i = 7; i >= 0; --i, x /= 10)
        bytes[i] = static_cast<char>('0' + x % 10);
    u64 v;
    std::memcpy(&v, bytes, 8);
    return v;
#endif
}

// Copies n (1 to 48) bytes with a few fixed-size moves instead of a call.
inline void copySmall(char* to, const char* from, int n)
{
    if (n > 16) {
        std::memcpy(to, from, 16);
        if (n > 32)
            std::memcpy(to + 16, from + 16, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (int i = 0; i < n; ++i)
            to[i] = from[i];
    }
}

// Assembles in text the terminated text of a number given as K chunks of
// 8 digits (most significant first) with digits significant digits,
// divided by 10^scale (0 to 8K - 1); returns where it starts and sets length.
// The digits are made eight at a time and placed with moves of fixed size,
// so nothing branches on the scale; the caller copies the text out once.
template <int K>
[[gnu::always_inline]] inline const char* assembleChunks(char (&text)[80], const u64 (&chunks)[K], int digits, bool negative, int scale,
                           char decimalPoint, int& length)
{
    char staged[64]; // the 8K digits, then room for the fixed-size moves to over-read
    // The top chunk of a valid 18-digit value has at most two digits.
    if (chunks[0] < 100) {
        std::memset(staged, '0', 6);
        std::memcpy(staged + 6, kPairs + 2 * chunks[0], 2);
    } else {
        const u64 top = eightDigitChars(chunks[0]);
        std::memcpy(staged, &top, 8);
    }
    for (int i = 1; i < K; ++i) {
        const u64 chars = eightDigitChars(chunks[i]);
        std::memcpy(staged + 8 * i, &chars, 8);
    }
    const int shown = digits > scale ? digits : scale + 1;
    const int integerDigits = shown - scale;
    text[0] = '-';
    std::memcpy(text + 1, staged + 8 * K - shown, 32); // the integer digits and more
    text[1 + integerDigits] = decimalPoint;
    std::memcpy(text + 2 + integerDigits, staged + 8 * K - scale, 32); // the fraction digits and more
    length = (negative ? 1 : 0) + shown + (scale != 0 ? 1 : 0);
    text[(negative ? 0 : 1) + length] = '\0'; // also removes the point of a scale of 0
    return text + (negative ? 0 : 1);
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
[[gnu::noinline]] unsigned int formatGeneral(char* buffer, int bufferLength, int& first, int& second,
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

// Assembles the default text of magnitude / 10^scale, terminated, in text;
// returns where it starts and sets length (without the terminator).
template <int N>
const char* assemblePlain(char (&text)[80], typename Traits<N>::Mag magnitude, bool negative, int scale,
                          char decimalPoint, int& length);

template <>
[[gnu::always_inline]] inline const char* assemblePlain<2>(char (&text)[80], u64 magnitude, bool negative, int scale, char decimalPoint,
                             int& length)
{
    const u64 rest = magnitude / 100000000ULL;
    if (scale < 24) {
        const u64 chunks[3] = {rest / 100000000ULL, rest % 100000000ULL, magnitude % 100000000ULL};
        return assembleChunks<3>(text, chunks, countDigits(magnitude), negative, scale, decimalPoint, length);
    }
    const u64 chunks[4] = {0, rest / 100000000ULL, rest % 100000000ULL, magnitude % 100000000ULL};
    return assembleChunks<4>(text, chunks, countDigits(magnitude), negative, scale, decimalPoint, length);
}

template <>
[[gnu::always_inline]] inline const char* assemblePlain<3>(char (&text)[80], u128 magnitude, bool negative, int scale, char decimalPoint,
                             int& length)
{
    if (magnitude <= 0xFFFFFFFFFFFFFFFFULL)
        return assemblePlain<2>(text, static_cast<u64>(magnitude), negative, scale, decimalPoint, length);
    // Below 2^96: two 8-digit chunks by word-sized division, then 64 bits.
    u64 low;
    u64 middle;
    const u128 rest = divideHundredMillion(magnitude, low);
    const u64 high = static_cast<u64>(divideHundredMillion(rest, middle));
    const u64 chunks[4] = {high / 100000000ULL, high % 100000000ULL, middle, low};
    return assembleChunks<4>(text, chunks, countDigits(magnitude), negative, scale, decimalPoint, length);
}

template <int N>
int formatPlain(char* out, typename Traits<N>::Mag magnitude, bool negative, int scale, char decimalPoint)
{
    char text[80];
    int length;
    const char* from = assemblePlain<N>(text, magnitude, negative, scale, decimalPoint, length);
    copySmall(out, from, length + 1);
    return length;
}

template int formatPlain<2>(char*, u64, bool, int, char);
template int formatPlain<3>(char*, u128, bool, int, char);

} // namespace zizod

template <class C, int N>
unsigned int ZiZodStringConvert<C, N>::toString(C* buffer, int bufferLength, int& first, int& second,
                                                const ZvIntegerImpl<N>& integer, int scale,
                                                C group, C decimalPoint, int fractionDigits)
{
    using namespace zizod;
    ZDZ_ASSERT(buffer != nullptr || bufferLength < 1);
    if (buffer == nullptr)
        bufferLength = 0; // no room: only the length needed is given
    bool negative;
    const typename Traits<N>::Mag magnitude = loadMagnitude<N>(integer, negative);
    if (group != 0 || fractionDigits != -1 || scale < 0 || scale > kPlainMaxScale)
        return formatGeneral<N>(buffer, bufferLength, first, second, magnitude, negative, scale, group,
                                decimalPoint, fractionDigits);

    char text[80];
    int length;
    const char* whole = assemblePlain<N>(text, magnitude, negative, scale, decimalPoint, length);
    if (length < bufferLength) {
        copySmall(buffer, whole, length + 1);
        first = 0;
        second = length;
        return static_cast<unsigned int>(length);
    }
    // Too small: cut the text and keep it terminated.
    first = 1;
    second = 0;
    if (bufferLength < 1)
        return static_cast<unsigned int>(length);
    if (bufferLength > 1)
        copySmall(buffer, whole, bufferLength - 1);
    buffer[bufferLength - 1] = '\0';
    second = bufferLength - 1;
    return static_cast<unsigned int>(length);
}

template class ZiZodStringConvert<char, 2>;
template class ZiZodStringConvert<char, 3>;
