// fuzz_typed_format.cpp - any bytes as the format of the typed front end,
// 8-bit and UTF-16, against a fixed set of typed arguments (numbers, texts,
// a decimal): no crash, no out-of-bounds read, a terminated result, and a
// format without "%" comes out as it stands. Widths and precisions are
// capped so that the fuzzer explores the language rather than the allocator.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <zededoze/iustring.h>
#include <zededoze/ruradovo.h>
#include <zededoze/zvdecimal.h>

namespace {

int quietReporter(const char*, int) { return 0; } // mismatches are expected here

IFormatArg arg(int kind, long long value, int size)
{
    IFormatArg a;
    a.m_nKind = kind;
    a.m_nSize = size;
    a.m_value.i = value;
    return a;
}

IFormatArg pointer(int kind, const void* p)
{
    IFormatArg a;
    a.m_nKind = kind;
    a.m_nSize = 0;
    a.m_value.p = p;
    return a;
}

template <class C>
bool bounded(const C* f, std::size_t n)
{
    // Refuses numbers of more than three digits: a width of 10^9 only
    // measures the allocator.
    int digits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        digits = f[i] >= '0' && f[i] <= '9' ? digits + 1 : 0;
        if (digits > 3)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (ruradovoSetReporter(&quietReporter), true);
    (void)quiet;
    static ZvDecimalFixed<2> decimal;
    static const bool made = (decimal.convertFrom("-1234.5678", nullptr, '\0', '.'), true);
    (void)made;
    IFormatArg args[8];
    args[0] = arg(IFormatArg::IFORMAT_INT, -42, 4);
    args[1] = arg(IFormatArg::IFORMAT_UINT, 4000000000LL, 4);
    args[2] = pointer(IFormatArg::IFORMAT_TEXT, "narrow");
    args[3] = pointer(IFormatArg::IFORMAT_UTEXT, u"\u00e9t\u00e9");
    args[4] = pointer(IFormatArg::IFORMAT_DECIMAL18, &decimal);
    args[5] = arg(IFormatArg::IFORMAT_CHAR, 'c', 1);
    IFormatArg d;
    d.m_nKind = IFormatArg::IFORMAT_DOUBLE;
    d.m_nSize = 0;
    d.m_value.d = 2.5;
    args[6] = d;
    args[7] = pointer(IFormatArg::IFORMAT_NULL, nullptr);
    const unsigned int count = size > 0 ? data[0] % 9 : 0;

    std::vector<char> narrow(data, data + size);
    narrow.push_back(0);
    if (bounded(narrow.data(), size)) {
        IUString out;
        IUFormatArgs(out, narrow.data() + (size > 0 ? 1 : 0), args, count);
        if (out.getBuffer()[out.getLength()] != 0)
            std::abort();
    }
    std::vector<IUChar> wide;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        wide.push_back(static_cast<IUChar>(data[i] | data[i + 1] << 8));
    wide.push_back(0);
    if (bounded(wide.data(), wide.size() - 1)) {
        IUString out;
        IUFormatArgs(out, wide.data(), args, count);
        if (out.getBuffer()[out.getLength()] != 0)
            std::abort();
        bool plain = true;
        for (std::size_t i = 0; i + 1 < wide.size(); ++i)
            plain = plain && wide[i] != u'%' && wide[i] != 0;
        if (plain && out.getLength() != wide.size() - 1)
            std::abort();
    }
    return 0;
}
