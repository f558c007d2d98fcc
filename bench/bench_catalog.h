// bench_catalog.h - the 10,000-message catalog that the catalog and memory
// benchmarks both measure, written once per program into a folder of its own.
#ifndef ZEDEDOZE_BENCH_CATALOG_H
#define ZEDEDOZE_BENCH_CATALOG_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace benchcatalog {

const int kMessages = 10000;

// The i-th message's number and its text of about 60 characters.
inline int numberOf(int i)
{
    return 20000 + i * 3;
}

inline std::u16string textOf(int i)
{
    const std::string text = "Message " + std::to_string(i) + ": the operation on \"%S\" failed with code %d.";
    return std::u16string(text.begin(), text.end());
}

struct CatalogFile {
    CatalogFile()
    {
        char pattern[] = "/tmp/zdz-bench-catalog-XXXXXX";
        m_sDir = mkdtemp(pattern);
        m_sPath = m_sDir + "/bench.msg";
        std::FILE* file = std::fopen(m_sPath.c_str(), "wb");
        std::fputs("$ 10,000 messages\n$quote \"\n", file);
        for (int i = 0; i < kMessages; ++i) {
            const std::u16string text = textOf(i);
            std::fprintf(file, "%d %s\n", numberOf(i), std::string(text.begin(), text.end()).c_str());
        }
        m_nSize = std::ftell(file);
        std::fclose(file);
    }
    ~CatalogFile()
    {
        std::remove(m_sPath.c_str());
        rmdir(m_sDir.c_str());
    }
    std::string m_sDir;
    std::string m_sPath;
    long m_nSize = 0; // bytes
};

inline const CatalogFile& catalogFile()
{
    static CatalogFile file;
    return file;
}

} // namespace benchcatalog

#endif
