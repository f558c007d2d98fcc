// firstuse_probe.cpp - a kit program for firstuse_bench, run afresh for each
// measurement: it makes the library's singleton, then times its first
// conversion with a code page (make the locale, convert a short text both
// ways, destroy the locale) and prints the nanoseconds.
//
//   firstuse_probe ID              the first conversion with page ID
//   firstuse_probe --memory ID...  Private_Dirty (kB) before and after converting with every page given
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zededoze.h>

namespace {

const IUChar kText[] = u"Caf\u00e9 \u65e5\u672c 2026";

bool convertOnce(IUtilsCommon* utils, unsigned int id)
{
    ILocale* locale = utils->createLocale(id);
    if (locale == nullptr)
        return false;
    char bytes[64];
    IUChar units[64];
    unsigned int n = locale->U2M(kText, bytes);
    unsigned int m = locale->M2U(bytes, units);
    utils->destroyLocale(locale);
    return n > 0 && m > 0;
}

long privateDirtyKb()
{
    FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
    if (f == nullptr)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "Private_Dirty:", 14) == 0)
            kb = std::strtol(line + 14, nullptr, 10);
    std::fclose(f);
    return kb;
}

} // namespace

int main(int argc, char** argv)
{
    IUtilsCommon* utils = IUtilsCommon::getInstance();
    if (utils == nullptr || argc < 2)
        return 2;
    if (std::strcmp(argv[1], "--memory") == 0) {
        long before = privateDirtyKb();
        for (int i = 2; i < argc; ++i)
            if (!convertOnce(utils, static_cast<unsigned int>(std::strtoul(argv[i], nullptr, 10))))
                return 1;
        std::printf("%ld %ld\n", before, privateDirtyKb());
        return 0;
    }
    const unsigned int id = static_cast<unsigned int>(std::strtoul(argv[1], nullptr, 10));
    auto start = std::chrono::steady_clock::now();
    bool ok = convertOnce(utils, id);
    auto stop = std::chrono::steady_clock::now();
    if (!ok)
        return 1;
    std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count()));
    return 0;
}
