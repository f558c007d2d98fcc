// iutlcmni_test.cpp - the utilities singleton and its create and destroy operations.
#include <zededoze/iutlcmn.h>

#include <gtest/gtest.h>

#include <string>

#include "assert_recorder.h"
#include "host_recorder.h"
#include "temp_files.h"

namespace {

// Exercises the utilities singleton and the objects it creates and destroys: versions, locales,
// message catalogs and the global locale. Creation returns null on failure, and the tests read the
// reported text from a HostRecorder set up before the calls. The global locale takes two steps,
// setLocaleString and then initThreadStructs, after which getLanguageCode can answer. The locale
// string is shared between instances, so the fixture resets it after each test.
std::u16string text(const IUString& s)
{
    return std::u16string(s.getBuffer(), s.getLength());
}

// Leaves no global locale behind, whatever a test set up.
class UtilsCommon : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Clearing the string through this one instance is enough for others too, because the
        // string is shared; a leftover name would otherwise decide what a later test's
        // initThreadStructs sets up.
        m_utils.deinitThreadStructs();
        m_utils.setLocaleString(ZvUString());
    }

    IUtilsCommonImpl m_utils;
};

TEST(UtilsCommonInstance, OneInstanceWithItsUtilitiesForTheProcess)
{
    IUtilsCommon* first = IUtilsCommon::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(IUtilsCommon::getInstance(), first);
    EXPECT_NE(first->getUtilsDate(), nullptr);
    // Held as void pointers so that the two objects can be compared with each other whatever their
    // types.
    const void* decimal18 = first->getUtilsDecimal18();
    const void* decimal28 = first->getUtilsDecimal28();
    EXPECT_NE(decimal18, nullptr);
    EXPECT_NE(decimal28, nullptr);
    EXPECT_NE(decimal18, decimal28);
    EXPECT_EQ(first->getUtilsDecimal18(), decimal18);
    EXPECT_EQ(first->getUtilsDecimal28(), decimal28);
    EXPECT_EQ(first->getUtilsDecimal18()->getFixedNumber(), 54);
}

TEST_F(UtilsCommon, VersionsFromTextAndNumbers)
{
    HostRecorder host;
    IVersion* version = m_utils.createVersion("7.1.3");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(text(version->toString()), u"7.1.3");
    m_utils.destroyVersion(version);
    EXPECT_EQ(version, nullptr);
    // Success must be silent; the same recorder then has to hold exactly the two messages of the
    // failures below.
    EXPECT_EQ(host.count(), 0u);

    // The message names the offending character by its code: x is 120.
    EXPECT_EQ(m_utils.createVersion("7.x"), nullptr);
    EXPECT_EQ(m_utils.createVersion(nullptr), nullptr);
    EXPECT_EQ(host.texts(), Texts({u"Error: The character 120 in the version \"7.x\" is neither a digit nor a full stop.",
                                   u"Error: A required argument is missing."}));

    version = m_utils.createVersion(7, 1, 3);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(text(version->toString()), u"7.1.3");
    m_utils.destroyVersion(version);
}

TEST_F(UtilsCommon, LocalesAreMadeAndDestroyed)
{
    HostRecorder host;
    ILocale* locale = m_utils.createLocale(1252);
    ASSERT_NE(locale, nullptr);
    // The page number passed in comes back unchanged, while an unknown one such as 4242 below
    // gives null and a message.
    EXPECT_EQ(locale->getCodePageId(), 1252u);
    m_utils.destroyLocale(locale);
    EXPECT_EQ(locale, nullptr);
    m_utils.destroyLocale(locale); // a null pointer stays null
    EXPECT_EQ(locale, nullptr);

    EXPECT_EQ(m_utils.createLocale(4242), nullptr);
    EXPECT_EQ(host.texts(), Texts({u"Error: The code page 4242 is not known."}));
}

TEST_F(UtilsCommon, CatalogsOpenUnderTheGlobalLocale)
{
    const IUString folder(ZDZ_TEST_FIXTURES "/catalogs/plugin", IUSTRING_ALL);
    // The name must be set before initThreadStructs, which builds the global locale from it. The
    // ASSERT stops the test if that fails, since the catalog is opened under that locale.
    m_utils.setLocaleString(ZvUString(u"de_DE", IUSTRING_ALL));
    ASSERT_EQ(m_utils.initThreadStructs(), ISUCCESS);
    IMsgCatalog* catalog = m_utils.createMsgCatalog(folder, IUString("plugin.msg", IUSTRING_ALL));
    ASSERT_NE(catalog, nullptr);
    m_utils.destroyMsgCatalog(catalog);
    EXPECT_EQ(catalog, nullptr);

    // A file that does not exist gives null, so callers have to test the result before use.
    EXPECT_EQ(m_utils.createMsgCatalog(folder, IUString("absent.msg", IUSTRING_ALL)), nullptr);
}

TEST_F(UtilsCommon, GlobalLocaleAndLanguageCode)
{
    HostRecorder host;
    // Given a known text first, to show that a failing getLanguageCode leaves its output alone.
    IUString code(u"unchanged", IUSTRING_ALL);
    EXPECT_EQ(m_utils.getLanguageCode(code), IFAILURE);
    EXPECT_EQ(text(code), u"unchanged");
    EXPECT_EQ(host.texts(), Texts({u"Error: No global locale has been set up."}));

    struct Case {
        const char16_t* name;
        ISTATUS status;
        // Null in the rows that are expected to fail, where there is no language to ask for.
        const char16_t* language;
    };
    const Case cases[] = {
        {u"", ISUCCESS, u"en"}, // the empty name is en_US.65001
        {u"de_DE.1252", ISUCCESS, u"de"},
        {u"ja_JP.932", ISUCCESS, u"ja"},
        {u"tr_TR.UTF-8", ISUCCESS, u"tr"},
        {u"xx_YY", IFAILURE, nullptr},
        {u"de_DE.4242", IFAILURE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(HostRecorder::utf8(c.name));
        // Drops the locale of the previous row first, so that a row cannot pass on what an earlier
        // one set up.
        m_utils.deinitThreadStructs();
        m_utils.setLocaleString(ZvUString(c.name, IUSTRING_ALL));
        EXPECT_EQ(m_utils.initThreadStructs(), c.status);
        if (c.language) {
            EXPECT_EQ(m_utils.getLanguageCode(code), ISUCCESS);
            EXPECT_EQ(text(code), c.language);
        }
    }
    EXPECT_EQ(m_utils.deinitThreadStructs(), ISUCCESS);
    EXPECT_EQ(m_utils.deinitThreadStructs(), ISUCCESS); // twice is harmless
    // After the teardown the language is unavailable again, just as before the first setup.
    EXPECT_EQ(m_utils.getLanguageCode(code), IFAILURE);
}

TEST_F(UtilsCommon, ProductTypeMapsTheUtilitiesNumber)
{
    struct Case {
        const char* value;
        IUtilsCommon::EProductType type;
    };
    // The numbers do not map straight across: 4 gives type 3, while 3 itself falls under OTHER. An
    // unset variable counts as 1, but unreadable text does not.
    const Case cases[] = {
        {nullptr, IUtilsCommon::IPRODUCT_TYPE_1}, {"1", IUtilsCommon::IPRODUCT_TYPE_1},
        {"2", IUtilsCommon::IPRODUCT_TYPE_2},     {"4", IUtilsCommon::IPRODUCT_TYPE_3},
        {"3", IUtilsCommon::IPRODUCT_TYPE_OTHER}, {"0", IUtilsCommon::IPRODUCT_TYPE_OTHER},
        {"5", IUtilsCommon::IPRODUCT_TYPE_OTHER}, {"-1", IUtilsCommon::IPRODUCT_TYPE_OTHER},
        {"junk", IUtilsCommon::IPRODUCT_TYPE_OTHER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // Scoped to one pass of the loop, so each row sets up its own value; a null value stands
        // for the unset variable.
        ScopedEnv type("ZEDEDOZE_PRODUCT_TYPE", c.value);
        EXPECT_EQ(m_utils.getProductType(), c.type);
    }
}

TEST_F(UtilsCommon, InstancesShareTheLocaleString)
{
    IUtilsCommonImpl other;
    // Set on one object and initialised on another: fr can reach m_utils only through state the
    // two share.
    other.setLocaleString(ZvUString(u"fr_FR", IUSTRING_ALL));
    ASSERT_EQ(m_utils.initThreadStructs(), ISUCCESS);
    IUString code;
    ASSERT_EQ(m_utils.getLanguageCode(code), ISUCCESS);
    EXPECT_EQ(text(code), u"fr");
}

} // namespace
