// silent_host.cpp - a host run-time library that loads but has no
// NotifyMessage entry point.
extern "C" __attribute__((visibility("default"))) int zdzSilentHostNotify(int code, int, const char16_t*, int)
{
    return code;
}
