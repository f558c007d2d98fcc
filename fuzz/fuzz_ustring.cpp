// fuzz_ustring.cpp - any bytes as UTF-16 text: case mapping agrees exactly
// with ICU's mapping of the whole text, search agrees with a plain search,
// and the number readers stay inside the text.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <unicode/ustring.h>

#include <zededoze/zvustring.h>

#include "ded18a/zvustrfuncs.h"

namespace {

// Maps one copy of the text through ZvUString and the same text through ICU, then aborts unless
// length and every unit match. The text must end in a zero, since both sides are given -1 as its
// length.
void expectIcuMapping(const std::vector<IUChar>& text, bool upper)
{
    ZvUString s(text.data(), (unsigned int)-1);
    if (upper)
        s.makeUpper(nullptr);
    else
        s.makeLower(nullptr);
    // Full case mapping can turn one unit into three (U+0390 in upper case), so this room keeps
    // ICU from failing for lack of space.
    std::vector<IUChar> want(text.size() * 3 + 8);
    UErrorCode error = U_ZERO_ERROR;
    int32_t n = upper ? u_strToUpper(want.data(), int32_t(want.size()), text.data(), -1, "", &error)
                      : u_strToLower(want.data(), int32_t(want.size()), text.data(), -1, "", &error);
    if (U_FAILURE(error) || unsigned(n) != s.getLength())
        std::abort();
    for (int32_t i = 0; i < n; ++i)
        if (want[i] != s.getBuffer()[i])
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 8192)
        return 0;
    // The first byte chooses a needle length and a start; the rest is text.
    const unsigned needleLength = 1 + data[0] % 6;
    // May lie past the end of a short text; the search must then give NOT_FOUND.
    const unsigned start = data[1] % 16;
    std::vector<IUChar> text;
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        IUChar u = IUChar(data[i] | (data[i + 1] << 8));
        if (u == 0)
            break;
        text.push_back(u);
    }
    text.push_back(0);
    const std::size_t length = text.size() - 1;

    expectIcuMapping(text, true);
    expectIcuMapping(text, false);

    ZvUString s(text.data(), (unsigned int)-1);
    if (length >= needleLength) {
        // The needle is the text's own tail, so a match exists unless start lies beyond it. With
        // "abab" and length 2, start 0 expects 0, start 1 expects 2 and start 3 expects NOT_FOUND.
        std::vector<IUChar> needle(text.end() - 1 - needleLength, text.end() - 1);
        needle.push_back(0);
        unsigned want = ZvUString::NOT_FOUND;
        for (std::size_t i = start; i + needleLength <= length && want == ZvUString::NOT_FOUND; ++i) {
            std::size_t k = 0;
            while (k < needleLength && text[i + k] == needle[k])
                ++k;
            if (k == needleLength)
                want = unsigned(i);
        }
        if (s.find(needle.data(), start) != want)
            std::abort();
    }

    const IUChar* end = nullptr;
    zvUStrtod(text.data(), &end, nullptr);
    // Stopping on the terminator, at text.data() + length, is allowed; one unit further is not.
    if (end < text.data() || end > text.data() + length)
        std::abort();
    zvUStrtol(text.data(), &end, 0);
    if (end < text.data() || end > text.data() + length)
        std::abort();
    // Starts outside the accepted 0 to 2, so a call that never sets it aborts too.
    int status = -1;
    zvUToI64(text.data(), &status);
    if (status < 0 || status > 2)
        std::abort();
    if (zvUStrcmp(text.data(), s.getBuffer()) != 0 || zvUStricmp(text.data(), s.getBuffer()) != 0)
        std::abort();
    return 0;
}
