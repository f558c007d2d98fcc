// reporting_bench.cpp - a report to the host after the first, beside
// formatting the same text with snprintf.
#include <zededoze/isdkerr.h>

#include <benchmark/benchmark.h>


#include <atomic>
#include <cstdio>

#include "platform/systemcalls.h"

namespace {

std::atomic<int> g_loads{0};

void* countingLoad(const char* file, int flags)
{
    g_loads.fetch_add(1, std::memory_order_relaxed);
    return zdz::sys::systemAs<void*(const char*, int)>("dlopen")(file, flags);
}

void BM_sdkSetLastErrorFromCatalog(benchmark::State& state)
{
    zdz::sys::replace("dlopen", &countingLoad);
    sdkSetLastErrorFromCatalog(37003, 120, u"7.x"); // the first report loads the host
    const int loadsBefore = g_loads.load();
    for (auto _ : state)
        sdkSetLastErrorFromCatalog(37003, 120, u"7.x");
    // Reports after the first never load again.
    state.counters["loads_after_first"] = g_loads.load() - loadsBefore;
    zdz::sys::reset("dlopen");
}
BENCHMARK(BM_sdkSetLastErrorFromCatalog);

void BM_snprintf_sameText(benchmark::State& state)
{
    char text[256];
    for (auto _ : state) {
        std::snprintf(text, sizeof text,
                      "Error: The character %d in the version \"%s\" is neither a digit nor a full stop.", 120,
                      "7.x");
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_snprintf_sameText);

} // namespace

BENCHMARK_MAIN();
