// main.cpp - a short tour of the kit's run-time library.
#include <zededoze.h>

#include <cstdio>

namespace {

int printAssertion(const char* file, int line)
{
    std::printf("the kit reported an assertion at %s:%d\n", file, line);
    return 0;
}

} // namespace

int main()
{
    // Kit code reports its own broken preconditions through the library.
    RuradovoReporter previous = ruradovoSetReporter(&printAssertion);
    IAssertHandler("demo/main.cpp", __LINE__);
    ruradovoSetReporter(previous);

    // Versions: a component meets a requirement of the same major number and
    // a minor number no higher than its own.
    IVersionImpl component("7.3.0");
    IVersionImpl requirement(7, 1, 9);
    std::printf("7.3.0 meets 7.1.9: %s\n", component.isCompatibleWithComponent(requirement) ? "yes" : "no");

    // A text that does not parse is reported to the host product; the
    // reference host dererido.dll, installed beside the library, writes the
    // message to standard error.
    std::printf("parsing 7.x:\n");
    std::fflush(stdout);
    IVersionImpl broken("7.x");
    std::printf("7.x %s\n", broken.isInited() ? "parsed" : "did not parse; its message went to the host");
    return 0;
}
