// IMBCSString: the multibyte copy of a text, its size and its locale.
#include <gtest/gtest.h>

#include <zededoze/ilocale.h>
#include <zededoze/iustring.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "assert_recorder.h"
#include "host_recorder.h"
#include "ded18a/zvlocale.h"

namespace {

class IMBCSStringTest : public ::testing::Test {
protected:
    void TearDown() override { ZvLocale::destroyGlobalLocale(); }
};

TEST_F(IMBCSStringTest, NullTextsGiveANullBuffer)
{
    AssertRecorder asserts;
    {
        IMBCSString a(static_cast<const IUString*>(nullptr), nullptr);
        IMBCSString b(static_cast<const IUChar*>(nullptr), nullptr);
        EXPECT_EQ(a.getBuffer(), nullptr);
        EXPECT_EQ(static_cast<const char*>(b), nullptr);
    }
    EXPECT_TRUE(asserts.none());
}

TEST_F(IMBCSStringTest, CopiesInTheLocalesCodePage)
{
    struct Case {
        unsigned int cp;
        const char16_t* text;
        const char* bytes;
    } cases[] = {
        {1252, u"caf\u00e9", "caf\xe9"},
        {932, u"\u65e5\u672c", "\x93\xfa\x96\x7b"},
        {65001, u"\u00e9", "\xc3\xa9"},
        {50220, u"a\u65e5", "a\x1b$BF|\x1b(B"},
        {1252, u"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp);
        ILocaleImpl locale;
        ASSERT_EQ(locale.init(c.cp), ISUCCESS);
        IMBCSString fromUnits(c.text, &locale);
        IUString text(c.text, IUSTRING_ALL);
        IMBCSString fromString(&text, &locale);
        EXPECT_STREQ(fromUnits, c.bytes);
        EXPECT_STREQ(fromString.getBuffer(), c.bytes);
    }
}

TEST_F(IMBCSStringTest, WithoutALocaleTheGlobalOneConverts)
{
    IMBCSString utf8(u"\u00e9", nullptr); // no global locale: UTF-8
    EXPECT_STREQ(utf8, "\xc3\xa9");
    ASSERT_EQ(ZvLocale::setGlobalLocale("de_DE.1252"), 0);
    IMBCSString latin(u"\u00e9", nullptr);
    EXPECT_STREQ(latin, "\xe9");
    ILocaleImpl empty; // a locale whose init never ran also falls back
    IMBCSString fallback(u"\u00e9", &empty);
    EXPECT_STREQ(fallback, "\xe9");
}

TEST_F(IMBCSStringTest, AnInnerZeroEndsTheCopy)
{
    const IUChar withZero[] = {u'a', u'b', 0, u'c', u'd'};
    IUString text(withZero, 2);
    text.append(u'\0', 1).append(u"cd", 2);
    ASSERT_EQ(text.getLength(), 5u);
    IMBCSString copy(&text, nullptr);
    EXPECT_STREQ(copy, "ab");
}

} // namespace

// The sizes the copy asks for, seen through a replacement of the scalar
// allocation functions (every form, so each block is freed as it was made).
namespace {
std::size_t g_lastNothrowSize = 0;
bool g_watchNothrow = false;
bool g_failNothrow = false;
int g_failNextNothrow = 0; // fail this many nothrow allocations from now
} // namespace

// Blocks come from malloc and go back to free in every form below; the
// compiler cannot see that they pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_watchNothrow) {
        g_lastNothrowSize = size;
        if (g_failNothrow)
            return nullptr;
    }
    if (g_failNextNothrow > 0) {
        --g_failNextNothrow;
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

TEST_F(IMBCSStringTest, BufferCoversTheWorstCase)
{
    struct Case {
        unsigned int cp;
        const char16_t* text;
        std::size_t size;
    } cases[] = {
        {65001, u"abcde", 16}, // 5 x (3 + 0) + 0 + 1
        {50220, u"abcde", 29}, // 5 x (2 + 3) + 3 + 1
        {932, u"abcde", 11},   // 5 x (2 + 0) + 0 + 1
        {50220, u"", 4},       // S + 1
        {1252, u"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp);
        ILocaleImpl locale;
        ASSERT_EQ(locale.init(c.cp), ISUCCESS);
        g_watchNothrow = true;
        IMBCSString copy(c.text, &locale);
        g_watchNothrow = false;
        EXPECT_EQ(g_lastNothrowSize, c.size);
        EXPECT_EQ(std::strlen(copy), std::strlen(copy.getBuffer()));
    }
}

TEST_F(IMBCSStringTest, AFailedAllocationIsAssertedAndLeavesNoBuffer)
{
    ILocaleImpl locale;
    ASSERT_EQ(locale.init(932), ISUCCESS);
    AssertRecorder asserts;
    g_watchNothrow = true;
    g_failNothrow = true;
    IMBCSString copy(u"\u65e5", &locale);
    g_failNothrow = false;
    g_watchNothrow = false;
    EXPECT_EQ(copy.getBuffer(), nullptr);
    EXPECT_EQ(asserts.units(), Units({"iustring"}));
}

// The same hook shows a locale whose engine locale could not be made.
TEST(ILocaleImplInit, EngineLocaleNotMadeReports37007)
{
    ILocaleImpl warm; // the page's tables are built before the failure
    ASSERT_EQ(warm.init(936), ISUCCESS);
    HostRecorder host;
    ILocaleImpl locale;
    g_failNextNothrow = 1;
    EXPECT_EQ(locale.init(936), IFAILURE);
    g_failNextNothrow = 0;
    EXPECT_EQ(locale.getZvLocale(), nullptr);
    EXPECT_EQ(host.texts(), Texts({u"Error: The locale for the code page could not be made."}));
}

} // namespace
