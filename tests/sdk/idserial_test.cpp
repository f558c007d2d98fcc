// idserial_test.cpp - the binary record formats of dates and decimals.
#include <zededoze/idserial.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "assert_recorder.h"

namespace {

typedef std::vector<unsigned char> Bytes;

ZvDate leapDay()
{
    ZvDate date;
    // Clearing the whole object first leaves no unset bytes in it.
    std::memset(&date, 0, sizeof date);
    date.m_nYear = 2004;
    date.m_nMonth = 2;
    date.m_nDay = 29;
    date.m_nHour = 13;
    date.m_nMinute = 45;
    date.m_nSecond = 30;
    date.m_nFraction = 5;
    // The reserved fields get non-zero values, so a serializer that wrote them out would disturb
    // the expected bytes.
    date.m_nReserved1 = 0xBEEF;
    date.m_nReserved2 = 0x77;
    return date;
}

// Looks at the byte of the integer 1 that comes first in memory: it is 1 on a little-endian host
// and 0 on a big-endian one.
bool littleEndianHost()
{
    const unsigned int one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

TEST(IDSerialDateTest, LaysTheLeapDayOutInBothByteOrders)
{
    ASSERT_TRUE(littleEndianHost()); // the expected bytes below are a little-endian host's
    EXPECT_EQ(IDSerialDate::getSerialSize(), 16u);
    const ZvDate date = leapDay();
    // The record holds the year in bytes 0 to 3, then month, day, hour, minute and second in one
    // byte each, a gap of three, and the fraction in bytes 12 to 15. The year 2004 is 0x07D4,
    // written 00 00 07 D4 when swapped and D4 07 00 00 when not. The single-byte fields are the
    // same in both rows.
    struct Row {
        IBOOLEAN swap;
        Bytes expect;
    } const rows[] = {
        {ITRUE, {0x00, 0x00, 0x07, 0xD4, 0x02, 0x1D, 0x0D, 0x2D, 0x1E, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x05}},
        {IFALSE, {0xD4, 0x07, 0x00, 0x00, 0x02, 0x1D, 0x0D, 0x2D, 0x1E, 0xFF, 0xFF, 0xFF, 0x05, 0x00, 0x00, 0x00}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.swap);
        Bytes buffer(16, 0xFF); // bytes 9 to 11 keep what the buffer held
        IDSerialDate::serialize(&date, 1, buffer.data(), row.swap);
        EXPECT_EQ(buffer, row.expect);

        ZvDate back;
        // The target is filled with 0xAB, so a field that reading does not set can be recognised
        // afterwards.
        std::memset(&back, 0xAB, sizeof back);
        IDSerialDate::deserialize(buffer.data(), &back, 1, row.swap);
        EXPECT_EQ(back.m_nYear, 2004);
        EXPECT_EQ(back.m_nMonth, 2);
        EXPECT_EQ(back.m_nDay, 29);
        EXPECT_EQ(back.m_nHour, 13);
        EXPECT_EQ(back.m_nMinute, 45);
        EXPECT_EQ(back.m_nSecond, 30);
        EXPECT_EQ(back.m_nFraction, 5);
        EXPECT_EQ(back.m_nReserved1, 0xABABu); // the unnamed fields are not carried
        EXPECT_EQ(back.m_nReserved2, 0xABu);
    }
}

TEST(IDSerialDateTest, ArraysAndOppositeSwap)
{
    ZvDate dates[3] = {leapDay(), leapDay(), leapDay()};
    // The values reach for the edges: a negative year, a nine-digit fraction, a month above 127
    // that would turn negative in a signed byte, and a year whose four bytes all differ.
    dates[1].m_nYear = -1;
    dates[1].m_nFraction = 999999999;
    dates[2].m_nYear = 0x01020304;
    dates[2].m_nMonth = 0xFE;
    Bytes buffer(48, 0xFF);
    IDSerialDate::serialize(dates, 3, buffer.data(), ITRUE);
    // Records lie 16 bytes apart, so the gap of the second one is at bytes 25 to 27. It must keep
    // the filler in every record, not just the first.
    for (int i = 0; i < 3; ++i)
        for (int b = 9; b < 12; ++b)
            EXPECT_EQ(buffer[16 * i + b], 0xFF) << i << ' ' << b;

    ZvDate back[3];
    std::memset(back, 0, sizeof back);
    IDSerialDate::deserialize(buffer.data(), back, 3, ITRUE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].m_nYear, dates[i].m_nYear);
        EXPECT_EQ(back[i].m_nMonth, dates[i].m_nMonth);
        EXPECT_EQ(back[i].m_nFraction, dates[i].m_nFraction);
    }
    // Read with the other setting: each 32-bit field reversed, bytes unchanged.
    IDSerialDate::deserialize(buffer.data(), back, 3, IFALSE);
    EXPECT_EQ(back[2].m_nYear, 0x04030201);
    EXPECT_EQ(back[2].m_nMonth, 0xFE);
    // The fraction 5 is 0x00000005, which reads as 0x05000000 with its bytes reversed. The year -1
    // below has all bits set and so is its own reverse.
    EXPECT_EQ(back[0].m_nFraction, 0x05000000);
    EXPECT_EQ(back[1].m_nYear, -1);

    // A count of 0 touches neither side.
    Bytes untouched(16, 0x5A);
    ZvDate keep = leapDay();
    IDSerialDate::serialize(&keep, 0, untouched.data(), ITRUE);
    IDSerialDate::deserialize(untouched.data(), &keep, 0, ITRUE);
    EXPECT_EQ(untouched, Bytes(16, 0x5A));
    EXPECT_EQ(keep.m_nYear, 2004);
}

template <class P>
class IDSerialDecimalTest : public ::testing::Test {};
// Typed tests run over types and not numbers, so the sizes 2 and 3 are wrapped in types and read
// back through TypeParam::value.
typedef ::testing::Types<std::integral_constant<int, 2>, std::integral_constant<int, 3>> Precisions;
TYPED_TEST_SUITE(IDSerialDecimalTest, Precisions);

TYPED_TEST(IDSerialDecimalTest, NewRecordBytesAndRoundTrips)
{
    const int n = TypeParam::value;
    typedef ZvDecimalFixed<TypeParam::value> Record;
    typedef IDSerialDecimal<TypeParam::value> Serial;
    AssertRecorder asserts;
    const unsigned int size = Serial::getSerialSize();
    // Flags and scale take four bytes each and every word four more: 16 bytes for two words, 20
    // for three.
    EXPECT_EQ(size, 8u + 4u * n);

    const Record fresh;
    // The filler is not zero, so the zero bytes expected below must have been written.
    Bytes swapped(size, 0xEE);
    Serial::serialize(&fresh, 1, swapped.data(), ITRUE);
    Bytes expect(size, 0);
    // A new record holds 12 in its first 32-bit field and zero elsewhere. Swapped, the 0x0C is the
    // last byte of that field; native, it is the first.
    expect[3] = 0x0C;
    EXPECT_EQ(swapped, expect);
    Bytes native(size, 0xEE);
    Serial::serialize(&fresh, 1, native.data(), IFALSE);
    expect[3] = 0;
    expect[0] = 0x0C; // a little-endian host
    EXPECT_EQ(native, expect);

    // Two records with every field distinct; back with the same swap.
    Record values[2];
    values[0].m_nFlags = 0x01020304u;
    values[0].m_nScale = -7;
    values[1].m_nFlags = 8;
    values[1].m_nScale = 28;
    for (int w = 0; w < n; ++w) {
        // The words of a record differ from each other, 0x11121314 and then 0x21121314, so words
        // written in the wrong order would show.
        values[0].m_integer.m_nWords[w] = 0x11121314u + 0x10000000u * w;
        values[1].m_integer.m_nWords[w] = 0xFFFFFFF0u - w;
    }
    for (IBOOLEAN swap : {ITRUE, IFALSE}) {
        Bytes buffer(2 * size);
        Serial::serialize(values, 2, buffer.data(), swap);
        const Bytes written = buffer;
        Record first[2];
        Record again[2];
        // The same buffer is read twice. If reading swapped the bytes in place, the second result
        // would differ from the first.
        Serial::deserialize(buffer.data(), first, 2, swap);
        Serial::deserialize(buffer.data(), again, 2, swap);
        EXPECT_EQ(std::memcmp(first, values, sizeof values), 0);
        EXPECT_EQ(std::memcmp(again, values, sizeof values), 0);
        EXPECT_EQ(buffer, written); // reading does not change the buffer
    }

    // Written swapped, read native: every word byte-reversed.
    Bytes buffer(2 * size);
    Serial::serialize(values, 2, buffer.data(), ITRUE);
    Record reversed[2];
    Serial::deserialize(buffer.data(), reversed, 2, IFALSE);
    EXPECT_EQ(reversed[0].m_nFlags, 0x04030201u);
    // The scale -7 is 0xFFFFFFF9, and its bytes reversed give 0xF9FFFFFF. In the same way 28,
    // which is 0x1C, becomes 0x1C000000.
    EXPECT_EQ(reversed[0].m_nScale, static_cast<int>(0xF9FFFFFFu));
    EXPECT_EQ(reversed[1].m_nScale, 0x1C000000);
    for (int w = 0; w < n; ++w)
        EXPECT_EQ(reversed[1].m_integer.m_nWords[w], __builtin_bswap32(0xFFFFFFF0u - w));

    // An unaligned buffer works the same.
    Bytes shifted(2 * size + 1);
    // The record starts one byte into the buffer, so its 32-bit fields lie off their usual
    // alignment. The bytes must match those in buffer, which still holds the swapped form written
    // above.
    Serial::serialize(values, 2, shifted.data() + 1, ITRUE);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), shifted.begin() + 1));
    EXPECT_TRUE(asserts.none()); // the build checks hold
}

} // namespace
