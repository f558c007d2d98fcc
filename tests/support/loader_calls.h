// loader_calls.h - lets a test watch (and fail) the platform's library loads.
//
//   LoaderCalls loader;                       // installs itself, restores on destruction
//   lib.load("abc", ITRUE);
//   EXPECT_EQ(loader.loads(), Names({"abc.dll"}));
//
// Calls go on to the system unless failLoads(true) was called, so libraries
// still load. Calls from every thread are recorded.
#ifndef ZEDEDOZE_TESTS_LOADER_CALLS_H
#define ZEDEDOZE_TESTS_LOADER_CALLS_H

#include <cstddef>
#include <string>
#include <vector>

using Names = std::vector<std::string>;

class LoaderCalls {
public:
    LoaderCalls();
    ~LoaderCalls();
    LoaderCalls(const LoaderCalls&) = delete;
    LoaderCalls& operator=(const LoaderCalls&) = delete;

    Names loads() const;       // file names handed to the system loader, in order
    Names lookups() const;     // entry-point names looked up, in order
    std::size_t unloads() const;
    // Makes every later load fail without asking the system.
    void failLoads(bool fail);
    // Makes every later load take at least this long, so that threads that
    // race to load pile up behind the first.
    void delayLoads(unsigned int milliseconds);
};

#endif
