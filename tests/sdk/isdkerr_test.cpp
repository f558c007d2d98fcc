// isdkerr_test.cpp - what reports deliver to the host. The one-time load of
// the host library and a missing host are tested in processes of their own
// (isdkerr_process.cmake).
#include <zededoze/isdkerr.h>
#include <zededoze/iustring.h>
#include <zededoze/zvustring.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assert_recorder.h"
#include "host_recorder.h"

namespace {

// Turns an ordinary variadic call into the va_list that the VA entry point takes, so a table case
// can reach it as easily as the plain one. The list is started and ended in this function, around
// the one call that reads it.
void reportVA(int number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    sdkSetLastErrorFromCatalogVA(number, arguments);
    va_end(arguments);
}

// Longer than a report put together on the stack.
const std::u16string kLongText = std::u16string(3000, u'x') + u"\u00e9";

TEST(SdkSetLastError, DeliversTheLeadInAndTheFormattedMessageOnly)
{
    struct Case {
        const char* what;
        std::function<void()> report;
        std::u16string expected;
    };
    const Case cases[] = {
        {"no inserts", [] { sdkSetLastErrorFromCatalog(37000); }, u"Error: A required argument is missing."},
        {"unit and text", [] { sdkSetLastErrorFromCatalog(37003, 120, u"7.x"); },
         u"Error: The character 120 in the version \"7.x\" is neither a digit nor a full stop."},
        {"three inserts", [] { sdkSetLastErrorFromCatalog(37002, 3, u"1.2.1000000", 999999); },
         u"Error: Part 3 of the version \"1.2.1000000\" is larger than 999999."},
        {"unsigned insert", [] { sdkSetLastErrorFromCatalog(37006, 4294967295u); },
         u"Error: The code page 4294967295 is not known."},
        {"argument list", [] { reportVA(37001, u"1.2.3.4"); },
         u"Error: The version \"1.2.3.4\" has more than three parts."},
        {"argument list, no inserts", [] { reportVA(37013); }, u"Error: The date format could not be compiled."},
        {"unknown number", [] { sdkSetLastErrorFromCatalog(50001, 7); },
         u"Error: Message 50001 is not in the product catalog."},
        {"the lead-in itself", [] { sdkSetLastErrorFromCatalog(37014); }, u"Error: Error: "},
        {"text of the caller", [] { sdkSetLastError(50002, ZvUString(u"Disk full")); }, u"Error: Disk full"},
        {"empty text", [] { sdkSetLastError(37000, ZvUString()); }, u"Error: "},
        {"long text", [] { sdkSetLastError(3, ZvUString(kLongText.c_str())); }, u"Error: " + kLongText},
        {"long insert", [] { sdkSetLastErrorFromCatalog(37004, kLongText.c_str()); },
         u"Error: The version \"" + kLongText + u"\" has fewer than three parts."},
        {"text beyond the BMP", [] { sdkSetLastError(1, ZvUString(u"\U0001F600 \u00e9%d%S")); },
         u"Error: \U0001F600 \u00e9%d%S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssertRecorder asserts;
        HostRecorder host;
        c.report();
        EXPECT_EQ(host.calls(), std::vector<HostCall>({{206, 0, c.expected, 0}}));
        EXPECT_TRUE(asserts.none());
        // The thread's last report is what the host received, after longer
        // and shorter reports alike.
        IUString last;
        sdkGetLastReport(last);
        EXPECT_EQ(std::u16string(last.getBuffer(), last.getLength()), c.expected);
    }
}

// Sends 8 * 200 = 1600 reports with distinct numbers, so a mixed, lost or repeated message shows
// up in the recorded texts.
TEST(SdkSetLastError, ConcurrentReportsEachArriveWhole)
{
    HostRecorder host;
    sdkSetLastError(0, ZvUString(u"warm-up")); // the host library is loaded
    // Drops the warm-up text, which would otherwise count as an unexpected message below.
    host.clear();
    const int kThreads = 8;
    const int kReports = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Thread t reports the numbers from t * 200 to t * 200 + 199, so thread 2 covers 400 to
        // 599 and no two threads share a number.
        threads.emplace_back([t] {
            for (int i = 0; i < kReports; ++i)
                sdkSetLastErrorFromCatalog(37009, t * kReports + i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::u16string> expected;
    for (int n = 0; n < kThreads * kReports; ++n) {
        const std::string text = "Error: The message " + std::to_string(n) + " is not in the catalog.";
        // Widening char by char is enough because this message is pure ASCII.
        expected.insert(std::u16string(text.begin(), text.end()));
    }
    const Texts texts = host.texts();
    // Arrival order depends on scheduling, so sets are compared. A set hides duplicates, which is
    // why the count is checked as well.
    EXPECT_EQ(std::set<std::u16string>(texts.begin(), texts.end()), expected);
    EXPECT_EQ(texts.size(), expected.size());
}

} // namespace
