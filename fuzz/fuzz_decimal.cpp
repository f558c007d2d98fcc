// fuzz_decimal.cpp - any bytes as decimal text at both precisions, and as a
// raw decimal record: reading fails only with ZiZodException, what is read
// prints and reads back to the same value and scale, and printing any
// record stays inside its buffer and keeps it terminated.
#include <zededoze/zvdecimal.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <int N>
void printInto(const ZvIntegerImpl<N>& integer, int scale, char group, int fractionDigits, int length)
{
    char buffer[96];
    std::memset(buffer, 'Z', sizeof buffer);
    int first = -1;
    int second = -1;
    const unsigned int need = ZiZodStringConvert<char, N>::toString(buffer, length, first, second, integer, scale,
                                                                    group, '.', fractionDigits);
    if (length < 1) {
        if (buffer[0] != 'Z' || first != 1 || second != 0)
            std::abort();
        return;
    }
    if (second < 0 || second >= length || buffer[second] != '\0' || std::strlen(buffer) != static_cast<std::size_t>(second))
        std::abort();
    if (static_cast<std::size_t>(length) < sizeof buffer && buffer[length] != 'Z')
        std::abort(); // wrote past the buffer it was given
    if ((first == 1) != (need >= static_cast<unsigned int>(length)))
        std::abort();
}

template <int N>
void checkText(const char* text, char group)
{
    ZvDecimalFixed<N> value;
    try {
        value.convertFrom(text, nullptr, group, group == '.' ? ',' : '.');
    } catch (const ZiZodException&) {
        return;
    }
    if (value.m_nScale < 0 || value.m_nScale > ZvDecimalImpl<N>::PRECISION)
        std::abort();
    char printed[64];
    int first = -1;
    int second = -1;
    ZiZodStringConvert<char, N>::toString(printed, sizeof printed, first, second, value.m_integer, value.m_nScale,
                                          '\0', '.', -1);
    if (first != 0)
        std::abort();
    ZvDecimalFixed<N> back;
    back.convertFrom(printed, nullptr, '\0', '.'); // must not throw: it printed
    if (ZvDecimalImpl<N>::compare(value, back) != 0 || back.m_nScale != value.m_nScale ||
        std::memcmp(&back.m_integer, &value.m_integer, sizeof value.m_integer) != 0)
        std::abort();
    (void)value.toDouble();
    try {
        (void)value.toInt64();
    } catch (const ZiZodException&) {
    }
}

template <int N>
void checkRecord(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(ZvDecimalFixed<N>) + 1)
        return;
    ZvDecimalFixed<N> record;
    std::memcpy(&record, data, sizeof record);
    const int length = data[sizeof record] % 64 - 4; // includes lengths below 1
    for (int fractionDigits : {-1, 0, 3, 40})
        for (char group : {'\0', ','})
            printInto<N>(record.m_integer, record.m_nScale, group, fractionDigits, length);
    if (ZvDecimalImpl<N>::compare(record, record) != 0)
        std::abort();
    try {
        (void)record.toDouble();
        (void)record.toInt32();
    } catch (const ZiZodException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size); // terminated, maybe cut at a zero
    checkText<2>(text.c_str(), '\0');
    checkText<3>(text.c_str(), '\0');
    checkText<3>(text.c_str(), ',');
    checkRecord<2>(data, size);
    checkRecord<3>(data, size);
    return 0;
}
