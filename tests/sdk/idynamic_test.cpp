// idynamic_test.cpp - IDynLoadLib: composing library file names and loading.
#include <zededoze/idynamic.h>
#include <zededoze/iustring.h>

#include <gtest/gtest.h>

#include <string>

#include "assert_recorder.h"
#include "loader_calls.h"

namespace {

// Both load overloads of IDynLoadLib, narrow and IUString, are driven here while LoaderCalls keeps
// the names that reach the system loader and AssertRecorder keeps the assertions. The first tests
// use names with no file behind them, so only the composed name matters. The later ones load the
// recording host through this path or by bare name, look up entry points, and check that one
// object holds one library until it is destroyed.
const char kModulePath[] = ZDZ_TEST_BINARY_DIR "/tests/fixtures/recording_host/host/dererido.dll";

TEST(IDynLoadLib, ComposesTheSameFileNameInBothForms)
{
    struct Case {
        const char* name;
        int decorate;
        const char* expected;
    };
    // Decoration is purely textual: it looks neither for an existing suffix nor for an empty name,
    // so "abc.dll" becomes "abc.dll.dll" and "" becomes ".dll".
    const Case cases[] = {
        {"abc", ITRUE, "abc.dll"},
        {"abc", IFALSE, "abc"},
        {"abc", 2, "abc"},    // only ITRUE decorates
        {"abc", -1, "abc"},
        {"abc.dll", ITRUE, "abc.dll.dll"},
        {"", ITRUE, ".dll"},
        {"dir/abc", ITRUE, "dir/abc.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(c.decorate));
        LoaderCalls loader;
        IDynLoadLib narrow;
        EXPECT_EQ(narrow.load(c.name, static_cast<IBOOLEAN>(c.decorate)), IFAILURE); // no such files
        IDynLoadLib wide;
        EXPECT_EQ(wide.load(IUString(c.name, IUSTRING_ALL), static_cast<IBOOLEAN>(c.decorate)), IFAILURE);
        // The narrow load comes first and the wide one second, so the same expected name must
        // appear twice.
        EXPECT_EQ(loader.loads(), Names({c.expected, c.expected}));
    }
}

TEST(IDynLoadLib, RefusesANarrowNameThatDoesNotFitInsteadOfCuttingItShort)
{
    LoaderCalls loader;
    const std::string fits(255, 'a');      // 255 + ".dll" + terminator = 260 bytes
    // One character more needs 256 + 4 + 1 = 261 bytes, which is past the 260 that still fit.
    const std::string tooLong(256, 'a');
    IDynLoadLib lib;
    EXPECT_EQ(lib.load(fits.c_str(), ITRUE), IFAILURE);
    EXPECT_EQ(lib.load(tooLong.c_str(), ITRUE), IFAILURE);
    EXPECT_EQ(lib.load(std::string(5000, 'a').c_str(), ITRUE), IFAILURE);
    // Undecorated narrow names and UTF-16 names are not composed in a buffer.
    EXPECT_EQ(lib.load(tooLong.c_str(), IFALSE), IFAILURE);
    EXPECT_EQ(lib.load(IUString(tooLong.c_str(), IUSTRING_ALL), ITRUE), IFAILURE);
    // Five loads leave three names: the decorated narrow names of 256 and 5000 characters fail
    // before the loader is called.
    EXPECT_EQ(loader.loads(), Names({fits + ".dll", tooLong, tooLong + ".dll"}));
}

TEST(IDynLoadLib, ANullNarrowNameIsAssertedAndLoadsNothing)
{
    LoaderCalls loader;
    AssertRecorder asserts;
    IDynLoadLib lib;
    EXPECT_EQ(lib.load(static_cast<const char*>(nullptr), ITRUE), IFAILURE);
    EXPECT_EQ(lib.load(static_cast<const char*>(nullptr), IFALSE), IFAILURE);
    EXPECT_EQ(asserts.units(), Units({"idynamic", "idynamic"}));
    EXPECT_TRUE(loader.loads().empty());
}

TEST(IDynLoadLib, LoadsALibraryFindsItsEntryPointsAndKeepsTheFirst)
{
    AssertRecorder asserts;
    // Declared outside the inner block so that it is still recording when lib is destroyed.
    LoaderCalls loader;
    {
        IDynLoadLib lib;
        EXPECT_EQ(lib.getFunctionAddr("NotifyMessage"), nullptr);
        ASSERT_EQ(lib.load(kModulePath, IFALSE), ISUCCESS);
        void* entry = lib.getFunctionAddr("NotifyMessage");
        EXPECT_NE(entry, nullptr);
        EXPECT_EQ(lib.getFunctionAddr("missingEntry"), nullptr);
        EXPECT_EQ(lib.getFunctionAddr(nullptr), nullptr);
        // An object that already holds a library refuses another load, narrow or wide, without
        // calling the loader; the list of loads below therefore has a single name.
        EXPECT_EQ(lib.load("libm.so.6", IFALSE), IFAILURE);
        EXPECT_EQ(lib.load(IUString(kModulePath, IUSTRING_ALL), IFALSE), IFAILURE);
        EXPECT_EQ(lib.getFunctionAddr("NotifyMessage"), entry);
    }
    EXPECT_EQ(loader.loads(), Names({kModulePath}));
    // The destructor at the end of the block does the unloading, once, despite the two refused
    // loads.
    EXPECT_EQ(loader.unloads(), 1u);
    EXPECT_TRUE(asserts.none()) << "load failures are statuses, not assertions";
}

TEST(IDynLoadLib, FindsALibraryByItsDecoratedBareNameOnTheSearchPath)
{
    // Test programs find the recording host dererido.dll through their RUNPATH.
    IDynLoadLib lib;
    ASSERT_EQ(lib.load(IUString(u"dererido", IUSTRING_ALL), ITRUE), ISUCCESS);
    EXPECT_NE(lib.getFunctionAddr("NotifyMessage"), nullptr);
}

} // namespace
