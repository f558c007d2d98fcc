// isdkerr_process.cpp - the reporter's one-time load of the host library.
//
// The load happens once per process, so each suite runs in a process of its
// own (isdkerr_process.cmake chooses the suite and the host library the
// process finds through LD_LIBRARY_PATH): the recording host, a host without
// NotifyMessage, none at all, or the reference host.
#include <zededoze/isdkerr.h>
#include <zededoze/zvustring.h>

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assert_recorder.h"
#include "host_recorder.h"
#include "loader_calls.h"

namespace {

// The number and the text fill the places in the catalog message, giving the sentence about
// character 120 in "7.x" that the suites expect.
void reportVersionError()
{
    sdkSetLastErrorFromCatalog(37003, 120, u"7.x");
}

// Both the library and the entry point are looked up on the first report and kept for the rest of
// the process. That is why this must be the first report the process makes.
TEST(FirstReport, LoadsTheHostLibraryOnceAndLaterReportsDoNot)
{
    LoaderCalls loader;
    AssertRecorder asserts;
    HostRecorder host;
    reportVersionError();
    EXPECT_EQ(loader.loads(), Names({"dererido.dll"}));
    EXPECT_EQ(loader.lookups(), Names({"NotifyMessage"}));
    reportVersionError();
    sdkSetLastError(1, ZvUString(u"later"));
    EXPECT_EQ(loader.loads(), Names({"dererido.dll"})) << "no load after the first report";
    EXPECT_EQ(loader.lookups(), Names({"NotifyMessage"}));
    const std::u16string versionError =
        u"Error: The character 120 in the version \"7.x\" is neither a digit nor a full stop.";
    // The first argument of sdkSetLastError does not reach the host: the report made with 1
    // arrives as 206, like those from the catalog.
    EXPECT_EQ(host.calls(), std::vector<HostCall>({{206, 0, versionError, 0},
                                                   {206, 0, versionError, 0},
                                                   {206, 0, u"Error: later", 0}}));
    EXPECT_TRUE(asserts.none());
}

// Checks that threads racing into the first report share one load, and that no message is lost,
// doubled or mixed with another.
TEST(ConcurrentFirstReports, LoadOnceAndDeliverEveryMessageWhole)
{
    LoaderCalls loader;
    loader.delayLoads(50); // every thread reaches the load while the first is in it
    AssertRecorder asserts;
    HostRecorder host;
    const int kThreads = 32;
    // Holds every thread until all 32 have arrived, so that their first reports start together.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while threads run. Each thread
        // reports two numbers, t and 32 + t, so thread 5 sends 5 and 37, and together they cover 0
        // to 63 once each.
        threads.emplace_back([t, &start] {
            start.arrive_and_wait();
            sdkSetLastErrorFromCatalog(37009, t);
            sdkSetLastErrorFromCatalog(37009, kThreads + t);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(loader.loads(), Names({"dererido.dll"}));
    EXPECT_EQ(loader.lookups(), Names({"NotifyMessage"}));
    // A set is used because the order of delivery between threads is not fixed.
    std::set<std::u16string> expected;
    for (int n = 0; n < 2 * kThreads; ++n) {
        const std::string text = "Error: The message " + std::to_string(n) + " is not in the catalog.";
        expected.insert(std::u16string(text.begin(), text.end()));
    }
    const Texts texts = host.texts();
    // The sizes are compared first, since a message delivered twice would vanish in the set below.
    EXPECT_EQ(texts.size(), expected.size());
    EXPECT_EQ(std::set<std::u16string>(texts.begin(), texts.end()), expected);
    for (const HostCall& call : host.calls()) {
        EXPECT_EQ(call.code, 206);
        EXPECT_EQ(call.reserved1, 0);
        EXPECT_EQ(call.reserved2, 0);
    }
    EXPECT_TRUE(asserts.none());
}

// A failed load is remembered just like a successful one. The first report asserts for the load
// and again for the entry point; later reports assert only for the entry point. With no library
// there is nothing to look the name up in.
TEST(NoHostLibrary, TheFirstReportAssertsTwiceAndEachLaterOneOnce)
{
    LoaderCalls loader;
    AssertRecorder asserts;
    reportVersionError();
    EXPECT_EQ(asserts.units(), Units({"isdkerr", "isdkerr"})) << "the load, then the missing entry point";
    asserts.clear();
    reportVersionError();
    sdkSetLastError(1, ZvUString(u"later"));
    EXPECT_EQ(asserts.units(), Units({"isdkerr", "isdkerr"})) << "one for each later report";
    EXPECT_EQ(loader.loads(), Names({"dererido.dll"})) << "the load is not tried again";
    EXPECT_TRUE(loader.lookups().empty());
}

// The failed lookup is kept too: three reports make one lookup, and each of them asserts.
TEST(HostWithoutNotifyMessage, EveryReportAssertsOnce)
{
    LoaderCalls loader;
    AssertRecorder asserts;
    reportVersionError();
    EXPECT_EQ(asserts.units(), Units({"isdkerr"})) << "the library loaded; its entry point is missing";
    asserts.clear();
    reportVersionError();
    reportVersionError();
    EXPECT_EQ(asserts.units(), Units({"isdkerr", "isdkerr"}));
    EXPECT_EQ(loader.loads(), Names({"dererido.dll"}));
    EXPECT_EQ(loader.lookups(), Names({"NotifyMessage"}));
}

TEST(ReferenceHost, WritesEachMessageAsOneUtf8Line)
{
    AssertRecorder asserts;
    ::testing::internal::CaptureStderr();
    reportVersionError();
    // Covers three conversions from UTF-16: a two-byte character, a surrogate pair that becomes
    // one four-byte sequence, and a lone surrogate that is replaced by U+FFFD, written as EF BF
    // BD. The space after \xD800 also ends the hex escape.
    sdkSetLastError(1, ZvUString(u"caf\u00E9 \U0001F600 lone\xD800 end"));
    // An empty text still produces a line with the prefix alone.
    sdkSetLastError(2, ZvUString());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Error: The character 120 in the version \"7.x\" is neither a digit nor a full stop.\n"
              "Error: caf\xC3\xA9 \xF0\x9F\x98\x80 lone\xEF\xBF\xBD end\n"
              "Error: \n");
    EXPECT_TRUE(asserts.none());
}

} // namespace
