// iutildec.h - the fixed-point decimal utilities of 18 and 28 digits.
//
// IUtilsDecimal<2> works on 18-digit decimals (ZvDecimalFixed<2>, 16 bytes),
// IUtilsDecimal<3> on 28-digit ones (ZvDecimalFixed<3>, 20 bytes). The
// utilities singleton owns one object of each and hands them out as
// pointers to const; every operation takes the record it works on, so any
// number of threads may use the one object at once.
//
//   const IUtilsDecimal<2>* decimals = IUtilsCommon::getInstance()->getUtilsDecimal18();
//   ZvDecimalFixed<2>* price = decimals->createDecimal();
//   if (decimals->convertFrom(price, "19.90") == ISUCCESS) {
//       char text[32];
//       IBOOLEAN cut;
//       int length = decimals->toString(price, text, sizeof text, &cut);   // "19.90", 5
//   }
//   decimals->destroyDecimal(price);              // price is null again
//
// Conversions give IFAILURE when the value does not fit or the text is no
// number; output pointers are written only on success. A null record, text
// or output pointer is asserted under "iutildeci" and gives IFAILURE (-1 for
// toString); compare and isNegative take null as a value of its own.
#ifndef ZEDEDOZE_IUTILDEC_H
#define ZEDEDOZE_IUTILDEC_H

#include <cstdint>

#include "iframe.h"
#include "zvdecimal.h"

template <int N>
// The decimal utilities of one precision: N = 2 for 18 digits, N = 3 for
// 28. The utilities singleton owns one of each (getUtilsDecimal18, 28).
class ZEDEDOZE_EXPORT IUtilsDecimal {
public:
    // A new record (flags 12, scale 0, value 0), owned by the caller until
    // destroyDecimal; null when memory runs out.
    virtual ZvDecimalFixed<N>* createDecimal() const = 0;
    // Frees the record (nothing for null) and sets value to null.
    virtual void destroyDecimal(ZvDecimalFixed<N>*& value) const = 0;
    // Makes target equal to source. IFAILURE for a null argument.
    virtual ISTATUS assign(ZvDecimalFixed<N>* target, const ZvDecimalFixed<N>* source) const = 0;
    // Negative, 0 or positive by value, whatever the scales. Two nulls give
    // 0; a null a gives -1, a null b gives 1.
    virtual int compare(const ZvDecimalFixed<N>* a, const ZvDecimalFixed<N>* b) const = 0;
    // Reads text such as " -12.50 " or "1.5e3"; the scale is the number of
    // fraction digits. IFAILURE for a null argument, text that is no number,
    // or more integer digits than the precision (the record is then unchanged).
    virtual ISTATUS convertFrom(ZvDecimalFixed<N>* value, const char* text) const = 0;
    // The shortest text that reads back as number. IFAILURE for a null
    // value, NaN, infinities and values beyond the precision.
    virtual ISTATUS convertFrom(ZvDecimalFixed<N>* value, double number) const = 0;
    // The integer number at scale 0. IFAILURE for a null value or more digits
    // than the precision.
    virtual ISTATUS convertFrom(ZvDecimalFixed<N>* value, std::uint64_t number) const = 0;
    virtual ISTATUS convertFrom(ZvDecimalFixed<N>* value, std::int64_t number) const = 0;
    virtual ISTATUS convertFrom(ZvDecimalFixed<N>* value, int number) const = 0;
    // Writes the text ("-1.50", "0.00", "123") and its terminator; *flag,
    // when flag is not null, is ITRUE when the buffer was too small (the
    // text is then cut, still terminated). Returns the characters written
    // without the terminator, or -1 for a null value or buffer (asserted,
    // flag untouched).
    virtual int toString(const ZvDecimalFixed<N>* value, char* buffer, int bufferLength,
                         IBOOLEAN* flag = nullptr) const = 0;
    // The nearest double. IFAILURE for a null value or a null record (flag
    // 1); result is then untouched.
    virtual ISTATUS toDouble(const ZvDecimalFixed<N>* value, double* result) const = 0;
    // The value truncated toward zero. IFAILURE when it does not fit or value
    // is null; result is then untouched.
    virtual ISTATUS toUnsignedInt64(const ZvDecimalFixed<N>* value, std::uint64_t* result) const = 0;
    virtual ISTATUS toInt64(const ZvDecimalFixed<N>* value, std::int64_t* result) const = 0;
    virtual ISTATUS toInt32(const ZvDecimalFixed<N>* value, int* result) const = 0;
    // Always 54.
    virtual int getFixedNumber() const = 0;
    // ITRUE for a negative value; IFALSE otherwise and for null.
    virtual IBOOLEAN isNegative(const ZvDecimalFixed<N>* value) const = 0;
    virtual ~IUtilsDecimal();

protected:
    IUtilsDecimal() {}

private:
    IUtilsDecimal(const IUtilsDecimal&);
    IUtilsDecimal& operator=(const IUtilsDecimal&);
};

extern template class IUtilsDecimal<2>;
extern template class IUtilsDecimal<3>;

// ---- arithmetic -------------------------------------------------------------
//
// Free functions on the records, for both precisions:
//
//   ZvDecimalFixed<2> price, quantity, total, each;
//   IDecimalFromText("1,234.50", ',', price);            // group separators allowed
//   IDecimalFromInt64(3, 0, quantity);                   // 3
//   IDecimalMultiply(price, quantity, 2, total);         // 3703.50
//   IDecimalDivide(total, quantity, 4, each);            // 1234.5000
//   if (total > price) { ... }                           // compare by value (zvdecimal.h)
//
// add and subtract give the larger of the operands' scales, exactly;
// multiply, divide and round give scale fraction digits (0 to 18, or 0 to
// 28), rounded half away from zero. result may be an operand. Each gives
// ISUCCESS, or IFAILURE with result untouched when the result needs more
// digits than the precision (it never wraps), an operand is null (flag 1),
// a scale is out of range, or a divisor is zero. Nothing is reported.
// IDecimalFromText reads the text syntax of zvdecimal.h in 8-bit or UTF-16
// (group, when not 0, may separate the integer digits: "12,345.67").
ZEDEDOZE_EXPORT ISTATUS IDecimalAdd(const ZvDecimalFixed<2>& a, const ZvDecimalFixed<2>& b, ZvDecimalFixed<2>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalSubtract(const ZvDecimalFixed<2>& a, const ZvDecimalFixed<2>& b, ZvDecimalFixed<2>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalMultiply(const ZvDecimalFixed<2>& a, const ZvDecimalFixed<2>& b, int scale, ZvDecimalFixed<2>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalDivide(const ZvDecimalFixed<2>& a, const ZvDecimalFixed<2>& b, int scale, ZvDecimalFixed<2>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalRound(const ZvDecimalFixed<2>& value, int scale, ZvDecimalFixed<2>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalNegate(const ZvDecimalFixed<2>& value, ZvDecimalFixed<2>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalFromInt64(std::int64_t number, int scale, ZvDecimalFixed<2>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalFromText(const char* text, char group, ZvDecimalFixed<2>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalFromText(const IUChar* text, IUChar group, ZvDecimalFixed<2>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalAdd(const ZvDecimalFixed<3>& a, const ZvDecimalFixed<3>& b, ZvDecimalFixed<3>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalSubtract(const ZvDecimalFixed<3>& a, const ZvDecimalFixed<3>& b, ZvDecimalFixed<3>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalMultiply(const ZvDecimalFixed<3>& a, const ZvDecimalFixed<3>& b, int scale, ZvDecimalFixed<3>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalDivide(const ZvDecimalFixed<3>& a, const ZvDecimalFixed<3>& b, int scale, ZvDecimalFixed<3>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalRound(const ZvDecimalFixed<3>& value, int scale, ZvDecimalFixed<3>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalNegate(const ZvDecimalFixed<3>& value, ZvDecimalFixed<3>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalFromInt64(std::int64_t number, int scale, ZvDecimalFixed<3>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalFromText(const char* text, char group, ZvDecimalFixed<3>& result);
ZEDEDOZE_EXPORT ISTATUS IDecimalFromText(const IUChar* text, IUChar group, ZvDecimalFixed<3>& result);
// The 18-digit value as a 28-digit one (always fits); IFAILURE for a null one.
ZEDEDOZE_EXPORT ISTATUS IDecimalWiden(const ZvDecimalFixed<2>& value, ZvDecimalFixed<3>& result);

#endif
