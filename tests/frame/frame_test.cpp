// frame_test.cpp - the assertion entry point and the reporter hook.
#include <zededoze/iframe.h>
#include <zededoze/ruradovo.h>

#include <gtest/gtest.h>

#include "assert_recorder.h"

namespace {

// Checks the basic status values, the assertion entry point and the replaceable reporter behind
// it. returnsSeven leaves its arguments in two globals, so a test can see what IAssertHandler
// passed on, and its result 7 differs from the default reporter's 0. The reporter is shared by the
// process, so a test that sets one directly puts the former one back at the end.
const char* g_seenFile = nullptr;
int g_seenLine = 0;

int returnsSeven(const char* file, int line)
{
    g_seenFile = file;
    g_seenLine = line;
    return 7;
}

TEST(Frame, StatusAndTruthValuesHaveTheirFixedValues)
{
    EXPECT_EQ(ISUCCESS, 0);
    EXPECT_EQ(IFAILURE, -1);
    EXPECT_EQ(IFALSE, 0);
    EXPECT_EQ(ITRUE, 1);
    EXPECT_EQ(sizeof(ISTATUS), 4u);
    EXPECT_EQ(sizeof(IBOOLEAN), 4u);
    EXPECT_EQ(sizeof(IUChar), 2u);
}

TEST(Frame, AssertHandlerHandsFileAndLineThroughAndReturnsTheReporterResult)
{
    static const char path[] = "/some/where/kitunit.cpp";
    RuradovoReporter previous = ruradovoSetReporter(&returnsSeven);
    EXPECT_EQ(IAssertHandler(path, 7), 7);
    EXPECT_EQ(g_seenFile, path); // the same pointer, not a copy
    EXPECT_EQ(g_seenLine, 7);
    ruradovoSetReporter(previous);
}

TEST(Frame, SetReporterReturnsThePreviousAndNullRestoresTheDefault)
{
    RuradovoReporter original = ruradovoSetReporter(&returnsSeven);
    // Passing null hands back returnsSeven and at the same time puts the default reporter in place
    // for the checks below.
    EXPECT_EQ(ruradovoSetReporter(nullptr), &returnsSeven);
    // The default writes one line to standard error and returns 0.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ruradovoReport("dir/unit.cpp", 12), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "assertion failed: dir/unit.cpp:12\n");
    ruradovoSetReporter(original);
}

TEST(Frame, RecorderNamesTheUnitByTheFileStem)
{
    AssertRecorder asserts;
    IAssertHandler("/src/common/sdk/iustring.cpp", 10);
    IAssertHandler("/src/include/zededoze/zvustring.h", 20);
    // Folder and extension are dropped: /src/common/sdk/iustring.cpp counts as iustring, and a
    // header is treated the same way.
    EXPECT_EQ(asserts.units(), Units({"iustring", "zvustring"}));
    EXPECT_EQ(asserts.count("iustring"), 1u);
}

} // namespace
