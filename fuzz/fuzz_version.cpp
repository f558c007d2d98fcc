// fuzz_version.cpp - parses arbitrary text as a version, narrow and UTF-16.
//
// A text that parses must give three parts of at most 999999 and the
// canonical text of those numbers; one that does not must leave the version
// exactly as it was.
#include <zededoze/iustring.h>
#include <zededoze/ruradovo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sdkcmnin/iverimpl.h"

namespace {

// Without a host library every failed parse asserts; keep the run quiet.
int quietReporter(const char*, int)
{
    return 0;
}

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_version: %s\n", what);
        std::abort();
    }
}

void checkOutcome(IVersionImpl& version, ISTATUS status)
{
    check(status == ISUCCESS || status == IFAILURE, "status is 0 or -1");
    check(version.isInited() == ITRUE, "the version stays set");
    if (status == IFAILURE) {
        check(version.getMajor() == 4 && version.getMinor() == 5 && version.getPatchLevel() == 6,
              "a failed parse changes nothing");
        return;
    }
    check(version.getMajor() <= 999999 && version.getMinor() <= 999999 && version.getPatchLevel() <= 999999,
          "parts are at most 999999");
    char expected[64];
    std::snprintf(expected, sizeof expected, "%u.%u.%u", version.getMajor(), version.getMinor(),
                  version.getPatchLevel());
    const IUString text = version.toString();
    check(text.getLength() == std::strlen(expected), "canonical text length");
    for (unsigned int i = 0; i < text.getLength(); ++i)
        check(text.getBuffer()[i] == static_cast<IUChar>(expected[i]), "canonical text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool s_quiet = (ruradovoSetReporter(&quietReporter), true);
    (void)s_quiet;

    const std::string narrow(reinterpret_cast<const char*>(data), size);
    IVersionImpl fromNarrow(4, 5, 6);
    checkOutcome(fromNarrow, fromNarrow.setVersion(narrow.c_str()));

    std::vector<IUChar> wide(size / 2 + 1, 0);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        wide[i / 2] = static_cast<IUChar>(data[i] | (data[i + 1] << 8));
    IVersionImpl fromWide(4, 5, 6);
    checkOutcome(fromWide, fromWide.setVersion(IUString(wide.data(), IUSTRING_ALL)));
    return 0;
}
