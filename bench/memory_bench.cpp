// memory_bench.cpp - what strings and catalogs cost in memory, beside the
// standard string and the catalog's file. Each benchmark reports its figure
// in the "bytes" counter, which bench/run compares instead of the time.
//
// Heap bytes are counted by replacing the global operator new and delete of
// this program (the library's allocations come through them too) and adding
// up malloc_usable_size of every live block: what the allocator really
// hands out, rounding included.
#include <zededoze/iustring.h>

#include "ded18a/zvmsgcatalog.h"

#include <benchmark/benchmark.h>

#include "bench_catalog.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unistd.h>

namespace {

std::atomic<long long> s_nLiveBytes{0};

void* allocate(std::size_t size)
{
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    s_nLiveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

void release(void* p) noexcept
{
    if (p == nullptr)
        return;
    s_nLiveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

using namespace benchcatalog;

std::u16string unitsOf(int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char16_t>(u'a' + i % 26);
    return text;
}

void BM_IUStringBytes(benchmark::State& state)
{
    const std::u16string text = unitsOf(static_cast<int>(state.range(0)));
    // The object is counted by its size (it lives where its owner puts it),
    // the rest by the blocks it allocates.
    long long bytes = 0;
    for (auto _ : state) {
        const long long before = s_nLiveBytes.load();
        alignas(IUString) unsigned char room[sizeof(IUString)];
        IUString* made = new (room) IUString(text.c_str(), static_cast<unsigned int>(text.size()));
        bytes = static_cast<long long>(sizeof(IUString)) + s_nLiveBytes.load() - before;
        if (made->getLength() != text.size())
            state.SkipWithError("the string did not take the text");
        made->~IUString();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_IUStringBytes)->Arg(1)->Arg(11)->Arg(12)->Arg(1000);

void BM_U16StringBytes(benchmark::State& state)
{
    const std::u16string text = unitsOf(static_cast<int>(state.range(0)));
    long long bytes = 0;
    for (auto _ : state) {
        const long long before = s_nLiveBytes.load();
        alignas(std::u16string) unsigned char room[sizeof(std::u16string)];
        std::u16string* made = new (room) std::u16string(text.data(), text.size());
        bytes = static_cast<long long>(sizeof(std::u16string)) + s_nLiveBytes.load() - before;
        benchmark::DoNotOptimize(made->data());
        made->~basic_string();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_U16StringBytes)->Arg(1)->Arg(11)->Arg(12)->Arg(1000);

long long privateBytes()
{
    std::FILE* file = std::fopen("/proc/self/smaps_rollup", "r");
    if (file == nullptr)
        return -1;
    long long total = 0;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        long long kib = 0;
        if (std::sscanf(line, "Private_Clean: %lld kB", &kib) == 1 || std::sscanf(line, "Private_Dirty: %lld kB", &kib) == 1)
            total += kib * 1024;
    }
    std::fclose(file);
    return total;
}

// The private memory an open catalog adds, measured in this process before
// any other benchmark has grown its heap: the catalog stays open while the
// figure is taken, so its file buffer is gone and its pool and index count.
long long catalogBytes(const CatalogFile& file)
{
    static const long long bytes = [&file] {
        const long long before = privateBytes();
        ZvMsgCatalog* catalog = nullptr;
        if (before < 0 || ZvMsgCatalog::openFile(file.m_sPath.c_str(), catalog, nullptr) != 0)
            return -1LL;
        const long long after = privateBytes();
        delete catalog;
        return after - before;
    }();
    return bytes;
}

void BM_CatalogPrivateBytes(benchmark::State& state)
{
    const long long bytes = catalogBytes(catalogFile());
    if (bytes < 0) {
        state.SkipWithError("the private memory could not be measured");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CatalogPrivateBytes);

void BM_CatalogFileBytes(benchmark::State& state)
{
    const CatalogFile& file = catalogFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(file.m_nSize);
    state.counters["bytes"] = static_cast<double>(file.m_nSize);
}
BENCHMARK(BM_CatalogFileBytes);

} // namespace

BENCHMARK_MAIN();
