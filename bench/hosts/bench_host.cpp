// bench_host.cpp - a host run-time library for the benchmarks: takes each
// message and does nothing with it, so that a benchmark measures the
// library's side of a report alone (the recording host would also grow
// without bound).
#if defined(_WIN32)
#define ZDZ_HOST_EXPORT extern "C" __declspec(dllexport)
#else
#define ZDZ_HOST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

ZDZ_HOST_EXPORT int NotifyMessage(int code, int, const char16_t* text, int)
{
    return text[0] ? code : 0;
}
