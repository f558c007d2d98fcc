// The engine locale: names, attributes, sizes and the global locale.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvlocale.h"

namespace {

// Narrows each UTF-16 unit of the attribute to a char so that tests can compare with plain
// literals; nothing is lost while the language tags are ASCII, such as "de".
std::string language(const ZvLocale& locale)
{
    ZvUString out;
    locale.getAttr(ZvLocale::ATTR_LANGUAGE, out);
    std::string text;
    for (unsigned int i = 0; i < out.getLength(); ++i)
        text += static_cast<char>(out.getBuffer()[i]);
    return text;
}

class GlobalLocale : public ::testing::Test {
protected:
    // The global locale outlives a test body, so it is dropped here. Otherwise a leftover
    // "tr_TR.1254" would break the tests that start by expecting no locale, or "en" as the default
    // language.
    void TearDown() override { ZvLocale::destroyGlobalLocale(); }
};

TEST_F(GlobalLocale, NamesGiveLanguageAndCodePage)
{
    // The part after the dot picks the page by number ("1252") or by charset name ("Shift_JIS"
    // gives 932); without a dot it is 65001. Letter case does not matter: "PT_br" gives "pt".
    struct Case {
        const char* name;
        const char* language;
        int codePage;
    } cases[] = {
        {"", "en", 65001},
        {"en_US", "en", 65001},
        {"de_DE.1252", "de", 1252},
        {"ja_JP.932", "ja", 932},
        {"fr.UTF-8", "fr", 65001},
        {"ja_JP.Shift_JIS", "ja", 932},
        {"ja.ISO-2022-JP", "ja", 50220},
        {"tr_TR.windows-1254", "tr", 1254},
        {"PT_br.utf8", "pt", 65001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From the second row on, a locale is already installed, so this also covers replacing
        // one. The pointer is therefore fetched anew after each call.
        ASSERT_EQ(ZvLocale::setGlobalLocale(c.name), 0);
        ZvLocale* global = ZvLocale::getGlobalLocale();
        ASSERT_NE(global, nullptr);
        EXPECT_EQ(language(*global), c.language);
        EXPECT_EQ(global->getNumericAttr(ZvLocale::ATTR_CODE_PAGE), c.codePage);
    }
}

TEST_F(GlobalLocale, BadNamesChangeNothing)
{
    // A working locale goes in first: without it, "unchanged" would only compare null with null.
    ASSERT_EQ(ZvLocale::setGlobalLocale("de_DE.1252"), 0);
    ZvLocale* before = ZvLocale::getGlobalLocale();
    // The names fail in different places: unknown language, country or page, text after a valid
    // page number, a hyphen as separator, a language of the wrong length, and empty parts around a
    // separator.
    const char* bad[] = {"xx_US", "en_QQ", "en_US.9999", "en_US.1252x", "en-US", "e", "english",
                         "en_US.", "en_US.../../etc/passwd", "en_US.65001@euro", "en_", "_US"};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        EXPECT_NE(ZvLocale::setGlobalLocale(name), 0);
        EXPECT_EQ(ZvLocale::getGlobalLocale(), before);
    }
    // Null is refused, unlike the empty name, which selects "en" with page 65001.
    EXPECT_NE(ZvLocale::setGlobalLocale(nullptr), 0);
    EXPECT_EQ(ZvLocale::getGlobalLocale(), before);
}

TEST_F(GlobalLocale, DestroyLeavesNone)
{
    EXPECT_EQ(ZvLocale::getGlobalLocale(), nullptr);
    ASSERT_EQ(ZvLocale::setGlobalLocale("en_US"), 0);
    ZvLocale::destroyGlobalLocale();
    EXPECT_EQ(ZvLocale::getGlobalLocale(), nullptr);
    ZvLocale::destroyGlobalLocale(); // harmless again
}

TEST(ZvLocale, SizesAndShiftStatePerPage)
{
    // In the 50220 row a character takes up to two bytes, and each switch of character set costs
    // an escape sequence of three, such as ESC $ B; only this row has the shift state indicator
    // set.
    struct Case {
        unsigned int cp;
        unsigned int maxBytes, shift, indicator;
    } cases[] = {
        {1252, 1, 0, 0}, {932, 2, 0, 0}, {51932, 3, 0, 0}, {54936, 4, 0, 0},
        {65001, 3, 0, 0}, {50220, 2, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp);
        // The caller owns what createForCodePage returns, so each row frees its own locale.
        std::unique_ptr<ZvLocale> locale(ZvLocale::createForCodePage(c.cp, nullptr));
        ASSERT_NE(locale, nullptr);
        EXPECT_EQ(locale->getMaxMBCSBytesPerChar(), c.maxBytes);
        EXPECT_EQ(locale->getSizeOfShiftCode(), c.shift);
        EXPECT_EQ(locale->getShiftStateIndicator(), c.indicator);
        EXPECT_EQ(locale->getInitialShiftState(), 0);
        EXPECT_EQ(locale->getNumericAttr(ZvLocale::ATTR_CODE_PAGE), static_cast<int>(c.cp));
        EXPECT_EQ(locale->getNumericAttr(7), 0);
        // The text form must clear the string for an attribute it has no value for; starting from
        // "junk" tells clearing apart from leaving it alone.
        ZvUString other(u"junk");
        locale->getAttr(7, other);
        EXPECT_EQ(other.getLength(), 0u);
    }
    EXPECT_EQ(ZvLocale::createForCodePage(1, nullptr), nullptr);
    EXPECT_EQ(ZvLocale::createForCodePage(1200, nullptr), nullptr);
}

TEST_F(GlobalLocale, PageLocalesTakeTheGlobalLanguage)
{
    // With no global locale the language is "en" even for page 1254: it comes from the global
    // locale at creation, not from the page.
    std::unique_ptr<ZvLocale> plain(ZvLocale::createForCodePage(1254, nullptr));
    EXPECT_EQ(language(*plain), "en");
    ASSERT_EQ(ZvLocale::setGlobalLocale("tr_TR.1254"), 0);
    std::unique_ptr<ZvLocale> turkish(ZvLocale::createForCodePage(1254, nullptr));
    EXPECT_EQ(language(*turkish), "tr");
}

} // namespace

namespace {

std::u16string text(const ZvUString& s)
{
    return std::u16string(s.getBuffer(), s.getLength());
}

TEST(ZvUStringLocale, CaseMappingFollowsTheLanguage)
{
    std::unique_ptr<ZvLocale> turkish, english;
    // create hands over ownership through this pointer, which both calls share, so it must move
    // into its owner before the next call overwrites it.
    ZvLocale* made = nullptr;
    ASSERT_EQ(ZvLocale::create("tr_TR.1254", made), 0);
    turkish.reset(made);
    ASSERT_EQ(ZvLocale::create("en_US", made), 0);
    english.reset(made);
    struct Case {
        const ZvLocale* locale;
        bool upper;
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {turkish.get(), true, u"istanbul", u"\u0130STANBUL"},
        {turkish.get(), false, u"ISPARTA", u"\u0131sparta"},
        {turkish.get(), true, u"\u00e7i\u011fi", u"\u00c7\u0130\u011e\u0130"},
        {english.get(), true, u"istanbul", u"ISTANBUL"},
        {nullptr, true, u"stra\u00dfe", u"STRASSE"},
        {nullptr, false, u"ISPARTA", u"isparta"},
    };
    for (const Case& c : cases) {
        ZvUString s(c.in);
        if (c.upper)
            s.makeUpper(c.locale);
        else
            s.makeLower(c.locale);
        EXPECT_EQ(text(s), c.out);
    }
}

TEST(ZvUStringLocale, AssignMbcsReadsTheLocalesCodePage)
{
    // Status 1 means that bytes could not be decoded, not that U+FFFD occurs in the result: two
    // rows decode properly to U+FFFD and give 0. In the 50220 row the escapes produce no units, so
    // "a" and the pair "F|" give two units.
    struct Case {
        unsigned int cp; // 0: no locale (UTF-8)
        const char* bytes;
        const char16_t* units;
        int status;
    } cases[] = {
        {0, "caf\xc3\xa9", u"caf\u00e9", 0},
        {0, "\xef\xbf\xbd", u"\ufffd", 0},    // a real U+FFFD is clean
        {0, "a\xc3", u"a\ufffd", 1},          // cut off
        {1252, "caf\xe9\x80", u"caf\u00e9\u20ac", 0},
        {932, "\x93\xfa\x96\x7b", u"\u65e5\u672c", 0},
        {932, "\x93", u"\ufffd", 1},
        {50220, "a\x1b$BF|\x1b(B", u"a\u65e5", 0},
        {54936, "\x84\x31\xa4\x37", u"\ufffd", 0}, // GB18030's own U+FFFD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::unique_ptr<ZvLocale> locale(c.cp != 0 ? ZvLocale::createForCodePage(c.cp, nullptr) : nullptr);
        ZvUString s(u"old");
        EXPECT_EQ(s.assignMBCS(c.bytes, locale.get()), c.status);
        EXPECT_EQ(text(s), c.units);
    }
    ZvUString s(u"old");
    // Null bytes count as empty text: the old content goes and the status is 0.
    EXPECT_EQ(s.assignMBCS(nullptr, nullptr), 0);
    EXPECT_TRUE(s.isEmpty());
}

} // namespace
