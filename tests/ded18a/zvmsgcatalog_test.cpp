// zvmsgcatalog_test.cpp - which catalog file the engine opens, and look-ups.
#include "ded18a/zvlocale.h"
#include "ded18a/zvmsgcatalog.h"

#include "temp_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A real engine locale of name, owned by the caller; null for a null name.
std::unique_ptr<ZvLocale> localeFor(const char* name)
{
    // Stays null for a null name. ADD_FAILURE records a failed create without leaving the
    // function, so the calling test still runs on after it.
    ZvLocale* locale = nullptr;
    if (name != nullptr && ZvLocale::create(name, locale) != 0)
        ADD_FAILURE() << "no locale " << name;
    return std::unique_ptr<ZvLocale>(locale);
}

// The status is dropped, but a missing message still shows: the result is then "untouched", which
// no catalog in these tests contains.
std::u16string textOf(const ZvMsgCatalog& catalog, int number)
{
    ZvUString text(u"untouched");
    catalog.getMessage(number, text);
    return std::u16string(text.getBuffer(), text.getLength());
}

TEST(MsgCatalogOpen, TakesTheFirstFileThatExistsOfLanguageEnglishAndPlain)
{
    const struct {
        const char* name;
        bool de, en, plain;     // which files exist
        const char* locale;
        int status;
        const char16_t* text;   // of message 1 when opened
    } cases[] = {
        {"language folder first", true, true, true, "de_DE", ZvMsgCatalog::OK, u"deutsch"},
        {"then English", false, true, true, "de_DE", ZvMsgCatalog::OK, u"english"},
        {"then the folder itself", false, false, true, "de_DE", ZvMsgCatalog::OK, u"plain"},
        {"English locale", true, true, true, "en_US", ZvMsgCatalog::OK, u"english"},
        {"no locale", true, true, true, nullptr, ZvMsgCatalog::OK, u"english"},
        {"no file at all", false, false, false, "de_DE", ZvMsgCatalog::NOT_FOUND, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a directory of its own, so a file written for an earlier row cannot
        // satisfy a later search.
        TempDir dir;
        if (c.de)
            dir.write("plugin/de/p.msg", "1 deutsch\n");
        if (c.en)
            dir.write("plugin/en/p.msg", "1 english\n");
        if (c.plain)
            dir.write("plugin/p.msg", "1 plain\n");
        const std::string folder = dir.path() + "/plugin";
        std::unique_ptr<ZvLocale> locale = localeFor(c.locale);
        ZvMsgCatalog* catalog = nullptr;
        // The folder is widened char by char to UTF-16, which is exact for an ASCII path. Without
        // a locale the search starts at "en".
        EXPECT_EQ(ZvMsgCatalog::open(ZvUString(std::u16string(folder.begin(), folder.end()).c_str()),
                                     ZvUString(u"p.msg"), catalog, locale.get()),
                  c.status);
        // Ownership is taken before the checks, because a failing ASSERT returns from the test at
        // once; a null catalog is fine here.
        std::unique_ptr<ZvMsgCatalog> owned(catalog);
        if (c.text == nullptr) {
            EXPECT_EQ(catalog, nullptr) << "out is untouched";
            continue;
        }
        ASSERT_NE(catalog, nullptr);
        EXPECT_EQ(textOf(*catalog, 1), c.text);
    }
}

TEST(MsgCatalogOpen, AnInvalidFileDoesNotOpenAndNoOtherLanguageIsTried)
{
    TempDir dir;
    // Message 1 is defined twice, which makes the German file invalid. The English file beside it
    // is good, so a result of INVALID shows that the search moves on only when a file is missing,
    // not when it is broken.
    dir.write("plugin/de/p.msg", "1 deutsch\n1 doppelt\n");
    dir.write("plugin/en/p.msg", "1 english\n");
    const std::string folder = dir.path() + "/plugin";
    std::unique_ptr<ZvLocale> german = localeFor("de_DE");
    ZvMsgCatalog* catalog = nullptr;
    EXPECT_EQ(ZvMsgCatalog::open(ZvUString(std::u16string(folder.begin(), folder.end()).c_str()),
                                 ZvUString(u"p.msg"), catalog, german.get()),
              ZvMsgCatalog::INVALID);
    EXPECT_EQ(catalog, nullptr);
}

TEST(MsgCatalogOpen, RelativeFoldersAreUnderTheProductHome)
{
    TempDir home;
    home.write("msg/plugin/en/p.msg", "1 below home\n");
    home.write("msg/en/top.msg", "1 top level\n");
    // Relative folders are resolved below the msg folder of this directory, so the variable has to
    // stay set while the rows run. "plugin" with "p.msg" and no locale becomes
    // msg/plugin/en/p.msg.
    ScopedEnv env("ZEDEDOZE_HOME", home.path().c_str());
    // A trailing slash changes nothing, and an empty folder means msg itself, so "top.msg" is
    // found as msg/en/top.msg.
    const struct {
        const char16_t* folder;
        const char16_t* name;
        const char16_t* text;
    } cases[] = {
        {u"plugin", u"p.msg", u"below home"},
        {u"plugin/", u"p.msg", u"below home"},
        {u"", u"top.msg", u"top level"},
    };
    for (const auto& c : cases) {
        ZvMsgCatalog* catalog = nullptr;
        ASSERT_EQ(ZvMsgCatalog::open(ZvUString(c.folder), ZvUString(c.name), catalog, nullptr), 0);
        std::unique_ptr<ZvMsgCatalog> owned(catalog);
        EXPECT_EQ(textOf(*catalog, 1), c.text);
    }
}

TEST(MsgCatalogOpen, NamesThatCannotBeFilesAreRefused)
{
    TempDir dir;
    const std::string folder = dir.path();
    const ZvUString absolute(std::u16string(folder.begin(), folder.end()).c_str());
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    ZvMsgCatalog* catalog = nullptr;
    EXPECT_EQ(ZvMsgCatalog::open(absolute, ZvUString(u""), catalog, nullptr), ZvMsgCatalog::BAD_ARGUMENT);
    EXPECT_EQ(ZvMsgCatalog::open(absolute, ZvUString(lone), catalog, nullptr), ZvMsgCatalog::BAD_ARGUMENT);
    // Checked after both refusals: neither call may write to the out parameter.
    EXPECT_EQ(catalog, nullptr);
}

TEST(MsgCatalogLookup, GivesTheTextOrLeavesTheStringAlone)
{
    TempDir dir;
    // The $quote line makes the double quote a delimiter, which is how message 7 keeps its
    // trailing blank. Message 8 is unquoted, and its three UTF-8 bytes decode to the single unit
    // U+20AC.
    const std::string path = dir.write("c.msg", "$quote \"\n7 \"Seven \"\n8 \xE2\x82\xAC\n");
    ZvMsgCatalog* catalog = nullptr;
    ZvCatalogError error;
    ASSERT_EQ(ZvMsgCatalog::openFile(path.c_str(), catalog, &error), 0) << error.m_sText;
    std::unique_ptr<ZvMsgCatalog> owned(catalog);
    ZvUString text(u"before");
    EXPECT_EQ(catalog->getMessage(7, text), 0);
    EXPECT_EQ(std::u16string(text.getBuffer(), text.getLength()), u"Seven ");
    EXPECT_EQ(catalog->getMessage(8, text), 0);
    EXPECT_EQ(std::u16string(text.getBuffer()), u"\u20AC");
    // A failed look-up leaves the text of message 8 in place, so callers can put a default into
    // the string beforehand.
    EXPECT_EQ(catalog->getMessage(9, text), ZvMsgCatalog::NOT_FOUND);
    EXPECT_EQ(std::u16string(text.getBuffer()), u"\u20AC");
}

} // namespace
