// ruradovo.cpp - the assertion reporter and its replaceable hook.
#include <zededoze/ruradovo.h>

#include <atomic>
#include <cstdio>

namespace {

// Routes assertion reports through one atomically replaceable hook, whose fallback prints to
// stderr and returns 0.
int defaultReporter(const char* file, int line)
{
    std::fprintf(stderr, "assertion failed: %s:%d\n", file ? file : "(null)", line);
    return 0;
}

std::atomic<RuradovoReporter> g_reporter{&defaultReporter};

} // namespace

extern "C" RuradovoReporter ruradovoSetReporter(RuradovoReporter reporter)
{
    // Null restores the default, so the hook is never empty and ruradovoReport can call it
    // unchecked.
    return g_reporter.exchange(reporter ? reporter : &defaultReporter);
}

extern "C" int ruradovoReport(const char* file, int line)
{
    return g_reporter.load()(file, line);
}
