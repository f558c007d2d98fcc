// loader_calls.cpp - the platform's loader calls recorded, through the
// replaceable system call table.
#include "loader_calls.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/systemcalls.h"

namespace {

std::mutex g_lock;
Names g_loads;
Names g_lookups;
std::size_t g_unloads = 0;
bool g_failLoads = false;
unsigned int g_delayMs = 0;

void* recordLoad(const char* file, int flags)
{
    unsigned int delayMs = 0;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_loads.push_back(file);
        if (g_failLoads)
            return nullptr;
        delayMs = g_delayMs;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    return zdz::sys::systemAs<void*(const char*, int)>("dlopen")(file, flags);
}

void* recordLookup(void* module, const char* name)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_lookups.push_back(name);
    }
    return zdz::sys::systemAs<void*(void*, const char*)>("dlsym")(module, name);
}

int recordUnload(void* module)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        ++g_unloads;
    }
    return zdz::sys::systemAs<int(void*)>("dlclose")(module);
}

} // namespace

LoaderCalls::LoaderCalls()
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_loads.clear();
        g_lookups.clear();
        g_unloads = 0;
        g_failLoads = false;
        g_delayMs = 0;
    }
    zdz::sys::replace("dlopen", &recordLoad);
    zdz::sys::replace("dlsym", &recordLookup);
    zdz::sys::replace("dlclose", &recordUnload);
}

LoaderCalls::~LoaderCalls()
{
    zdz::sys::reset("dlopen");
    zdz::sys::reset("dlsym");
    zdz::sys::reset("dlclose");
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
