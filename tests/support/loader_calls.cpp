// loader_calls.cpp - a recording table of the platform's loader calls.
#include "loader_calls.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/dynload.h"

namespace {

// Stands between the library and the system loader: each call is noted under one lock and then
// passed on to the system's own table. The notes and the fail and delay settings are process-wide,
// so only one LoaderCalls should be alive at a time.
std::mutex g_lock;
Names g_loads;
Names g_lookups;
std::size_t g_unloads = 0;
bool g_failLoads = false;
unsigned int g_delayMs = 0;

HMODULE recordLoad(const char* file)
{
    unsigned int delayMs = 0;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        // Noted before the failure check, so refused loads are listed too.
        g_loads.push_back(file);
        if (g_failLoads)
            return nullptr;
        delayMs = g_delayMs;
    }
    // Sleeps without the lock; otherwise a delayed load would hold up the recording of every other
    // thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    return systemDynLoadCalls().load(file);
}

FARPROC recordLookup(HMODULE module, const char* name)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_lookups.push_back(name);
    }
    return systemDynLoadCalls().lookup(module, name);
}

BOOL recordUnload(HMODULE module)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        ++g_unloads;
    }
    return systemDynLoadCalls().unload(module);
}

const DynLoadCalls kRecordingCalls = {&recordLoad, &recordLookup, &recordUnload};

} // namespace

LoaderCalls::LoaderCalls()
{
    {
        // Settings are reset as well as notes, so a failure or delay chosen by an earlier test
        // does not leak into this one.
        std::lock_guard<std::mutex> guard(g_lock);
        g_loads.clear();
        g_lookups.clear();
        g_unloads = 0;
        g_failLoads = false;
        g_delayMs = 0;
    }
    setDynLoadCalls(&kRecordingCalls);
}

LoaderCalls::~LoaderCalls()
{
    setDynLoadCalls(nullptr);
}

Names LoaderCalls::loads() const
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_loads;
}

Names LoaderCalls::lookups() const
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_lookups;
}

std::size_t LoaderCalls::unloads() const
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_unloads;
}

void LoaderCalls::failLoads(bool fail)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_failLoads = fail;
}

void LoaderCalls::delayLoads(unsigned int milliseconds)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_delayMs = milliseconds;
}
