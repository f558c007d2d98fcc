// idserial.h - fixed binary record formats of dates and decimals.
//
// Arrays of ZvDate and ZvDecimalFixed<N> records are copied to and from a
// flat buffer of count * getSerialSize() bytes, record i at byte
// i * getSerialSize(). Each 32-bit field is stored in the host's byte order
// when swap is IFALSE and byte-reversed when it is ITRUE, so a buffer is read
// back with the same swap on a host of the same byte order and with the
// other one on a host of the other order:
//
//   unsigned char bytes[2 * 16];
//   IDSerialDate::serialize(dates, 2, bytes, ITRUE);      // big-endian on x86
//   IDSerialDate::deserialize(bytes, copies, 2, ITRUE);
//
// Date record (16 bytes): year (4), month, day, hour, minute, second (1
// each), three reserved bytes that are neither written nor read, fraction
// (4). Decimal record (8 + 4 * N bytes): flags, scale, then the integer's
// words from word 0. Nothing is checked, allocated or reported; a count of 0
// touches nothing.
#ifndef ZEDEDOZE_IDSERIAL_H
#define ZEDEDOZE_IDSERIAL_H

#include "iframe.h"
#include "zvdate.h"
#include "zvdecimal.h"

// A null record array or buffer with a count above 0 is asserted under
// "idserial" and nothing is read or written.
class ZEDEDOZE_EXPORT IDSerialDate {
public:
    // 16.
    static unsigned int getSerialSize();
    // Copies count records into buffer, each field byte-reversed when swap is
    // ITRUE.
    static void serialize(const ZvDate* dates, unsigned int count, void* buffer, IBOOLEAN swap);
    // Copies count records from buffer into dates, byte-reversed when swap is
    // ITRUE.
    // The destination records' two unnamed fields keep their values.
    static void deserialize(const void* buffer, ZvDate* dates, unsigned int count, IBOOLEAN swap);
};

// The same for decimal records of ZvDecimalFixed<N>, N = 2 or 3 (the two
// instantiated), with the same null checks.
template <int N>
class ZEDEDOZE_EXPORT IDSerialDecimal {
public:
    // 16 for N = 2, 20 for N = 3.
    static unsigned int getSerialSize();
    // Copy count records into buffer, or from buffer into values, each field
    // byte-reversed when swap is ITRUE.
    static void serialize(const ZvDecimalFixed<N>* values, unsigned int count, void* buffer, IBOOLEAN swap);
    static void deserialize(const void* buffer, ZvDecimalFixed<N>* values, unsigned int count, IBOOLEAN swap);
};

extern template class IDSerialDecimal<2>;
extern template class IDSerialDecimal<3>;

#endif
