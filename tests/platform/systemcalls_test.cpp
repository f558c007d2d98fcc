// systemcalls_test.cpp - the table of replaceable system calls, and the
// platform calls that go through it.
#include "systemcalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "fileio.h"
#include "syscall_faults.h"
#include "thread.h"
#include "tls.h"

namespace {

int g_nWrites = 0;

#if defined(_WIN32)
// The Windows entries: the run-time's _write, the system's TlsAlloc.
const char kWrite[] = "_write";
const char kKeys[] = "TlsAlloc";
const char* const kNames[] = {"LoadLibraryA", "LoadLibraryW", "GetProcAddress", "FreeLibrary", "_beginthreadex",
                              "CreateMutexA", "TlsAlloc",     "Sleep",          "_write"};

int __cdecl countingWrite(int, const void*, unsigned int count)
{
    ++g_nWrites;
    return (int)count;
}

int __cdecl interruptedWrite(int, const void*, unsigned int)
{
    errno = EINTR;
    return -1;
}

DWORD __stdcall noKeys()
{
    return TLS_OUT_OF_INDEXES;
}
#else
const char kWrite[] = "write";
const char kKeys[] = "pthread_key_create";
const char* const kNames[] = {"dlopen",     "dlsym",           "dlclose",       "pthread_create", "pthread_mutex_init",
                              "pthread_key_create", "clock_gettime", "clock_nanosleep", "write"};

ssize_t countingWrite(int, const void*, size_t count)
{
    ++g_nWrites;
    return (ssize_t)count;
}

ssize_t interruptedWrite(int, const void*, size_t)
{
    errno = EINTR;
    return -1;
}

int noKeys(pthread_key_t*, void (*)(void*))
{
    return EAGAIN;
}
#endif

TEST(SystemCalls, EveryNameIsFoundAndHoldsTheSystemsCall)
{
    std::set<std::string> names;
    for (const char* name = zdz::sys::next(nullptr); name; name = zdz::sys::next(name)) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second) << "listed twice";
        EXPECT_NE(zdz::sys::get(name), nullptr);
        EXPECT_EQ(zdz::sys::get(name), zdz::sys::system(name));
    }
    for (const char* name : kNames)
        EXPECT_EQ(names.count(name), 1u) << name;
}

TEST(SystemCalls, UnknownNamesChangeNothing)
{
    EXPECT_FALSE(zdz::sys::replace("no_such_call", &countingWrite));
    EXPECT_FALSE(zdz::sys::replace(nullptr, &countingWrite));
    EXPECT_FALSE(zdz::sys::reset("writ"));
    EXPECT_EQ(zdz::sys::get("no_such_call"), nullptr);
    EXPECT_EQ(zdz::sys::system(nullptr), nullptr);
    EXPECT_EQ(zdz::sys::next("no_such_call"), nullptr);
}

TEST(SystemCalls, SetOneGetOneResetOneAndAll)
{
    ASSERT_TRUE(zdz::sys::replace(kWrite, &countingWrite));
    ASSERT_TRUE(zdz::sys::replace(kKeys, &noKeys));
    EXPECT_EQ(zdz::sys::get(kWrite), reinterpret_cast<zdz::sys::Call>(&countingWrite));
    EXPECT_NE(zdz::sys::system(kWrite), zdz::sys::get(kWrite));

    g_nWrites = 0;
    EXPECT_EQ(WriteFileDescriptor(-1, "abc", 3), 3); // a bad descriptor never reaches the system
    EXPECT_EQ(g_nWrites, 1);
    SetLastError(0);
    EXPECT_EQ(TlsAlloc(), TLS_OUT_OF_INDEXES);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_ITEMS);

    EXPECT_TRUE(zdz::sys::reset(kWrite));
    EXPECT_EQ(zdz::sys::get(kWrite), zdz::sys::system(kWrite));
    errno = 0;
    EXPECT_EQ(WriteFileDescriptor(-1, "abc", 3), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_NE(zdz::sys::get(kKeys), zdz::sys::system(kKeys));

    zdz::sys::replace(kWrite, &interruptedWrite);
    zdz::sys::resetAll();
    for (const char* name = zdz::sys::next(nullptr); name; name = zdz::sys::next(name))
        EXPECT_EQ(zdz::sys::get(name), zdz::sys::system(name)) << name;
    const DWORD index = TlsAlloc();
    EXPECT_NE(index, TLS_OUT_OF_INDEXES);
    TlsFree(index);
}

TEST(SystemCalls, SettingTheSystemsOwnCallIsAReset)
{
    zdz::sys::set(kWrite, zdz::sys::system(kWrite));
    EXPECT_EQ(zdz::sys::get(kWrite), zdz::sys::system(kWrite));
}

TEST(SystemCalls, FailedThreadCreationGivesNullWithNoMemory)
{
    FailThreadCreations fail(1);
    SetLastError(0);
    EXPECT_EQ(CreateThread(nullptr, 0, [](LPVOID) -> LPVOID { return nullptr; }, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    HANDLE thread = CreateThread(nullptr, 0, [](LPVOID p) -> LPVOID { return p; }, nullptr, 0);
    ASSERT_NE(thread, nullptr); // one failure only
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(CloseHandle(thread), TRUE);
}

} // namespace
