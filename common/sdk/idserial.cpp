// idserial.cpp - the binary record formats of dates and decimals.
//
// One pass over the array with fixed offsets. Fields go through memcpy, so
// neither the buffer nor the records need any alignment.
#include <zededoze/idserial.h>

#include <cstring>

#include "sdkassert.h"

namespace {

// Turns 0x11223344 into 0x44332211. Applying it twice restores the value, so the same function
// serves writing and reading.
inline unsigned int reversed(unsigned int v)
{
    return (v >> 24) | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | (v << 24);
}

// Without swap the word is stored in the host's own byte order, with swap in the opposite one.
// When writer and reader differ in byte order, exactly one of them must swap.
inline void putWord(unsigned char* at, unsigned int v, bool swap)
{
    const unsigned int stored = swap ? reversed(v) : v;
    std::memcpy(at, &stored, 4);
}

inline unsigned int getWord(const unsigned char* at, bool swap)
{
    unsigned int stored;
    std::memcpy(&stored, at, 4);
    return swap ? reversed(stored) : stored;
}

// Four bytes of year, five single-byte fields, three reserved bytes and four bytes of fraction: 4
// + 5 + 3 + 4 = 16.
const unsigned int kDateSize = 16;

} // namespace

unsigned int IDSerialDate::getSerialSize()
{
    return kDateSize;
}

// The buffer must have room for count * 16 bytes. A count of zero is valid even with null pointers
// and writes nothing.
void IDSerialDate::serialize(const ZvDate* dates, unsigned int count, void* buffer, IBOOLEAN swap)
{
    ZDZ_ASSERT(count == 0 || (dates != nullptr && buffer != nullptr));
    if (count != 0 && (dates == nullptr || buffer == nullptr))
        return;
    const bool bSwap = swap != IFALSE;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    for (unsigned int i = 0; i < count; ++i, out += kDateSize) {
        const ZvDate& date = dates[i];
        // The cast keeps the bit pattern, so a negative year survives the round trip: -1 is stored
        // as 0xFFFFFFFF and read back as -1. For 2024 (0x000007E8) a little-endian host writes E8
        // 07 00 00, or 00 00 07 E8 with swap.
        putWord(out, static_cast<unsigned int>(date.m_nYear), bSwap);
        // Single bytes have no byte order, so swap does not touch these five fields.
        out[4] = date.m_nMonth;
        out[5] = date.m_nDay;
        out[6] = date.m_nHour;
        out[7] = date.m_nMinute;
        out[8] = date.m_nSecond;
        // Bytes 9 to 11 are reserved and keep what the buffer held.
        putWord(out + 12, static_cast<unsigned int>(date.m_nFraction), bSwap);
    }
}

// Mirrors serialize offset for offset, so a layout change must be made in both. Bytes 9 to 11 are
// skipped.
void IDSerialDate::deserialize(const void* buffer, ZvDate* dates, unsigned int count, IBOOLEAN swap)
{
    ZDZ_ASSERT(count == 0 || (dates != nullptr && buffer != nullptr));
    if (count != 0 && (dates == nullptr || buffer == nullptr))
        return;
    const bool bSwap = swap != IFALSE;
    const unsigned char* in = static_cast<const unsigned char*>(buffer);
    for (unsigned int i = 0; i < count; ++i, in += kDateSize) {
        ZvDate& date = dates[i];
        date.m_nYear = static_cast<int>(getWord(in, bSwap));
        date.m_nMonth = in[4];
        date.m_nDay = in[5];
        date.m_nHour = in[6];
        date.m_nMinute = in[7];
        date.m_nSecond = in[8];
        date.m_nFraction = static_cast<int>(getWord(in + 12, bSwap));
    }
}

template <int N>
unsigned int IDSerialDecimal<N>::getSerialSize()
{
    // The record in memory is exactly the serial record's stride.
    ZDZ_ASSERT(sizeof(ZvDecimalFixed<N>) == 8 + 4 * N);
    // Flags and scale take four bytes each, followed by N words: 16 bytes for N = 2 and 20 for N =
    // 3.
    return 8 + 4 * N;
}

template <int N>
void IDSerialDecimal<N>::serialize(const ZvDecimalFixed<N>* values, unsigned int count, void* buffer,
                                   IBOOLEAN swap)
{
    ZDZ_ASSERT(count == 0 || (values != nullptr && buffer != nullptr));
    if (count != 0 && (values == nullptr || buffer == nullptr))
        return;
    const bool bSwap = swap != IFALSE;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    for (unsigned int i = 0; i < count; ++i, out += 8 + 4 * N) {
        const ZvDecimalFixed<N>& value = values[i];
        putWord(out, value.m_nFlags, bSwap);
        putWord(out + 4, static_cast<unsigned int>(value.m_nScale), bSwap);
        // Words go out from index 0 upwards whether or not swap is set; swapping reverses the
        // bytes inside each word, never the order of the words.
        for (int w = 0; w < N; ++w)
            putWord(out + 8 + 4 * w, value.m_integer.m_nWords[w], bSwap);
    }
}

// Reads the layout serialize writes: flags at 0, scale at 4, word w at 8 + 4 * w. The buffer must
// hold count * (8 + 4 * N) bytes.
template <int N>
void IDSerialDecimal<N>::deserialize(const void* buffer, ZvDecimalFixed<N>* values, unsigned int count,
                                     IBOOLEAN swap)
{
    ZDZ_ASSERT(count == 0 || (values != nullptr && buffer != nullptr));
    if (count != 0 && (values == nullptr || buffer == nullptr))
        return;
    // Every field of the record is one 32-bit word.
    ZDZ_ASSERT(sizeof(ZvIntegerImpl<N>) == 4 * N && sizeof(unsigned int) == 4);
    const bool bSwap = swap != IFALSE;
    const unsigned char* in = static_cast<const unsigned char*>(buffer);
    for (unsigned int i = 0; i < count; ++i, in += 8 + 4 * N) {
        ZvDecimalFixed<N>& value = values[i];
        value.m_nFlags = getWord(in, bSwap);
        value.m_nScale = static_cast<int>(getWord(in + 4, bSwap));
        for (int w = 0; w < N; ++w)
            value.m_integer.m_nWords[w] = getWord(in + 8 + 4 * w, bSwap);
    }
}

// The member templates are defined in this source file, so other sources can link only against the
// sizes instantiated here. A further N needs a line of its own.
template class IDSerialDecimal<2>;
template class IDSerialDecimal<3>;
