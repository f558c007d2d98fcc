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
    return 0;
}
