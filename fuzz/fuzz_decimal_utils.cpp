// fuzz_decimal_utils.cpp - any bytes as a decimal text through the decimal utilities, for 18 and 28 digits.
// Reading never crashes and never reads past the text; a failed read leaves
// the record as it was; a value read prints within any buffer it is given
// (cut and terminated when the buffer is small) and its whole text reads
// back to the same value.
//
// Input: one mode byte (bit 0: 28 digits; bits 1-7: the capacity of a small
// buffer), then the text.
#include <zededoze/ruradovo.h>
#include <zededoze/zvdecimal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "iutildeci.h"

namespace {

int quietReporter(const char*, int)
{
    return 0;
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_decimal: %s\n", what);
        std::abort();
    }
}

template <int N> void run(const IUtilsDecimalImpl<N>& decimals, const char* text, unsigned int smallCapacity)
{
    ZvDecimalFixed<N> value;
    value.m_nScale = 3;
    value.m_nFlags = 8;
    value.m_integer.m_nWords[0] = 777;
    const ZvDecimalFixed<N> before = value;
    if (decimals.convertFrom(&value, text) != ISUCCESS) {
        check(std::memcmp(&value, &before, sizeof value) == 0, "a failed read changes nothing");
        return;
    }
    check(value.m_nScale >= 0 && value.m_nScale <= ZvDecimalFixed<N>::PRECISION, "scale within the precision");

    char whole[64];
    IBOOLEAN cut = ITRUE;
    const int length = decimals.toString(&value, whole, sizeof whole, &cut);
    check(length > 0 && cut == IFALSE && std::strlen(whole) == (std::size_t)length, "the whole text fits");

    // A small buffer on the heap, exactly sized, so a write past it is caught.
    char* small = new char[smallCapacity];
    IBOOLEAN smallCut = IFALSE;
    const int written = decimals.toString(&value, small, (int)smallCapacity, &smallCut);
    check(written >= 0 && (unsigned int)written < smallCapacity, "a small buffer keeps its terminator");
    check(std::strlen(small) == (std::size_t)written, "the small text is terminated");
    check((smallCut == ITRUE) == (written < length), "cut exactly when the text did not fit");
    delete[] small;

    ZvDecimalFixed<N> back;
    check(decimals.convertFrom(&back, whole) == ISUCCESS, "the printed text reads back");
    check(decimals.compare(&back, &value) == 0, "and gives the same value");

    double number = 0;
    std::int64_t integer = 0;
    int small32 = 0;
    decimals.toDouble(&value, &number);
    decimals.toInt64(&value, &integer);
    decimals.toInt32(&value, &small32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const RuradovoReporter previous = ruradovoSetReporter(&quietReporter);
    (void)previous;
    static const IUtilsDecimalImpl<2> decimals18;
    static const IUtilsDecimalImpl<3> decimals28;
    if (size == 0)
        return 0;
    const unsigned int smallCapacity = (data[0] >> 1) + 1u;
    // The text up to its first zero byte, in an exact-size block.
    std::size_t length = 0;
    while (1 + length < size && data[1 + length] != 0)
        ++length;
    char* text = new char[length + 1];
    std::memcpy(text, data + 1, length);
    text[length] = 0;
    if (data[0] & 1)
        run<3>(decimals28, text, smallCapacity);
    else
        run<2>(decimals18, text, smallCapacity);
    delete[] text;
    return 0;
}
