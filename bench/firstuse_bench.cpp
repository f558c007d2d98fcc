// firstuse_bench.cpp - the first conversion of each code page in a fresh
// process, and the private memory a process that used every page holds.
//
// Each iteration starts firstuse_probe, a kit program on libzededoze.so,
// which times its first conversion with the page (make the locale, convert
// a short text both ways) and reports it. The anchor is the 50 µs budget of
// a first conversion. BM_AllPagesMemory reports, in counters, the private
// dirty memory (/proc/self/smaps_rollup) of a probe before and after it
// converted with every page of the table (the tables sit in the library's
// read-only segment: nothing is added).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ded18a/zvcodepage.h"

extern char** environ;

namespace {

// Runs the probe with args; its standard output, or "" when it failed.
std::string runProbe(const std::vector<std::string>& args)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    std::string program = ZDZ_FIRSTUSE_PROBE;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "";
    return out;
}

void BM_FirstConversion(benchmark::State& state)
{
    const std::string id = std::to_string(state.range(0));
    for (auto _ : state) {
        std::string out = runProbe({id});
        if (out.empty()) {
            state.SkipWithError("the probe did not convert");
            return;
        }
        state.SetIterationTime(std::stod(out) * 1e-9);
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

void BM_AllPagesMemory(benchmark::State& state)
{
    // A file's pages still waiting to be written back count as dirty in
    // every process mapping them: write a freshly built library out first.
    ::sync();
    std::vector<std::string> args{"--memory"};
    for (unsigned int i = 0; i < ZvCodePage::tableSize(); ++i)
        args.push_back(std::to_string(ZvCodePage::tableId(i)));
    long before = -1, after = -1;
    for (auto _ : state) {
        std::string out = runProbe(args);
        if (std::sscanf(out.c_str(), "%ld %ld", &before, &after) != 2) {
            state.SkipWithError("the probe did not convert");
            return;
        }
    }
    state.counters["private_dirty_kB_before"] = double(before);
    state.counters["private_dirty_kB_all_pages"] = double(after);
    state.counters["private_dirty_kB_added"] = double(after - before);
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
