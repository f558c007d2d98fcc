// zvdecimal.h - the decimal library's fixed-point decimals of 18 and 28 digits.
//
// A ZvDecimalFixed<N> is a fixed record: flags, a scale (the number of
// fraction digits) and an N-word two's-complement integer, word 0 least
// significant. The number is integer / 10^scale. N = 2 holds 18 digits
// (16 bytes), N = 3 holds 28 digits (20 bytes). Conversions that cannot
// produce a value throw ZiZodException; comparison and printing never throw.
//
//   ZvDecimalFixed<2> price;                  // flags 12, scale 0, value 0
//   price.convertFrom("  -12.50 ", nullptr, '\0', '.');
//   char text[ZvDecimalImpl<2>::TEXT_CAPACITY];
//   int cut = 0, written = 0;
//   ZiZodStringConvert<char, 2>::toString(text, sizeof text, cut, written,
//       price.m_integer, price.m_nScale, '\0', '.', -1);   // "-12.50", written 6
//
// Text syntax: optional blanks, an optional sign, digits, optionally a point
// and more digits, optionally an exponent (e or E, a sign, digits), optional
// blanks. The scale is the number of fraction digits the text gives (less an
// exponent); fraction digits beyond the precision are rounded half away from
// zero; too many integer digits, or no digits at all, throw.
#ifndef ZEDEDOZE_ZVDECIMAL_H
#define ZEDEDOZE_ZVDECIMAL_H

#include <cstddef>
#include <cstdint>
#include <exception>

#include "iframe.h"

// The decimal library's truth value.
enum EZiZodBool { ZIZOD_FALSE = 0, ZIZOD_TRUE = 1 };

// What the decimal library throws when an operation cannot give a value.
class ZEDEDOZE_EXPORT ZiZodException : public std::exception {
public:
    // Why an operation failed.
    enum EReason {
        ZIZOD_NOT_A_NUMBER = 1, // the text has no digits or is followed by junk
        ZIZOD_OVERFLOW = 2,     // the value needs more digits than the precision, or the target type is too small
        ZIZOD_NO_VALUE = 3,     // the record is null (flag 1)
        ZIZOD_BAD_ARGUMENT = 4  // a scale out of range, a NaN or an infinity
    };

    // An exception for reason.
    explicit ZiZodException(EReason reason) noexcept;
    virtual ~ZiZodException() noexcept;
    // A fixed English text naming the reason ("decimal: the value does not fit").
    virtual const char* what() const noexcept;
    // The reason given at construction.
    EReason getReason() const noexcept { return m_eReason; }

private:
    EReason m_eReason; // why the operation failed
};

// The integer of a decimal: N 32-bit words of two's complement, word 0 least
// significant.
template <int N>
class ZEDEDOZE_EXPORT ZvIntegerImpl {
public:
    // Whether every word is 0, and whether the sign bit (the top bit of word
    // N-1) is set.
    EZiZodBool isZero() const;
    EZiZodBool isNegative() const;

    unsigned int m_nWords[N]; // word 0 least significant; the top bit of word N-1 is the sign
};

extern template class ZvIntegerImpl<2>;
extern template class ZvIntegerImpl<3>;

// The decimal and its operations. The fields are those of the fixed record
// ZvDecimalFixed<N>; operations on it work on this class.
template <int N>
class ZEDEDOZE_EXPORT ZvDecimalImpl {
public:
    // Bits of m_nFlags.
    enum {
        FLAG_NULL = 1,       // no value
        FLAG_KEEP_SCALE = 4, // a zero keeps its scale when printed
        FLAG_VALUE = 8       // a value was set
    };
    // Significant digits: 18 for N = 2, 28 for N = 3.
    enum { PRECISION = N == 2 ? 18 : 28 };
    // Room for the text of any value with a scale of 0 to PRECISION, terminator included.
    enum { TEXT_CAPACITY = PRECISION + 4 };

    // A new decimal: flags 12, scale 0, value 0.
    ZvDecimalImpl();

    // Copies flags, scale and integer of source.
    void assignFrom(const ZvDecimalImpl& source);

    // Negative, 0 or positive as a is less than, equal to or greater than b,
    // by value whatever the scales (1.50 equals 1.5). A null decimal (flag 1)
    // orders before every value; two nulls are equal.
    static int compare(const ZvDecimalImpl& a, const ZvDecimalImpl& b);

    // Reads the text syntax above. decimalPoint is the fraction separator;
    // group, when not 0, may separate digits of the integer part. When end
    // is null the whole text must be the number (trailing blanks allowed);
    // otherwise *end is set after the number and what follows is left.
    // Throws ZIZOD_NOT_A_NUMBER or ZIZOD_OVERFLOW and then leaves the
    // decimal as it was (and sets *end to text). Sets flag 8 and clears
    // flag 1 on success; flag 4 stays as it was.
    void convertFrom(const char* text, const char** end, char group, char decimalPoint);
    // The shortest text that reads back as number, read as above. Throws
    // for NaN, infinities and values beyond the precision.
    void convertFrom(double number);
    // The integer number at scale 0; throws ZIZOD_OVERFLOW when it has more
    // digits than the precision.
    void convertFrom(std::uint64_t number);
    void convertFrom(std::int64_t number);
    // number / 10^scale; throws ZIZOD_BAD_ARGUMENT for a scale outside 0 to PRECISION.
    void convertFrom(int number, int scale);

    // Decimal arithmetic, exact or rounded half away from zero. Each writes
    // result (which may be an operand) only on success: value flag set, null
    // flag cleared, the scale-keeping flag as result had it. Each throws
    // ZIZOD_NO_VALUE for a null operand, ZIZOD_BAD_ARGUMENT for a scale
    // outside 0 to PRECISION or a division by zero, and ZIZOD_OVERFLOW when
    // the result needs more than PRECISION digits (it never wraps).
    //
    // a + b and a - b at the larger of the two scales, exactly.
    static void add(const ZvDecimalImpl& a, const ZvDecimalImpl& b, ZvDecimalImpl& result);
    static void subtract(const ZvDecimalImpl& a, const ZvDecimalImpl& b, ZvDecimalImpl& result);
    // a * b and a / b rounded to scale fraction digits.
    static void multiply(const ZvDecimalImpl& a, const ZvDecimalImpl& b, int scale, ZvDecimalImpl& result);
    static void divide(const ZvDecimalImpl& a, const ZvDecimalImpl& b, int scale, ZvDecimalImpl& result);
    // value rounded (or padded) to scale fraction digits; -value.
    static void round(const ZvDecimalImpl& value, int scale, ZvDecimalImpl& result);
    static void negate(const ZvDecimalImpl& value, ZvDecimalImpl& result);
    // number / 10^scale.
    void convertFrom(std::int64_t number, int scale);

    // The double nearest to the value (correctly rounded). Throws for a null decimal.
    long double toDouble() const;
    // The value truncated toward zero. Throw ZIZOD_OVERFLOW when it does not
    // fit and ZIZOD_NO_VALUE for a null decimal.
    std::uint64_t toUnsignedInt64() const;
    std::int64_t toInt64() const;
    int toInt32() const;

    unsigned int m_nFlags;        // FLAG_ bits; 12 in a new decimal
    int m_nScale;                 // fraction digits, 0 to PRECISION
    ZvIntegerImpl<N> m_integer;   // the value times 10^scale
};

extern template class ZvDecimalImpl<2>;
extern template class ZvDecimalImpl<3>;

// Comparison by value, as compare: 1.50 == 1.5, a null decimal below every
// value. Never throws.
template <int N>
inline bool operator==(const ZvDecimalImpl<N>& a, const ZvDecimalImpl<N>& b) { return ZvDecimalImpl<N>::compare(a, b) == 0; }
template <int N>
inline bool operator!=(const ZvDecimalImpl<N>& a, const ZvDecimalImpl<N>& b) { return ZvDecimalImpl<N>::compare(a, b) != 0; }
template <int N>
inline bool operator<(const ZvDecimalImpl<N>& a, const ZvDecimalImpl<N>& b) { return ZvDecimalImpl<N>::compare(a, b) < 0; }
template <int N>
inline bool operator<=(const ZvDecimalImpl<N>& a, const ZvDecimalImpl<N>& b) { return ZvDecimalImpl<N>::compare(a, b) <= 0; }
template <int N>
inline bool operator>(const ZvDecimalImpl<N>& a, const ZvDecimalImpl<N>& b) { return ZvDecimalImpl<N>::compare(a, b) > 0; }
template <int N>
inline bool operator>=(const ZvDecimalImpl<N>& a, const ZvDecimalImpl<N>& b) { return ZvDecimalImpl<N>::compare(a, b) >= 0; }

// The fixed record kit code stores, serialises and hands to the utilities.
template <int N>
class ZEDEDOZE_EXPORT ZvDecimalFixed : public ZvDecimalImpl<N> {
};

static_assert(sizeof(ZvIntegerImpl<2>) == 8, "ZvIntegerImpl<2> is two words");
static_assert(sizeof(ZvIntegerImpl<3>) == 12, "ZvIntegerImpl<3> is three words");
static_assert(sizeof(ZvDecimalFixed<2>) == 16, "ZvDecimalFixed<2> is a 16-byte record");
static_assert(sizeof(ZvDecimalFixed<3>) == 20, "ZvDecimalFixed<3> is a 20-byte record");
static_assert(offsetof(ZvDecimalImpl<2>, m_nFlags) == 0, "ZvDecimalFixed layout");
static_assert(offsetof(ZvDecimalImpl<2>, m_nScale) == 4, "ZvDecimalFixed layout");
static_assert(offsetof(ZvDecimalImpl<2>, m_integer) == 8, "ZvDecimalFixed layout");
static_assert(offsetof(ZvDecimalImpl<3>, m_nFlags) == 0, "ZvDecimalFixed layout");
static_assert(offsetof(ZvDecimalImpl<3>, m_nScale) == 4, "ZvDecimalFixed layout");
static_assert(offsetof(ZvDecimalImpl<3>, m_integer) == 8, "ZvDecimalFixed layout");

// Printing of a decimal's integer and scale.
template <class C, int N>
class ZEDEDOZE_EXPORT ZiZodStringConvert {
public:
    // Writes "-", the integer digits, decimalPoint and the fraction digits
    // (exactly scale of them, or fractionDigits when that is not -1, rounded
    // half away from zero or padded with zeros), then a terminator. group,
    // when not 0, separates the integer digits in threes. second = the
    // characters written without the terminator; first = 1 when the buffer
    // was too small (the text is cut and still terminated; nothing at all is
    // written for a bufferLength below 1), else 0. Returns the length the
    // whole text needs without the terminator. Never throws.
    static unsigned int toString(C* buffer, int bufferLength, int& first, int& second,
                                 const ZvIntegerImpl<N>& integer, int scale,
                                 C group, C decimalPoint, int fractionDigits);
};

extern template class ZiZodStringConvert<char, 2>;
extern template class ZiZodStringConvert<char, 3>;

#endif
