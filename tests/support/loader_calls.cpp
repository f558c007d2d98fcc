// loader_calls.cpp - the platform's loader calls recorded, through the
// replaceable system call table.
#include "loader_calls.h"

#include <chrono>
#include <mutex>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "platform/systemcalls.h"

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

// Records one load; false when it is to fail.
bool noteLoad(const std::string& file)
{
    unsigned int delayMs = 0;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_loads.push_back(file);
        if (g_failLoads)
            return false;
        delayMs = g_delayMs;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    return true;
}

void noteLookup(const char* name)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_lookups.push_back(name);
}

void noteUnload()
{
    std::lock_guard<std::mutex> guard(g_lock);
    ++g_unloads;
}

#if defined(_WIN32)

// The Windows entries (platform/win32/syscalltable.h). A wide name is
// recorded in UTF-8, the form the POSIX loader is given.
const char* const kCalls[] = {"LoadLibraryA", "LoadLibraryW", "GetProcAddress", "FreeLibrary"};

void* WINAPI recordLoad(const char* file)
{
    if (!noteLoad(file))
        return nullptr;
    return zdz::sys::systemAs<void* WINAPI(const char*)>("LoadLibraryA")(file);
}

void* WINAPI recordWideLoad(const wchar_t* file)
{
    std::string narrow;
    if (int n = WideCharToMultiByte(CP_UTF8, 0, file, -1, nullptr, 0, nullptr, nullptr); n > 0) {
        narrow.resize(static_cast<std::size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, file, -1, narrow.data(), n, nullptr, nullptr);
        narrow.pop_back(); // the terminator
    }
    if (!noteLoad(narrow))
        return nullptr;
    return zdz::sys::systemAs<void* WINAPI(const wchar_t*)>("LoadLibraryW")(file);
}

FARPROC WINAPI recordLookup(void* module, const char* name)
{
    noteLookup(name);
    return zdz::sys::systemAs<FARPROC WINAPI(void*, const char*)>("GetProcAddress")(module, name);
}

BOOL WINAPI recordUnload(void* module)
{
    noteUnload();
    return zdz::sys::systemAs<BOOL WINAPI(void*)>("FreeLibrary")(module);
}

void replaceCalls()
{
    zdz::sys::replace("LoadLibraryA", &recordLoad);
    zdz::sys::replace("LoadLibraryW", &recordWideLoad);
    zdz::sys::replace("GetProcAddress", &recordLookup);
    zdz::sys::replace("FreeLibrary", &recordUnload);
}

#else

const char* const kCalls[] = {"dlopen", "dlsym", "dlclose"};

void* recordLoad(const char* file, int flags)
{
    if (!noteLoad(file))
        return nullptr;
    return zdz::sys::systemAs<void*(const char*, int)>("dlopen")(file, flags);
}

void* recordLookup(void* module, const char* name)
{
    noteLookup(name);
    return zdz::sys::systemAs<void*(void*, const char*)>("dlsym")(module, name);
}

int recordUnload(void* module)
{
    noteUnload();
    return zdz::sys::systemAs<int(void*)>("dlclose")(module);
}

void replaceCalls()
{
    zdz::sys::replace("dlopen", &recordLoad);
    zdz::sys::replace("dlsym", &recordLookup);
    zdz::sys::replace("dlclose", &recordUnload);
}

#endif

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
    replaceCalls();
}

LoaderCalls::~LoaderCalls()
{
    for (const char* call : kCalls)
        zdz::sys::reset(call);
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
