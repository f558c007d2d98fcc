// bench_host.cpp - a host run-time library for the benchmarks: takes each
// message (reading its text, as a host must) and keeps nothing.
#include <atomic>
#include <cstddef>

namespace {
std::atomic<std::size_t> g_units{0};
}

extern "C" __attribute__((visibility("default"))) int NotifyMessage(int code, int, const char16_t* text, int)
{
    std::size_t n = 0;
    while (text[n])
        ++n;
    g_units.fetch_add(n, std::memory_order_relaxed);
    return code;
}
