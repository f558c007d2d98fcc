// fuzz_format.cpp - any bytes as a format, 8-bit and UTF-16: formatted
// without a crash or an out-of-bounds read, the arguments answered from the
// input itself. The result is always terminated and a format without "%"
// comes out as it stands.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zededoze/zvustring.h>

#include "ded18a/zvformat.h"

namespace {

// Arguments of whatever type is asked, drawn from the input's bytes. Widths
// and precisions stay small so that the fuzzer explores the language rather
// than the allocator.
class InputArgs : public ZvFormatArgs {
public:
    InputArgs(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size), m_nAt(0) {}

    ZvFormatArg next(ZvFormatArgClass type) override
    {
        static const char narrow[] = "narrow";
        static const IUChar utext[] = u"\u00e9t\u00e9";
        static const wchar_t wide[] = L"wide";
        ZvFormatArg v;
        v.u = 0;
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k)
            bits = (bits << 8) | byte();
        switch (type) {
        case ZVF_INT: v.i = static_cast<std::int8_t>(bits); break; // also "*": small
        case ZVF_DOUBLE: std::memcpy(&v.d, &bits, sizeof v.d); break;
        case ZVF_NARROW: v.p = (bits & 1) ? narrow : nullptr; break;
        case ZVF_UTEXT: v.p = (bits & 1) ? utext : nullptr; break;
        case ZVF_WIDE: v.p = (bits & 1) ? wide : nullptr; break;
        case ZVF_POINTER: v.u = bits; break;
        default: v.u = bits; break;
        }
        return v;
    }

private:
    std::uint8_t byte() { return m_nSize ? m_pData[m_nAt++ % m_nSize] : 0; }

    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nAt;
};

void check(const ZvUString& s)
{
    if (s.getBuffer()[s.getLength()] != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    // Large widths are legal but only cost memory: keep numbers in formats short.
    int digits = 0;
    for (std::size_t i = 0; i < size; ++i) {
        digits = (data[i] >= '0' && data[i] <= '9') ? digits + 1 : 0;
        if (digits > 4)
            return 0;
    }
    std::vector<char> narrow(data, data + size);
    narrow.push_back(0);
    std::vector<IUChar> wide;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        wide.push_back(IUChar(data[i] | (data[i + 1] << 8)));
    wide.push_back(0);

    ZvUString out;
    InputArgs args1(data, size);
    zvFormatArgs(out, narrow.data(), args1);
    check(out);
    if (!std::memchr(narrow.data(), '%', size)) {
        std::size_t n = std::strlen(narrow.data());
        if (out.getLength() != n)
            std::abort();
        for (std::size_t i = 0; i < n; ++i)
            if (out.getBuffer()[i] != static_cast<unsigned char>(narrow[i]))
                std::abort();
    }
    InputArgs args2(data, size);
    zvFormatArgs(out, wide.data(), args2);
    check(out);
    return 0;
}
