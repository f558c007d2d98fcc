// fuzz_date.cpp - any bytes as a date text, read in the default form or by a
// template, in 8-bit or UTF-16 text. Reading never crashes, never reads past
// the text, keeps the record on failure and gives valid dates on success.
//
// Input: one mode byte (bit 0: UTF-16, bit 1: with a template), then, with a
// template, the template up to the first zero byte (or zero unit), then the
// text.
#include <zededoze/zvdate.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class C> std::basic_string<C> units(const std::uint8_t* data, std::size_t size)
{
    std::basic_string<C> result;
    for (std::size_t i = 0; i + sizeof(C) <= size; i += sizeof(C)) {
        C c = 0;
        std::memcpy(&c, data + i, sizeof(C));
        result.push_back(c);
    }
    return result;
}

template <class C> void check(const std::uint8_t* data, std::size_t size, bool withTemplate)
{
    std::basic_string<C> all = units<C>(data, size);
    std::basic_string<C> format;
    std::basic_string<C> text = all;
    if (withTemplate) {
        std::size_t zero = all.find(C(0));
        if (zero == std::basic_string<C>::npos)
            return;
        format = all.substr(0, zero);
        text = all.substr(zero + 1);
    }
    // Only the text up to its first zero counts; copy it to an exact-size
    // heap block so that a read past the terminator is caught.
    std::size_t length = std::char_traits<C>::length(text.c_str());
    C* exact = new C[length + 1];
    std::memcpy(exact, text.c_str(), (length + 1) * sizeof(C));

    ZvDate date = {};
    date.m_nYear = 1234;
    date.m_nReserved1 = 0x5555;
    ZvDate before = date;
    int result = withTemplate ? date.Set(exact, format.c_str()) : date.Set(exact);
    if (result != 0 && result != -1)
        std::abort();
    if (result == -1 && std::memcmp(&date, &before, sizeof date) != 0)
        std::abort();
    if (result == 0) {
        if (!date.IsValid() || date.m_nReserved1 != 0x5555)
            std::abort();
        if (!withTemplate) {
            // The default form has fixed widths and no letters: it prints back as read.
            C printed[32];
            if (date.Get(printed) != 0 || std::basic_string<C>(printed) != std::basic_string<C>(exact))
                std::abort();
        }
    }
    delete[] exact;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    bool wide = (data[0] & 1) != 0;
    bool withTemplate = (data[0] & 2) != 0;
    if (wide)
        check<IUChar>(data + 1, size - 1, withTemplate);
    else
        check<char>(data + 1, size - 1, withTemplate);
    return 0;
}
