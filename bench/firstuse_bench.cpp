// firstuse_bench.cpp - the first conversion of each code page in a fresh
// process, and the private memory a process that used every page holds.
//
// Each iteration forks: the child makes a locale for the page and converts a
// short text both ways, timing only that, and reports through a pipe. The
// anchor is the 50 µs budget of a first conversion. BM_AllPagesMemory
// reports, in counters, the private dirty memory (/proc/self/smaps_rollup)
// of a child before and after it converted with every page of the table
// (the tables sit in the read-only segment: nothing is added).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvconv.h"
#include "ded18a/zvlocale.h"

namespace {

const IUChar kText[] = u"Caf\u00e9 \u65e5\u672c 2026";

// Converts kText to the page and back; false when the page is unknown.
bool convertOnce(unsigned int id)
{
    ZvLocale* locale = ZvLocale::createForCodePage(id, "en");
    if (locale == nullptr)
        return false;
    char bytes[64];
    IUChar units[64];
    unsigned int n = zvU2M(kText, bytes, locale);
    unsigned int m = zvM2U(bytes, units, locale);
    delete locale;
    return n > 0 && m > 0;
}

// Runs body in a forked child and returns the double it writes, or -1.
template <typename Body>
double inChild(Body body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        double value = body();
        ssize_t ignored = write(fds[1], &value, sizeof value);
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    double value = -1;
    if (pid < 0 || read(fds[0], &value, sizeof value) != sizeof value)
        value = -1;
    close(fds[0]);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    return value;
}

void BM_FirstConversion(benchmark::State& state)
{
    const unsigned int id = static_cast<unsigned int>(state.range(0));
    for (auto _ : state) {
        double seconds = inChild([id] {
            auto start = std::chrono::steady_clock::now();
            bool ok = convertOnce(id);
            auto stop = std::chrono::steady_clock::now();
            return ok ? std::chrono::duration<double>(stop - start).count() : -1.0;
        });
        if (seconds < 0) {
            state.SkipWithError("the child did not convert");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void registerPages()
{
    for (unsigned int i = 0; i < ZvCodePage::tableSize(); ++i)
        benchmark::RegisterBenchmark("BM_FirstConversion", BM_FirstConversion)
            ->Arg(ZvCodePage::tableId(i))
            ->UseManualTime()
            ->Iterations(20)
            ->Unit(benchmark::kMicrosecond);
}

// The budget the first conversion is held to.
void BM_FirstConversionBudget(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(50e-6);
}
BENCHMARK(BM_FirstConversionBudget)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// Private_Dirty of this process in kB, or -1.
double privateDirtyKb()
{
    FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
    if (f == nullptr)
        return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "Private_Dirty:", 14) == 0)
            kb = std::strtod(line + 14, nullptr);
    std::fclose(f);
    return kb;
}

void BM_AllPagesMemory(benchmark::State& state)
{
    // A file's pages still waiting to be written back count as dirty in
    // every process mapping them: write a freshly built program out first.
    ::sync();
    double before = 0, after = 0;
    for (auto _ : state) {
        before = inChild([] { return privateDirtyKb(); });
        after = inChild([] {
            for (unsigned int i = 0; i < ZvCodePage::tableSize(); ++i)
                if (!convertOnce(ZvCodePage::tableId(i)))
                    return -1.0;
            return privateDirtyKb();
        });
    }
    state.counters["private_dirty_kB_before"] = before;
    state.counters["private_dirty_kB_all_pages"] = after;
    state.counters["private_dirty_kB_added"] = after - before;
}
BENCHMARK(BM_AllPagesMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    registerPages();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
