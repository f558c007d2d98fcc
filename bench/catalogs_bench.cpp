// catalogs_bench.cpp - opening a 10,000-message catalog and looking messages
// up, beside reading the same file and a hash map of the same texts.
#include <zededoze/imsgcat.h>
#include <zededoze/iustring.h>

#include "ded18a/zvlocale.h"
#include "ded18a/zvmsgcatalog.h"

#include <benchmark/benchmark.h>

#include "bench_catalog.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using namespace benchcatalog;

// A look-up order that is not the file's.
std::vector<int> lookupOrder()
{
    // The seed is fixed, so every run and every benchmark looks up the same sequence. It has 4096
    // entries because the readers wrap their index with & 4095; another length would break that
    // mask.
    std::vector<int> order;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        // The step relies on unsigned 32-bit wrap-around. From 12345 the first state is 87628868,
        // whose remainder 8868 gives message number 20000 + 8868 * 3 = 46604.
        state = state * 1664525u + 1013904223u;
        // Each number drawn belongs to a message of the catalog, so only successful look-ups are
        // measured.
        order.push_back(numberOf(static_cast<int>(state % kMessages)));
    }
    return order;
}

void BM_ReadCatalogFile(benchmark::State& state)
{
    // The first call of catalogFile writes the file, so this has to stay ahead of the timed loop.
    const std::string& path = catalogFile().m_sPath;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::rewind(file);
        // new char[] leaves the bytes uninitialized, so no clearing is timed. The buffer and the
        // read request are one byte larger than the file.
        std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(size) + 1]);
        benchmark::DoNotOptimize(std::fread(buffer.get(), 1, static_cast<std::size_t>(size) + 1, file));
        std::fclose(file);
        benchmark::DoNotOptimize(buffer.get());
    }
}
BENCHMARK(BM_ReadCatalogFile);

void BM_CatalogOpen(benchmark::State& state)
{
    const std::string& path = catalogFile().m_sPath;
    for (auto _ : state) {
        ZvMsgCatalog* catalog = nullptr;
        if (ZvMsgCatalog::openFile(path.c_str(), catalog, nullptr) != 0) {
            state.SkipWithError("the catalog did not open");
            break;
        }
        // The deletion is inside the loop, so the time covers opening and tearing down a catalog,
        // and no two of them are alive at once.
        delete catalog;
    }
}
BENCHMARK(BM_CatalogOpen);

// One catalog shared by every thread, as kit code shares its catalogs.
IMsgCatalogImpl* sharedCatalog()
{
    // The initializer runs once, and threads that arrive meanwhile wait for it. A failure is
    // remembered as null, so every later caller sees it and skips. The catalog is not deleted,
    // which leaves it valid for all threads until the process ends.
    static IMsgCatalogImpl* catalog = [] {
        ZvLocale::setGlobalLocale("en_US");
        IMsgCatalogImpl* made = new IMsgCatalogImpl;
        const std::string& dir = catalogFile().m_sDir;
        // Widening byte by byte is enough because the folder's path is plain ASCII.
        const IUString folder(std::u16string(dir.begin(), dir.end()).c_str(), IUSTRING_ALL);
        if (made->init(folder, IUString(u"bench.msg", IUSTRING_ALL)) != ISUCCESS) {
            delete made;
            made = nullptr;
        }
        return made;
    }();
    return catalog;
}

void BM_CatalogGetMsg(benchmark::State& state)
{
    const IMsgCatalog* catalog = sharedCatalog();
    if (catalog == nullptr) {
        state.SkipWithError("the catalog did not open");
        return;
    }
    const std::vector<int> order = lookupOrder();
    IUString text;
    // Each thread starts 97 entries further along, thread 7 at 679 for example, so that the
    // threads do not ask for the same message in step.
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 97;
    for (auto _ : state) {
        // The target string belongs to the thread and is used again in each round; only the
        // catalog is shared.
        benchmark::DoNotOptimize(catalog->getMsg(order[i++ & 4095], text));
        benchmark::DoNotOptimize(text.getBuffer());
    }
}
BENCHMARK(BM_CatalogGetMsg)->Threads(1)->Threads(2)->Threads(4)->Threads(8);

const std::unordered_map<int, std::u16string>& hashMap()
{
    // Built once and const from then on, so several threads may call find at the same time without
    // a lock.
    static const std::unordered_map<int, std::u16string> map = [] {
        std::unordered_map<int, std::u16string> made;
        for (int i = 0; i < kMessages; ++i)
            made.emplace(numberOf(i), textOf(i));
        return made;
    }();
    return map;
}

// Shows what hashing and copying the text cost without any locking; the difference from the locked
// variant is the price of the mutex.
void BM_HashMapLookup(benchmark::State& state)
{
    const std::unordered_map<int, std::u16string>& map = hashMap();
    const std::vector<int> order = lookupOrder();
    std::u16string text;
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 97;
    for (auto _ : state) {
        auto found = map.find(order[i++ & 4095]);
        if (found != map.end())
            text.assign(found->second);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_HashMapLookup)->Threads(1)->Threads(8);

// The anchor that pays what a catalog look-up must: the same hash map behind
// one process-wide lock, the text copied out into the caller's string.
void BM_LockedHashMapLookup(benchmark::State& state)
{
    // Static, so that all threads of the benchmark contend for the same mutex.
    static std::mutex lock;
    const std::unordered_map<int, std::u16string>& map = hashMap();
    const std::vector<int> order = lookupOrder();
    std::u16string text;
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 97;
    for (auto _ : state) {
        {
            // The lock is held for the copy as well as for the search, and is released at the
            // inner brace.
            const std::lock_guard<std::mutex> guard(lock);
            auto found = map.find(order[i++ & 4095]);
            if (found != map.end())
                text.assign(found->second);
        }
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_LockedHashMapLookup)->Threads(1)->Threads(2)->Threads(4)->Threads(8);

} // namespace

BENCHMARK_MAIN();
