// zvprodcatalog_test.cpp - translated product messages, and why a bad
// translation never reaches a report.
#include "ded18a/zvlocale.h"
#include "dodiroz/zvgetmsg.h"
#include "dodiroz/zvprodcatalog.h"

#include <zededoze/isdkerr.h>

#include "host_recorder.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A real engine locale of name, owned by the caller; null for a null name.
std::unique_ptr<ZvLocale> localeFor(const char* name)
{
    ZvLocale* locale = nullptr;
    // Failure shows up as a nonzero result from create. ADD_FAILURE marks the running test as
    // failed without leaving it, so the caller carries on with whatever pointer comes back.
    if (name != nullptr && ZvLocale::create(name, locale) != 0)
        ADD_FAILURE() << "no locale " << name;
    return std::unique_ptr<ZvLocale>(locale);
}

// A German product catalog with good and bad translations.
const char kGerman[] =
    "$quote \"\n"
    "37014 \"Fehler: \"\n"
    "37004 Die Version \"%S\" hat weniger als drei Teile.\n"
    "37002 Version \"%2$S\": Teil %1$d ist gr\xC3\xB6\xC3\x9F" "er als %3$d.\n"
    "37003 Das Zeichen %S in \"%d\" ist keine Ziffer.\n"   // swapped
    "37006 Die Codepage %s ist unbekannt.\n"              // retyped
    "37009 Die Meldung %d fehlt%n.\n"                     // refused directive
    "37001 Die Version hat zu viele Teile.\n"             // one directive short
    "50000 Eine Meldung des Kits.\n"                      // no built-in text, no directives
    "50001 Eine Meldung des Kits mit %d.\n";              // no built-in text, but a directive

// The text starts as "(none)" and the result of find is not looked at. A number the catalog did
// not take is therefore recognised by that marker still being there, which the tables below spell
// out as the expected text.
std::u16string found(const ZvProductCatalog& catalog, int number)
{
    ZvUString text(u"(none)");
    catalog.find(number, text);
    return std::u16string(text.getBuffer(), text.getLength());
}

// Runs the whole of kGerman through load and looks up ten numbers. 37002 shows that a translation
// may change the word order as long as each position keeps its type: %2$S comes first but still
// reads the second argument.
TEST(ProductCatalog, TakesOnlyMessagesThatReadTheBuiltInArguments)
{
    TempDir home;
    home.write("msg/de/zededoze.msg", kGerman);
    // The variable has to point at the temporary folder before load is called. Being declared
    // after home, it is also destroyed first, while the folder still exists.
    ScopedEnv env("ZEDEDOZE_HOME", home.path().c_str());
    std::unique_ptr<ZvLocale> german = localeFor("de_DE");
    ZvProductCatalog catalog;
    catalog.load(german.get());
    // 37000 is a number kGerman does not contain at all, so it covers a plain absence beside the
    // refused translations.
    const struct {
        int number;
        const char16_t* text;
    } cases[] = {
        {37014, u"Fehler: "},
        {37004, u"Die Version \"%S\" hat weniger als drei Teile."},
        {37002, u"Version \"%2$S\": Teil %1$d ist gr\u00F6\u00DFer als %3$d."},
        {37003, u"(none)"},
        {37006, u"(none)"},
        {37009, u"(none)"},
        {37001, u"(none)"},
        {37000, u"(none)"},
        {50000, u"Eine Meldung des Kits."},
        {50001, u"(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(found(catalog, c.number), c.text);
    }
    // The four are 37014, 37004, 37002 and 50000. The count also catches a message that was
    // accepted under a number the table does not ask for.
    EXPECT_EQ(catalog.acceptedCount(), 4u);
}

// One bad line costs the whole file here. In the second case the byte C3 opens a two-byte UTF-8
// sequence but a quote follows it; in the third the same number appears twice, and even identical
// texts do not make that acceptable.
TEST(ProductCatalog, MissingOrInvalidFilesLeaveEverythingToTheBuiltInTexts)
{
    std::unique_ptr<ZvLocale> german = localeFor("de_DE");
    const struct {
        const char* name;
        const char* path;    // null: no file
        const char* content;
    } cases[] = {
        {"no catalog", nullptr, nullptr},
        {"invalid UTF-8", "msg/de/zededoze.msg", "37014 \"Fehler: \xC3\"\n"},
        {"duplicate number", "msg/de/zededoze.msg", "37014 Fehler: \n37014 Fehler: \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so the file of one case cannot be picked up by the next.
        TempDir home;
        if (c.path)
            home.write(c.path, c.content);
        ScopedEnv env("ZEDEDOZE_HOME", home.path().c_str());
        ZvProductCatalog catalog;
        catalog.load(german.get());
        EXPECT_EQ(catalog.acceptedCount(), 0u);
        EXPECT_EQ(found(catalog, 37014), u"(none)");
    }
}

// The locale is French and the folder holds nothing but msg/en, so the message can come from the
// English file alone.
TEST(ProductCatalog, FallsBackToTheEnglishFolder)
{
    TempDir home;
    home.write("msg/en/zededoze.msg", "37014 \"Problem: \"\n");
    ScopedEnv env("ZEDEDOZE_HOME", home.path().c_str());
    std::unique_ptr<ZvLocale> french = localeFor("fr_FR");
    ZvProductCatalog catalog;
    catalog.load(french.get());
    EXPECT_EQ(found(catalog, 37014), u"\"Problem: \"") << "no $quote line: the quotes are text";
}

// Loading with a null locale must reach the catalog in the source tree. A change to a built-in
// text or to the shipped file has to be made in both, or this test fails.
TEST(ProductCatalog, ShippedEnglishCatalogIsTheBuiltInTextsExactly)
{
    ScopedEnv env("ZEDEDOZE_HOME", ZDZ_SOURCE_DIR);
    ZvProductCatalog catalog;
    catalog.load(nullptr);
    const int numbers[] = {37000, 37001, 37002, 37003, 37004, 37005, 37006, 37007, 37009, 37010, 37013, 37014};
    for (int number : numbers) {
        SCOPED_TRACE(number);
        // An assertion that leaves the test, because the next line builds a string from this
        // pointer and a null one must not get there.
        ASSERT_NE(zvGetBuiltinMsgText(number), nullptr);
        EXPECT_EQ(found(catalog, number), std::u16string(zvGetBuiltinMsgText(number)));
    }
    // With twelve numbers listed, a thirteenth accepted message in the shipped file fails here
    // until it is added to the list.
    EXPECT_EQ(catalog.acceptedCount(), sizeof numbers / sizeof numbers[0]);
}

// The process's own catalog is read once, so this runs in a fresh process.
// Many threads ask for a message first at once; reports use only the good
// translations and the right arguments.
void reportInGerman()
{
    TempDir home;
    home.write("msg/de/zededoze.msg", kGerman);
    ScopedEnv env("ZEDEDOZE_HOME", home.path().c_str());
    // Exit code 2 keeps a locale that could not be set apart from code 1, which means wrong texts.
    if (ZvLocale::setGlobalLocale("de_DE") != 0)
        std::_Exit(2);
    std::vector<std::thread> threads;
    // Sized before the threads start, so the vector never moves its elements and each thread
    // writes to its own. The index is captured by value because the loop goes on changing t.
    std::vector<std::u16string> first(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&first, t] {
            const ZvUString text = zvGetMsg(37004);
            first[t].assign(text.getBuffer(), text.getLength());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    int failed = 0;
    // Each comparison adds 1 for a thread that saw another text, for example the built-in English
    // one while the catalog was still being read.
    for (const std::u16string& text : first)
        failed += text != u"Die Version \"%S\" hat weniger als drei Teile.";

    HostRecorder host;
    // The arguments are the part, the version and the limit. The German text for 37002 takes them
    // as second, first and third, which gives "1.99999.0", then 2, then 65535.
    sdkSetLastErrorFromCatalog(37002, 2, u"1.99999.0", 65535);
    sdkSetLastErrorFromCatalog(37003, 120, u"7.x");
    sdkSetLastErrorFromCatalog(37006, 7u);
    // The prefix is message 37014, whose translation is good, so it is German each time. The
    // translations of 37003 and 37006 were refused, so the built-in English text follows that
    // prefix.
    const Texts expected = {
        u"Fehler: Version \"1.99999.0\": Teil 2 ist gr\u00F6\u00DFer als 65535.",
        u"Fehler: The character 120 in the version \"7.x\" is neither a digit nor a full stop.",
        u"Fehler: The code page 7 is not known.",
    };
    const Texts got = host.texts();
    if (got != expected) {
        for (const std::u16string& text : got)
            std::fprintf(stderr, "got: %s\n", HostRecorder::utf8(text).c_str());
        ++failed;
    }
    std::_Exit(failed == 0 ? 0 : 1);
}

TEST(ProductCatalogDeathTest, ReportsUseGoodTranslationsAndTheRightArguments)
{
    // In this style googletest runs the test program again for the child instead of only forking,
    // so the child begins with a process catalog that has not been read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(reportInGerman(), ::testing::ExitedWithCode(0), "");
}

} // namespace
