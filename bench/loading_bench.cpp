// loading_bench.cpp - looking up an entry point through IDynLoadLib beside
// dlsym on the same library.
#include <zededoze/idynamic.h>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

namespace {

void BM_IDynLoadLib_getFunctionAddr(benchmark::State& state)
{
    IDynLoadLib lib;
    // The library is loaded before the loop, so only the look-up is timed. The return must follow
    // SkipWithError, or the loop would run without a loaded library.
    if (lib.load(ZDZ_BENCH_HOST, IFALSE) != ISUCCESS) {
        state.SkipWithError("the benchmark host did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(lib.getFunctionAddr("NotifyMessage"));
}
BENCHMARK(BM_IDynLoadLib_getFunctionAddr);

void BM_dlsym(benchmark::State& state)
{
    // RTLD_NOW binds symbols during this untimed load.
    void* module = dlopen(ZDZ_BENCH_HOST, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        state.SkipWithError("the benchmark host did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(dlsym(module, "NotifyMessage"));
    // Reached only after a successful dlopen.
    dlclose(module);
}
BENCHMARK(BM_dlsym);

} // namespace

BENCHMARK_MAIN();
