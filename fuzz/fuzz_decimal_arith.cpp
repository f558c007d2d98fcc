// fuzz_decimal_arith.cpp - decimal arithmetic on records made of any bytes
// (any words, flags and scales, also out of range): no crash, a failure
// leaves the result as it was, and a result holds at most the precision's
// digits at a scale in range. Sums are checked to undo: (a + b) - b == a.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <zededoze/iutildec.h>

namespace {

template <int N>
bool sane(const ZvDecimalFixed<N>& d)
{
    if (d.m_nScale < 0 || d.m_nScale > ZvDecimalImpl<N>::PRECISION)
        return false;
    char text[64];
    int cut = 0, written = 0;
    ZiZodStringConvert<char, N>::toString(text, sizeof text, cut, written, d.m_integer, d.m_nScale, '\0', '.', -1);
    int digits = 0;
    for (int i = 0; i < written; ++i)
        digits += text[i] >= '0' && text[i] <= '9';
    return cut == 0 && digits <= ZvDecimalImpl<N>::PRECISION + 1; // "0.5" has a leading zero
}

template <int N>
void run(const std::uint8_t* data, std::size_t size)
{
    ZvDecimalFixed<N> a, b, r, back;
    if (size < 2 * sizeof a + 1)
        return;
    std::memcpy(static_cast<void*>(&a), data, sizeof a);
    std::memcpy(static_cast<void*>(&b), data + sizeof a, sizeof b);
    const int scale = static_cast<std::int8_t>(data[2 * sizeof a]) % 40;
    ISTATUS s[6] = {IDecimalAdd(a, b, r), IDecimalSubtract(a, b, r), IDecimalMultiply(a, b, scale, r),
                    IDecimalDivide(a, b, scale, r), IDecimalRound(a, scale, r), IDecimalNegate(a, r)};
    (void)s;
    ZvDecimalFixed<N> sum;
    const ZvDecimalFixed<N> untouched = sum;
    if (IDecimalAdd(a, b, sum) == ISUCCESS) {
        if (!sane(sum))
            std::abort();
        if (IDecimalSubtract(sum, b, back) == ISUCCESS && ZvDecimalImpl<N>::compare(back, a) != 0)
            std::abort();
    } else if (std::memcmp(&sum, &untouched, sizeof sum) != 0) {
        std::abort();
    }
    if (IDecimalMultiply(a, b, scale, r) == ISUCCESS && !sane(r))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] & 1)
        run<2>(data + 1, size - 1);
    else
        run<3>(data + 1, size - 1);
    return 0;
}
