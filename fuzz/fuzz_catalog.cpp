// fuzz_catalog.cpp - any bytes as a catalog file: parsed without a crash; a
// file that parses finds each of its messages, and each text's directives
// are checked without a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ded18a/zvcatalogfile.h"
#include "ded18a/zvmsgformat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ZvCatalogTable table;
    ZvCatalogError error;
    if (!table.parse(reinterpret_cast<const char*>(data), size, &error)) {
        if (error.m_sText.empty() || !table.entries().empty())
            std::abort();
        return 0;
    }
    std::vector<ZvFormatArgKind> kinds;
    std::string why;
    for (const ZvCatalogTable::Entry& entry : table.entries()) {
        std::uint32_t length = 0;
        const char16_t* text = table.find(entry.m_nNumber, &length);
        if (text != table.textOf(entry) || length != entry.m_nLength || text[length] != 0)
            std::abort();
        for (std::uint32_t i = 0; i < length; ++i) {
            if (text[i] == 0)
                std::abort(); // texts hold no zero unit
        }
        zvFormatSignature(text, length, kinds, &why);
    }
    return 0;
}
