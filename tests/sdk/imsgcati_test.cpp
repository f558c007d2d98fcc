// imsgcati_test.cpp - message catalogs through the kit's interface.
#include <zededoze/imsgcat.h>

#include "ded18a/zvlocale.h"
#include "ded18a/zvmsgcatalog.h"

#include "assert_recorder.h"
#include "host_recorder.h"
#include "msg_texts.h"
#include "temp_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Takes the length from the string, so a zero inside it would not cut the copy short.
std::u16string text(const IUString& s)
{
    return std::u16string(s.getBuffer(), s.getLength());
}

// Widens byte by byte, which is right for ASCII alone. A UTF-8 sequence in s would become several
// wrong units.
IUString wide(const std::string& s)
{
    const std::u16string units(s.begin(), s.end());
    return IUString(units.c_str(), IUSTRING_ALL);
}

// Catalog files in a folder of their own, under a German global locale.
class MsgCatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language of this locale decides which folder is looked in first, here plugin/de. It
        // must be set before a catalog is opened.
        ASSERT_EQ(ZvLocale::setGlobalLocale("de_DE"), 0);
        // The $quote line makes the double quote a delimiter, which lets message 1002 keep its
        // trailing blank. Number 1003 is left out here on purpose and exists in the English file
        // alone.
        m_dir.write("plugin/de/plugin.msg", "$quote \"\n1001 Hallo.\n1002 \"Datei %S fehlt. \"\n");
        m_dir.write("plugin/en/plugin.msg", "1001 Hello.\n1003 Only in English.\n");
    }
    // The locale is shared by the whole process and would otherwise carry over into the next test.
    void TearDown() override { ZvLocale::destroyGlobalLocale(); }

    IUString folder() const { return wide(m_dir.path() + "/plugin"); }

    // A catalog of name opened in folder(), or null.
    std::unique_ptr<IMsgCatalogImpl> open(const char16_t* name)
    {
        // Held by the smart pointer from the start, so a catalog whose init fails is freed on the
        // early return.
        std::unique_ptr<IMsgCatalogImpl> catalog(new IMsgCatalogImpl);
        if (catalog->init(folder(), IUString(name, IUSTRING_ALL)) != ISUCCESS)
            return nullptr;
        return catalog;
    }

    TempDir m_dir;
};

TEST_F(MsgCatalogTest, PrefixIsTheUpperCasedNameBeforeTheFirstFullStop)
{
    // Upper-casing can lengthen the name: the sharp s becomes SS, so six letters give seven. In
    // ".hidden" the first full stop is at the very start, which leaves an empty prefix, and init
    // accepts that.
    const struct {
        const char16_t* name;
        const char16_t* prefix;
    } cases[] = {
        {u"plugin.msg", u"PLUGIN"},
        {u"my.plugin.msg", u"MY"},
        {u"plugin", u"PLUGIN"},
        {u"stra\u00DFe.msg", u"STRASSE"},
        {u".hidden", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(HostRecorder::utf8(c.name));
        const std::u16string name = c.name;
        // Each name needs a file of its own, since init fails for a catalog it cannot open. For
        // plugin.msg this replaces the file from SetUp.
        m_dir.write("plugin/de/" + HostRecorder::utf8(name), "1 x\n");
        AssertRecorder asserts;
        std::unique_ptr<IMsgCatalogImpl> catalog = open(c.name);
        ASSERT_NE(catalog, nullptr) << "init succeeds, also with an empty prefix";
        EXPECT_EQ(text(catalog->getMsgPrefix()), c.prefix);
        EXPECT_TRUE(asserts.none());
    }
}

TEST_F(MsgCatalogTest, GetMsgGivesTheTextAloneInTheLocaleLanguage)
{
    HostRecorder host;
    std::unique_ptr<IMsgCatalogImpl> catalog = open(u"plugin.msg");
    ASSERT_NE(catalog, nullptr);
    IUString message;
    EXPECT_EQ(catalog->getMsg(1001, message), ISUCCESS);
    EXPECT_EQ(text(message), u"Hallo.");
    EXPECT_EQ(catalog->getMsg(1002, message), ISUCCESS);
    // The directive %S comes back as it stands: getMsg fetches the text and fills in no arguments.
    EXPECT_EQ(text(message), u"Datei %S fehlt. ") << "no prefix, no number, blanks kept";
    EXPECT_EQ(host.count(), 0u);
}

TEST_F(MsgCatalogTest, MissingMessageIsReportedAndLeavesTheTextUntouched)
{
    std::unique_ptr<IMsgCatalogImpl> catalog = open(u"plugin.msg");
    ASSERT_NE(catalog, nullptr);
    HostRecorder host;
    IUString message(u"kept", IUSTRING_ALL);
    // English is not a fallback for single messages. Once the German file is open, a number that
    // it lacks is a failure, even though the English file has 1003.
    EXPECT_EQ(catalog->getMsg(1003, message), IFAILURE) << "only the English file has it";
    EXPECT_EQ(text(message), u"kept");
    EXPECT_EQ(host.texts(), Texts({u"Error: The message 1003 is not in the catalog."}));
}

TEST_F(MsgCatalogTest, SetMsgPrefixRefusesTheEmptyPrefix)
{
    std::unique_ptr<IMsgCatalogImpl> catalog = open(u"plugin.msg");
    ASSERT_NE(catalog, nullptr);
    HostRecorder host;
    // Unlike the prefix that init derives from the name, one that is set here is not upper-cased.
    EXPECT_EQ(catalog->setMsgPrefix(IUString(u"Mine-1", IUSTRING_ALL)), ISUCCESS);
    EXPECT_EQ(text(catalog->getMsgPrefix()), u"Mine-1") << "exactly as set";
    // The refusal keeps the prefix set before and reports nothing, so the caller learns of it from
    // the result alone.
    EXPECT_EQ(catalog->setMsgPrefix(IUString()), IFAILURE);
    EXPECT_EQ(text(catalog->getMsgPrefix()), u"Mine-1");
    EXPECT_EQ(host.count(), 0u);
}

TEST_F(MsgCatalogTest, CatalogThatDoesNotOpenIsRefusedSilently)
{
    // The number 1 appears twice, which makes the file invalid. It fails in the same way as a file
    // that does not exist.
    m_dir.write("plugin/de/broken.msg", "1 a\n1 b\n");
    HostRecorder host;
    AssertRecorder asserts;
    for (const char16_t* name : {u"absent.msg", u"broken.msg"}) {
        IMsgCatalogImpl catalog;
        EXPECT_EQ(catalog.init(folder(), IUString(name, IUSTRING_ALL)), IFAILURE);
        EXPECT_EQ(text(catalog.getMsgPrefix()), u"") << "the prefix is not set";
    }
    EXPECT_EQ(host.count(), 0u);
    // One assert for each round of the loop. The failed init adds none, because a catalog that
    // does not open is an ordinary result.
    EXPECT_EQ(asserts.units(), Units({"imsgcati", "imsgcati"})) << "getMsgPrefix on closed catalogs";
}

TEST_F(MsgCatalogTest, OperationsOnAClosedCatalogAreAssertedAndGoOn)
{
    HostRecorder host;
    AssertRecorder asserts;
    IMsgCatalogImpl catalog;
    IUString message(u"kept", IUSTRING_ALL);
    // This call and the next two each need an open catalog, so each adds one assert. They still go
    // on: the look-up fails, while the prefix is stored and can be read back.
    EXPECT_EQ(catalog.getMsg(1001, message), IFAILURE);
    EXPECT_EQ(text(message), u"kept");
    EXPECT_EQ(catalog.setMsgPrefix(IUString(u"P", IUSTRING_ALL)), ISUCCESS);
    EXPECT_EQ(text(catalog.getMsgPrefix()), u"P");
    EXPECT_EQ(asserts.units(), Units({"imsgcati", "imsgcati", "imsgcati"}));
    EXPECT_EQ(host.count(), 0u) << "a closed catalog is a broken precondition, not a missing message";
}

TEST_F(MsgCatalogTest, SecondInitIsAssertedAndKeepsTheOpenCatalog)
{
    std::unique_ptr<IMsgCatalogImpl> catalog = open(u"plugin.msg");
    ASSERT_NE(catalog, nullptr);
    // A valid catalog, so the failure below comes from the second init and not from the file.
    m_dir.write("plugin/de/other.msg", "1001 Anders.\n");
    AssertRecorder asserts;
    EXPECT_EQ(catalog->init(folder(), IUString(u"other.msg", IUSTRING_ALL)), IFAILURE);
    EXPECT_EQ(asserts.units(), Units({"imsgcati"}));
    IUString message;
    EXPECT_EQ(catalog->getMsg(1001, message), ISUCCESS);
    EXPECT_EQ(text(message), u"Hallo.");
    EXPECT_EQ(text(catalog->getMsgPrefix()), u"PLUGIN");
}

TEST_F(MsgCatalogTest, WithoutAGlobalLocaleInitIsAssertedAndFallsBackToEnglish)
{
    // TearDown destroys the global locale again afterwards, so destroyGlobalLocale must accept
    // being called when there is none.
    ZvLocale::destroyGlobalLocale();
    AssertRecorder asserts;
    std::unique_ptr<IMsgCatalogImpl> catalog = open(u"plugin.msg");
    EXPECT_EQ(asserts.units(), Units({"imsgcati"}));
    ASSERT_NE(catalog, nullptr);
    IUString message;
    EXPECT_EQ(catalog->getMsg(1001, message), ISUCCESS);
    EXPECT_EQ(text(message), u"Hello.");
}

// Counts the engine look-ups running at once. Each look-up lingers a
// little, so that look-ups that are not serialised would overlap.
std::atomic<int> s_nInFlight{0};
// The highest number of look-ups seen at once: 1 means that they were serialised.
std::atomic<int> s_nMaxInFlight{0};
std::atomic<int> s_nLookups{0};

// Installed as the engine's look-up hook. A call with a non-zero argument counts a look-up in, a
// call with zero counts it out, so s_nInFlight holds the number between the two.
void countLookups(int entering)
{
    if (!entering) {
        --s_nInFlight;
        return;
    }
    const int now = ++s_nInFlight;
    int max = s_nMaxInFlight.load();
    // Raises the maximum without a lock. When another thread changed it first, the failed exchange
    // reloads max and the comparison is made again: with now = 3, a maximum that has meanwhile
    // become 4 ends the loop and is kept.
    while (now > max && !s_nMaxInFlight.compare_exchange_weak(max, now)) {
    }
    ++s_nLookups;
    // Giving up the processor while counted in leaves other threads time to enter, so a missing
    // lock shows up in the maximum.
    for (int i = 0; i < 20; ++i)
        std::this_thread::yield();
}

class LookupCounter {
public:
    LookupCounter()
    {
        // The counters are cleared before the hook is installed, so no look-up can be counted and
        // then wiped out.
        s_nInFlight = 0;
        s_nMaxInFlight = 0;
        s_nLookups = 0;
        ZvMsgCatalog::setLookupHook(&countLookups);
    }
    // The threads that do look-ups must be joined before this runs. The counters are static and
    // keep their values for checks made after the scope.
    ~LookupCounter() { ZvMsgCatalog::setLookupHook(nullptr); }
};

TEST_F(MsgCatalogTest, LookUpsOfAllCatalogsRunOneAtATime)
{
    m_dir.write("plugin/de/second.msg", "1001 Zweiter.\n");
    // Two different files, so the test also catches a lock that each catalog holds for itself.
    // Such a lock would serialise the threads on one catalog but let two catalogs overlap.
    std::unique_ptr<IMsgCatalogImpl> shared = open(u"plugin.msg");
    std::unique_ptr<IMsgCatalogImpl> second = open(u"second.msg");
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(second, nullptr);
    HostRecorder host;
    const int kThreads = 8;
    const int kRounds = 300;
    std::atomic<int> wrong{0};
    {
        LookupCounter counter;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // Half the threads share one catalog, the others each use
                // one of their own; every tenth look-up misses.
                std::unique_ptr<IMsgCatalogImpl> own = t % 2 ? open(u"second.msg") : nullptr;
                // Threads 0 and 4 use shared, 2 and 6 use second, and the odd ones use the catalog
                // they opened themselves.
                const IMsgCatalog* catalog = own ? own.get() : (t % 4 ? second.get() : shared.get());
                const std::u16string expected = catalog == shared.get() ? u"Hallo." : u"Zweiter.";
                IUString message;
                for (int i = 0; i < kRounds; ++i) {
                    if (i % 10 == 9) {
                        // Adds 1 when the result is not the expected one. The threads just count,
                        // and the check is made once after they are joined.
                        wrong += catalog->getMsg(4242, message) != IFAILURE;
                    } else {
                        wrong += catalog->getMsg(1001, message) != ISUCCESS || text(message) != expected;
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(wrong, 0);
    // 8 x 300 = 2400. The misses are included, and opening a catalog inside a thread adds no
    // look-ups.
    EXPECT_EQ(s_nLookups, kThreads * kRounds);
    EXPECT_EQ(s_nMaxInFlight, 1) << "two engine look-ups ran at once";
    // Rounds 9, 19 and so on up to 299 miss, which is 30 for each thread and 240 reports in all.
    EXPECT_EQ(host.count(), static_cast<std::size_t>(kThreads * kRounds / 10));
    for (const std::u16string& report : host.texts())
        EXPECT_EQ(report, u"Error: The message 4242 is not in the catalog.");
}

TEST_F(MsgCatalogTest, TheLookUpCounterSeesLookUpsThatAreNotSerialised)
{
    // The same engine look-ups without the catalog lock: the counter must
    // see them overlap, or the test above would prove nothing.
    ZvMsgCatalog* catalog = nullptr;
    // Opens the file directly in the engine. The look-ups below therefore pass by IMsgCatalogImpl
    // and the lock it takes.
    ASSERT_EQ(ZvMsgCatalog::openFile((m_dir.path() + "/plugin/de/plugin.msg").c_str(), catalog, nullptr), 0);
    std::unique_ptr<ZvMsgCatalog> owned(catalog);
    LookupCounter counter;
    std::vector<std::thread> threads;
    // Holds the threads back until all eight exist. Otherwise the first could finish its look-ups
    // before the last one starts, and nothing would overlap.
    std::atomic<bool> go{false};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            while (!go)
                std::this_thread::yield();
            // One result string for each thread, so the threads share nothing but the catalog.
            ZvUString found;
            for (int i = 0; i < 200; ++i)
                catalog->getMessage(1001, found);
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GT(s_nMaxInFlight, 1);
}

} // namespace

// A translated message whose directives read other arguments than the
// English text's is taken from the English sibling; the catalog reports the
// mismatches once, when it opens.
TEST_F(MsgCatalogTest, TranslationsWithOtherDirectivesGiveTheEnglishText)
{
    m_dir.write("plugin/en/rows.msg", "1 Row %d: %S\n2 Row %d of %d\n3 Total %S\n4 Plain.\n5 Only English %d\n");
    m_dir.write("plugin/de/rows.msg",
                "1 Zeile %d: %S\n"       // the same arguments
                "2 Zeile %2$d von %1$d\n" // reordered by position: allowed
                "3 Summe %d\n"            // %S became %d: the stray number of a careless translation
                "4 Schlicht %d.\n"        // a directive the English lacks
                "6 Nur Deutsch %S\n");    // nothing to compare with: kept
    HostRecorder host;
    std::unique_ptr<IMsgCatalogImpl> catalog = open(u"rows.msg");
    ASSERT_NE(catalog, nullptr);
    // Messages 3 and 4 do not match, which gives the count 2, and 3 is the number of the first of
    // them. Message 2 is not counted, because its positions still give each argument the same
    // type, nor is 6, which has no English text.
    EXPECT_EQ(host.texts(), Texts({reported(zdz::msgno::kTranslationMismatch, {u"2", u"rows.msg", u"3"})}));
    const struct {
        int number;
        std::u16string expected;
    } rows[] = {
        {1, u"Zeile %d: %S"}, {2, u"Zeile %2$d von %1$d"}, {3, u"Total %S"}, {4, u"Plain."}, {6, u"Nur Deutsch %S"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        IUString got;
        ASSERT_EQ(catalog->getMsg(row.number, got), ISUCCESS);
        EXPECT_EQ(text(got), row.expected);
    }
    IUString missing;
    EXPECT_EQ(catalog->getMsg(5, missing), IFAILURE) << "the English file does not add messages";

    // A translation that agrees reports nothing.
    m_dir.write("plugin/en/good.msg", "1 Row %d\n");
    m_dir.write("plugin/de/good.msg", "1 Zeile %d\n");
    // Drops the report about rows.msg, so the count below concerns good.msg alone.
    host.clear();
    EXPECT_NE(open(u"good.msg"), nullptr);
    EXPECT_EQ(host.count(), 0u);
}

TEST_F(MsgCatalogTest, TheFilesLookedForCanBeListed)
{
    // Starts with some text to show that the list replaces it and is not appended.
    IUString files(u"untouched");
    ASSERT_EQ(IGetMsgCatalogFiles(folder(), IUString(u"absent.msg"), files), ISUCCESS);
    const std::string base = m_dir.path() + "/plugin/";
    // The order of the search: the folder of the locale's language, then English, then the folder
    // itself. Line feeds separate the paths and none follows the last. The call succeeds although
    // none of these files exists.
    const std::string expected = base + "de/absent.msg\n" + base + "en/absent.msg\n" + base + "absent.msg";
    EXPECT_EQ(text(files), std::u16string(expected.begin(), expected.end()));
    // An empty name is refused, and the list from the call before stays as it was.
    EXPECT_EQ(IGetMsgCatalogFiles(folder(), IUString(u""), files), IFAILURE);
    EXPECT_EQ(text(files), std::u16string(expected.begin(), expected.end()));
}
