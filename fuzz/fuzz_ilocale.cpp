// fuzz_ilocale.cpp - code-page conversions of any input through ILocale, both ways, whole
// and bounded, for every listed code page.
//
// Whole forms write within a destination sized from the page's largest
// character and shift sequence and terminate it; bounded forms never write
// past their capacity (exact-size heap blocks catch it), report what they
// consumed, and agree with the whole form when given room enough.
//
// Input: byte 0 picks the code page, byte 1 bit 0 the direction (1: text
// to bytes, the rest read as UTF-16 units), bit 1 the end flag of the
// bounded form; byte 2 the bounded capacity; then the source.
#include <zededoze/ilocale.h>
#include <zededoze/ruradovo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const unsigned int kCodePages[] = {20127, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28605,
                                   1250,  1251,  1252,  1253,  1254,  1255,  1256,  1257,  1258,  437,   850,
                                   858,   866,   874,   932,   936,   949,   950,   51932, 54936, 50220, 65001};
const std::size_t kPages = sizeof kCodePages / sizeof kCodePages[0];

int quietReporter(const char*, int)
{
    return 0;
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_convert: %s\n", what);
        std::abort();
    }
}

const ILocaleImpl* localeFor(std::size_t index)
{
    static ILocaleImpl* locales[kPages] = {};
    if (!locales[index]) {
        locales[index] = new ILocaleImpl;
        check(locales[index]->init(kCodePages[index]) == ISUCCESS, "every listed code page makes a locale");
    }
    return locales[index];
}

void bytesToText(const ILocaleImpl& locale, const std::uint8_t* data, std::size_t size, unsigned int capacity)
{
    // Whole form: up to the first zero byte; no byte gives more than two units.
    std::size_t length = 0;
    while (length < size && data[length] != 0)
        ++length;
    char* source = new char[length + 1];
    std::memcpy(source, data, length);
    source[length] = 0;
    IUChar* whole = new IUChar[2 * length + 1];
    const unsigned int units = locale.M2U(source, whole);
    check(units <= 2 * length && whole[units] == 0, "whole text within its room, terminated");

    IUChar* bounded = new IUChar[capacity ? capacity : 1];
    IBOOLEAN truncated = IFALSE;
    const unsigned int some = locale.M2U(source, (int)length, bounded, capacity, truncated);
    check(some <= capacity, "bounded text within its capacity");
    if (truncated == IFALSE)
        check(some == units && std::memcmp(bounded, whole, some * sizeof(IUChar)) == 0, "an untruncated result is the whole text");
    // Whole characters only: never a lone high surrogate at the end.
    if (some > 0)
        check(!(bounded[some - 1] >= 0xD800 && bounded[some - 1] < 0xDC00) || truncated == IFALSE ||
                  some == units,
              "no half surrogate pair at the cut");
    unsigned int position = 0;
    locale.isValidStr(whole, position);
    delete[] bounded;
    delete[] whole;
    delete[] source;
}

void textToBytes(const ILocaleImpl& locale, const std::uint8_t* data, std::size_t size, unsigned int capacity,
                 IBOOLEAN ends)
{
    std::vector<IUChar> units;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const IUChar unit = (IUChar)(data[i] | (data[i + 1] << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    const std::size_t length = units.size();
    IUChar* source = new IUChar[length + 1];
    if (length)
        std::memcpy(source, units.data(), length * sizeof(IUChar));
    source[length] = 0;
    const unsigned int most = locale.getMaxMBCSBytesPerChar();
    const unsigned int shift = 3; // the longest shift sequence of any listed page
    const std::size_t room = length * (most + shift) + shift + 1;
    char* whole = new char[room];
    const unsigned int bytes = locale.U2M(source, whole);
    check(bytes < room && whole[bytes] == 0, "whole bytes within their room, terminated");

    char* bounded = new char[capacity ? capacity : 1];
    int consumed = -1;
    const unsigned int some = locale.U2MLimited(source, (int)length, bounded, (int)capacity, ends, consumed);
    check(some <= capacity, "bounded bytes within their capacity");
    check(consumed >= 0 && (std::size_t)consumed <= length, "consumed within the source");
    if ((std::size_t)consumed == length && ends == ITRUE)
        check(some == bytes && std::memcmp(bounded, whole, some) == 0, "a whole bounded run is the whole text");

    // What was written reads back without fault.
    IUChar* back = new IUChar[2 * (std::size_t)bytes + 1];
    const unsigned int read = locale.M2U(whole, back);
    check(read <= 2 * (std::size_t)bytes, "read back within its room");
    delete[] back;
    delete[] bounded;
    delete[] whole;
    delete[] source;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const RuradovoReporter previous = ruradovoSetReporter(&quietReporter);
    (void)previous;
    if (size < 3)
        return 0;
    const ILocaleImpl& locale = *localeFor(data[0] % kPages);
    const unsigned int capacity = data[2];
    if (data[1] & 1)
        textToBytes(locale, data + 3, size - 3, capacity, (data[1] & 2) ? ITRUE : IFALSE);
    else
        bytesToText(locale, data + 3, size - 3, capacity);
    return 0;
}
