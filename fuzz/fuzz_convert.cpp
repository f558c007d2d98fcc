// Conversions of arbitrary bytes and arbitrary UTF-16 through every code
// page, whole and bounded. Buffers are allocated at exactly the size a
// caller may give, so any write past them is caught; results are checked
// against each other.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvconv.h"
#include "ded18a/zvlocale.h"

namespace {

// Calls abort instead of using assert, so the checks still run when NDEBUG is defined.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void fuzzPage(const ZvLocale& locale, const std::uint8_t* data, std::size_t size, unsigned int capacitySeed)
{
    const bool stateless = locale.getShiftStateIndicator() == 0;

    // Bytes to UTF-16: whole (zero-terminated copy) and bounded.
    std::vector<char> bytes(data, data + size);
    // The terminator bounds strlen. An earlier zero byte in the input ends the text there, so
    // byteLength can be smaller than size.
    bytes.push_back('\0');
    const std::size_t byteLength = std::strlen(bytes.data());
    // Holds one unit per byte plus the terminator, so this relies on no byte ever yielding more
    // than one unit.
    std::unique_ptr<IUChar[]> whole(new IUChar[byteLength + 1]);
    unsigned int n = zvM2U(bytes.data(), whole.get(), &locale);
    check(n <= byteLength && whole[n] == 0);
    // Ranges from 0 to n + 1, which covers cut, exact and roomy buffers. With n = 5 and a seed of
    // 10, 10 % 7 gives a cap of 3.
    const unsigned int cap = capacitySeed % (n + 2);
    std::unique_ptr<IUChar[]> bounded(new IUChar[cap + 1]);
    int consumed = -1, endState = -1;
    unsigned int m = zvM2U(bytes.data(), static_cast<int>(byteLength), 0, endState, consumed, bounded.get(), cap,
                           1, &locale);
    check(m <= cap && consumed >= 0 && static_cast<std::size_t>(consumed) <= byteLength);
    check(std::memcmp(bounded.get(), whole.get(), m * sizeof(IUChar)) == 0);
    // All bytes must be consumed exactly when the whole result fits; stopping early with room left
    // is as wrong as claiming everything after a cut.
    check((static_cast<std::size_t>(consumed) == byteLength) == (cap >= n));

    // UTF-16 (any units, lone surrogates included) to bytes.
    const std::size_t units = size / 2;
    std::vector<IUChar> text(units + 1, 0);
    for (std::size_t i = 0; i < units; ++i) {
        // Joins two bytes low byte first; an odd last byte is dropped.
        text[i] = static_cast<IUChar>(data[2 * i] | data[2 * i + 1] << 8);
        // The whole conversion stops at a zero unit while the bounded one is given a count, so
        // zeros become spaces to keep both on the same text.
        if (text[i] == 0)
            text[i] = 0x20;
    }
    // Allows each unit its longest character and a shift code, then a closing shift code and the
    // terminator. Three units at 2 bytes with 1-byte shifts need 3 * 3 + 1 + 1 = 11.
    const std::size_t worst =
        units * (locale.getMaxMBCSBytesPerChar() + locale.getSizeOfShiftCode()) + locale.getSizeOfShiftCode() + 1;
    std::unique_ptr<char[]> out(new char[worst]);
    unsigned int k = zvU2M(text.data(), out.get(), &locale);
    check(k < worst && out[k] == '\0');
    const int byteCap = static_cast<int>(capacitySeed % (k + 2));
    std::unique_ptr<char[]> part(new char[static_cast<std::size_t>(byteCap) + 1]);
    for (IBOOLEAN flag : {ITRUE, IFALSE}) {
        int used = -1;
        unsigned int p = zvU2M(text.data(), static_cast<int>(units), used, part.get(), byteCap, 0, endState, flag,
                               &locale);
        check(p <= static_cast<unsigned int>(byteCap) && used >= 0 && static_cast<std::size_t>(used) <= units);
        // Only pages without shift states are compared with the whole output, and only for ITRUE.
        if (stateless && flag == ITRUE) {
            check(std::memcmp(part.get(), out.get(), p) == 0);
            check((static_cast<std::size_t>(used) == units) == (byteCap >= static_cast<int>(k)));
        }
        if (flag == ITRUE)
            check(endState == 0 || byteCap < 3);
    }
    // What was made decodes again without trouble.
    std::unique_ptr<IUChar[]> back(new IUChar[k + 1]);
    check(zvM2U(out.get(), back.get(), &locale) <= k);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const unsigned int capacitySeed = data[0] * 7u + 3u;
    for (unsigned int i = 0; i < ZvCodePage::tableSize(); ++i) {
        // Built once and kept between inputs, so each locale is created on first use; an entry
        // that could not be created stays null, is tried again next time and is skipped below.
        static std::vector<std::unique_ptr<ZvLocale>> locales(ZvCodePage::tableSize());
        if (!locales[i])
            locales[i].reset(ZvLocale::createForCodePage(ZvCodePage::tableId(i), "en"));
        if (locales[i])
            fuzzPage(*locales[i], data + 1, size - 1, capacitySeed);
    }
    return 0;
}
