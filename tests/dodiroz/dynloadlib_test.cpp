// dynloadlib_test.cpp - the utilities library's loader and the platform calls
// beneath it.
#include "dodiroz/dynloadlib.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif
#include <gtest/gtest.h>
#include <zededoze/zvustring.h>

#include "loader_calls.h"
#include "platform/dynload.h"

namespace {

// A module of the test build that exports NotifyMessage (and nothing called
// "missingEntry").
const char kModulePath[] = ZDZ_TEST_BINARY_DIR "/tests/fixtures/recording_host/host/dererido.dll";
// The empty u"" in front makes the whole concatenated literal char16_t, so the narrow path macro
// serves the wide name as well.
const char16_t kModulePathWide[] = u"" ZDZ_TEST_BINARY_DIR "/tests/fixtures/recording_host/host/dererido.dll";
// Another module, which exports zdzSilentHostNotify.
const char kOtherModulePath[] = ZDZ_TEST_BINARY_DIR "/tests/fixtures/silent_host/host/dererido.dll";

TEST(PlatformDynLoad, RefusesEmptyAndNullNamesWithoutAskingTheSystem)
{
    // Set up before the first call, so the three empty records at the end cover all six calls. The
    // null results alone would not show whether the system had been asked.
    LoaderCalls loader;
    EXPECT_EQ(LoadLibraryA(""), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(LoadLibraryW(u""), nullptr);
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "NotifyMessage"), nullptr);
    EXPECT_EQ(FreeLibrary(nullptr), 0);
    EXPECT_TRUE(loader.loads().empty());
    EXPECT_TRUE(loader.lookups().empty());
    EXPECT_EQ(loader.unloads(), 0u);
}

// Each row pairs a UTF-16 name with the bytes the system must be given. U+1F600 is the pair D83D
// DE00 and becomes the four bytes F0 9F 98 80. A surrogate without its partner has no UTF-8 form,
// so the rows with a lone high, a lone low and a high at the end expect a refusal.
TEST(PlatformDynLoad, WideNamesReachTheSystemAsUtf8)
{
    struct Case {
        const char16_t* wide;
        const char* expected; // null: refused before the system is asked
    };
    const Case cases[] = {
        {u"plain.dll", "plain.dll"},
        {u"bibliothèque.dll", "biblioth\xC3\xA8que.dll"},
        {u"\u6587\u5B57.dll", "\xE6\x96\x87\xE5\xAD\x97.dll"},
        {u"\U0001F600.dll", "\xF0\x9F\x98\x80.dll"},
        {u"lone\xD800.dll", nullptr},
        {u"lone\xDC00.dll", nullptr},
        {u"end\xD83D", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected ? c.expected : "(refused)");
        // A new recorder for each row, so loads() holds at most the one name of this row.
        LoaderCalls loader;
        EXPECT_EQ(LoadLibraryW(c.wide), nullptr); // none of these files exists
        // The load returns null for a missing file and for a refused name alike; what tells them
        // apart is whether the name was recorded.
        EXPECT_EQ(loader.loads(), c.expected ? Names({c.expected}) : Names());
    }
}

TEST(PlatformDynLoad, LoadsFindsAndUnloadsALibrary)
{
    HMODULE module = LoadLibraryW(kModulePathWide);
#if defined(_WIN32)
    ASSERT_NE(module, nullptr);
    // The narrow name finds the same module, loaded once more.
    HMODULE again = LoadLibraryA(kModulePath);
    // Windows hands out the same handle for a module that is already loaded and counts the loads,
    // so the two loads need the two FreeLibrary calls below.
    ASSERT_EQ(again, module);
    EXPECT_NE(GetProcAddress(module, "NotifyMessage"), nullptr);
    EXPECT_EQ(GetProcAddress(module, "missingEntry"), nullptr);
    EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
    EXPECT_NE(FreeLibrary(again), 0);
#else
    ASSERT_NE(module, nullptr) << dlerror();
    // RTLD_NOLOAD gives a handle just when the library is already in the process, so a non-null
    // result proves that LoadLibraryW loaded it. It also adds a reference, which the dlclose below
    // gives back.
    void* direct = dlopen(kModulePath, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(direct, nullptr);
    // Comparing with dlsym shows that the address is the module's own entry, not merely something
    // non-null.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "NotifyMessage")), dlsym(direct, "NotifyMessage"));
    EXPECT_EQ(GetProcAddress(module, "missingEntry"), nullptr);
    EXPECT_EQ(GetProcAddress(module, nullptr), nullptr);
    dlclose(direct);
#endif
    EXPECT_NE(FreeLibrary(module), 0);
}

class DynLoadLibTest : public ::testing::Test {
protected:
    // As a fixture member it exists before the test body starts and outlives each loader declared
    // in it, so it can count what their destructors release.
    LoaderCalls m_loader;
};

TEST_F(DynLoadLibTest, BothNameFormsLoadTheLibraryAndFindItsEntryPoints)
{
    {
        // The inner block ends both loaders before the counts are read; without it the two unloads
        // would not have happened yet.
        DynLoadLib narrow;
        EXPECT_FALSE(narrow.isLoaded());
        EXPECT_EQ(narrow.getFunctionAddr("NotifyMessage"), nullptr); // nothing loaded yet
        ASSERT_EQ(narrow.load(kModulePath, nullptr, 0, LOAD_ORDER_DEFAULT), 0);
        EXPECT_TRUE(narrow.isLoaded());
        EXPECT_NE(narrow.getFunctionAddr("NotifyMessage"), nullptr);
        EXPECT_EQ(narrow.getFunctionAddr("missingEntry"), nullptr);
        EXPECT_EQ(narrow.getFunctionAddr(nullptr), nullptr);

        DynLoadLib wide;
        ASSERT_EQ(wide.load(ZvUString(kModulePathWide), nullptr, 0, LOAD_ORDER_DEFAULT), 0);
        // Both loaders hold the same module, so the entry has one address whichever form of the
        // name was used.
        EXPECT_EQ(wide.getFunctionAddr("NotifyMessage"), narrow.getFunctionAddr("NotifyMessage"));
    }
    // The wide name is recorded in its UTF-8 form, hence the same path twice: the second loader
    // asks the system again although the module is already in the process.
    EXPECT_EQ(m_loader.loads(), Names({kModulePath, kModulePath}));
    EXPECT_EQ(m_loader.unloads(), 2u) << "each loader releases its library";
}

TEST_F(DynLoadLibTest, AFailedLoadReturnsMinusOneAndLeavesNothingLoaded)
{
    {
        DynLoadLib loader;
        EXPECT_EQ(loader.load("zdz-no-such-library.dll", nullptr, 0, LOAD_ORDER_DEFAULT), -1);
        EXPECT_EQ(loader.load(ZvUString(u"zdz-no-such-library.dll"), nullptr, 0, LOAD_ORDER_DEFAULT), -1);
        // The cast picks the narrow overload for a null name.
        EXPECT_EQ(loader.load(static_cast<const char*>(nullptr), nullptr, 0, LOAD_ORDER_DEFAULT), -1);
        EXPECT_FALSE(loader.isLoaded());
        EXPECT_EQ(loader.getFunctionAddr("NotifyMessage"), nullptr);
        // A failure does not use the loader up.
        EXPECT_EQ(loader.load(kModulePath, nullptr, 0, LOAD_ORDER_DEFAULT), 0);
    }
    // Three failed loads and one good one give a single unload: a failed load leaves the
    // destructor nothing to release.
    EXPECT_EQ(m_loader.unloads(), 1u);
}

TEST_F(DynLoadLibTest, ASecondLoadFailsAndKeepsTheFirstLibrary)
{
    DynLoadLib loader;
    ASSERT_EQ(loader.load(kModulePath, nullptr, 0, LOAD_ORDER_DEFAULT), 0);
    // Kept to compare after the refused loads: an unchanged address means the loader still looks
    // in the first module.
    void* entry = loader.getFunctionAddr("NotifyMessage");
    EXPECT_EQ(loader.load(kOtherModulePath, nullptr, 0, LOAD_ORDER_DEFAULT), -1);
    EXPECT_EQ(loader.load(ZvUString(u"" ZDZ_TEST_BINARY_DIR "/tests/fixtures/silent_host/host/dererido.dll"), nullptr,
                          0, LOAD_ORDER_DEFAULT),
              -1);
    EXPECT_EQ(loader.getFunctionAddr("NotifyMessage"), entry);
    EXPECT_EQ(loader.getFunctionAddr("zdzSilentHostNotify"), nullptr) << "the second library was not loaded";
    // One recorded name for three load calls: a loader that already holds a library refuses before
    // the system is asked, in both name forms.
    EXPECT_EQ(m_loader.loads(), Names({kModulePath}));
}

} // namespace
