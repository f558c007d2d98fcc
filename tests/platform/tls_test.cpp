// tls_test.cpp - TlsAlloc, TlsGetValue, TlsSetValue and TlsFree.
#include "tls.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// The last error and the locals start at values that the expected result differs from, so a check
// passes when the call did its work and not by luck.
TEST(Tls, ValuesArePerThreadAndStartNull)
{
    const DWORD index = TlsAlloc();
    ASSERT_NE(index, TLS_OUT_OF_INDEXES);
    // TlsGetValue has to clear this non-zero error itself. Without that, a caller could not tell a
    // stored null from a failure.
    SetLastError(ERROR_INVALID_PARAMETER);
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS); // a stored null, not a failure
    int mine = 0, theirs = 0;
    EXPECT_EQ(TlsSetValue(index, &mine), TRUE);
    EXPECT_EQ(zdz::platform::tlsValue(index), &mine); // the quiet pair shares the slot
    // Both start non-null, so the null expected later must have been read by the thread.
    // storedQuietly starts null for the opposite reason.
    void* seen = &mine;
    void* seenQuietly = &mine;
    void* storedQuietly = nullptr;
    std::thread([&] {
        seen = TlsGetValue(index);
        seenQuietly = zdz::platform::tlsValue(index);
        zdz::platform::storeTlsValue(index, &theirs);
        storedQuietly = TlsGetValue(index);
    }).join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(seenQuietly, nullptr);
    EXPECT_EQ(storedQuietly, &theirs);
    EXPECT_EQ(TlsGetValue(index), &mine);
    EXPECT_EQ(TlsFree(index), TRUE);
}

TEST(Tls, IndexesNotHandedOutAreRefused)
{
    const DWORD invalid[] = {TLS_OUT_OF_INDEXES, 0x7FFFFFFFu, 100000u};
    int value = 0;
    for (const DWORD index : invalid) {
        SCOPED_TRACE(index);
        // Reset in each round, because the round before left ERROR_INVALID_PARAMETER behind.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(TlsGetValue(index), nullptr);
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
        EXPECT_EQ(TlsSetValue(index, &value), FALSE);
        EXPECT_EQ(TlsFree(index), FALSE);
        // No result is checked here, so the refusal shows in the read that follows: it must still
        // give null.
        zdz::platform::storeTlsValue(index, &value);
        EXPECT_EQ(zdz::platform::tlsValue(index), nullptr);
    }
}

// In a child process: exhausting the keys would starve the other tests.
TEST(TlsDeathTest, ExhaustionGivesOutOfIndexesUntilOneIsFreed)
{
    // In this style the child runs the test binary afresh instead of going on from a fork of a
    // process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code is a bit mask, so one number names each failed step: 6, for example, would
    // mean that 2 and 4 failed. The limit of 100000 ends the loop if the indexes never run out,
    // which gives code 1.
    EXPECT_EXIT(
        {
            std::vector<DWORD> indexes;
            DWORD index;
            while ((index = TlsAlloc()) != TLS_OUT_OF_INDEXES && indexes.size() < 100000)
                indexes.push_back(index);
            int code = indexes.empty() || indexes.size() >= 100000 ? 1 : 0;
            if (TlsAlloc() != TLS_OUT_OF_INDEXES || GetLastError() != (DWORD)ERROR_NO_MORE_ITEMS)
                code |= 2; // stays exhausted
            if (TlsFree(indexes.back()) != TRUE)
                code |= 4;
            if (TlsAlloc() == TLS_OUT_OF_INDEXES) // a freed key is handed out again
                code |= 8;
            _exit(code);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
