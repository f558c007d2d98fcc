// fuzz_regfile.cpp - any bytes as a .reg file: parsed without a crash, and
// a file that parses yields well-formed keys.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "regfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zdzreg::Registry registry;
    int line = 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (zdzreg::parseRegFile(text, registry, &line)) {
        for (const auto& [path, key] : registry.keys) {
            if (path.empty() || path.back() == '\\')
                std::abort();
            for (const auto& [name, value] : key.values)
                if (zdzreg::foldName(name) != name)
                    std::abort();
        }
    } else if (line < 1) {
        std::abort();
    }
    return 0;
}
