// ILocaleImpl: init, the refusals, bounded conversions and copies.
#include <gtest/gtest.h>

#include <zededoze/ilocale.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "assert_recorder.h"
#include "ded18a/zvlocale.h"
#include "host_recorder.h"
#include "msg_texts.h"

namespace {


// The caller owns the returned object. EXPECT is used because the fatal ASSERT macros cannot stand
// in a function that returns a value.
ILocaleImpl* made(unsigned int cp)
{
    ILocaleImpl* locale = new ILocaleImpl();
    EXPECT_EQ(locale->init(cp), ISUCCESS);
    return locale;
}

TEST(ILocaleImpl, InitBindsTheCodePageOrReports37006)
{
    HostRecorder host;
    ILocaleImpl sjis;
    EXPECT_EQ(sjis.getZvLocale(), nullptr);
    EXPECT_EQ(sjis.init(932), ISUCCESS);
    ASSERT_NE(sjis.getZvLocale(), nullptr);
    EXPECT_EQ(sjis.getCodePageId(), 932u);
    EXPECT_EQ(sjis.getMaxMBCSBytesPerChar(), 2u);
    EXPECT_TRUE(host.texts().empty());

    // The largest 32-bit value also shows that the number is reported unsigned and not as -1.
    for (unsigned int unknown : {7u, 1200u, 4294967295u}) {
        // A fresh recorder for each round, so the expected list holds exactly one report.
        HostRecorder h;
        ILocaleImpl bad;
        EXPECT_EQ(bad.init(unknown), IFAILURE);
        EXPECT_EQ(bad.getZvLocale(), nullptr);
        const std::string number = std::to_string(unknown);
        EXPECT_EQ(h.texts(), Texts({u"Error: The code page " + std::u16string(number.begin(), number.end()) +
                                    u" is not known."}));
    }
}

TEST(ILocaleImpl, NullArgumentsAreRefusedWith37000)
{
    ILocaleImpl utf8;
    ASSERT_EQ(utf8.init(65001), ISUCCESS);
    // Every output gets a recognisable value first. The checks at the end then show that a refused
    // call writes to none of them.
    char bytes[16] = "untouched";
    IUChar units[16] = {u'x', 0};
    unsigned int position = 77;
    IBOOLEAN truncated = ITRUE;
    int consumed = 55;
    HostRecorder host;
    EXPECT_EQ(utf8.U2M(nullptr, bytes), 0u);
    EXPECT_EQ(utf8.U2M(u"abc", nullptr), 0u);
    EXPECT_EQ(utf8.M2U(nullptr, units), 0u);
    EXPECT_EQ(utf8.M2U("abc", nullptr), 0u);
    EXPECT_EQ(utf8.M2U(nullptr, 3, units, 16, truncated), 0u);
    EXPECT_EQ(utf8.U2MLimited(u"abc", 3, nullptr, 16, ITRUE, consumed), 0u);
    EXPECT_EQ(utf8.isValidStr(nullptr, position), IFALSE);
    // Seven refused calls give seven equal reports, one for each call, whichever argument was
    // null.
    EXPECT_EQ(host.texts(), Texts(7, reported(zdz::msgno::kNullArgument)));
    EXPECT_STREQ(bytes, "untouched");
    EXPECT_EQ(units[0], u'x');
    EXPECT_EQ(position, 77u);
    EXPECT_EQ(truncated, ITRUE);
    EXPECT_EQ(consumed, 55);
}

TEST(ILocaleImpl, OperationsWithoutInitAssertAndConvertNothing)
{
    ILocaleImpl empty;
    AssertRecorder asserts;
    HostRecorder host;
    char bytes[8] = "keep";
    unsigned int position = 9;
    int consumed = 9;
    EXPECT_EQ(empty.getCodePageId(), 0u);
    EXPECT_EQ(empty.getMaxMBCSBytesPerChar(), 0u);
    EXPECT_EQ(empty.U2M(u"a", bytes), 0u);
    EXPECT_EQ(empty.isValidStr(u"a", position), IFALSE);
    EXPECT_EQ(empty.U2MLimited(u"a", 1, bytes, 8, ITRUE, consumed), 0u);
    EXPECT_EQ(empty.isCompatible(1252, IFALSE), IFALSE);
    EXPECT_EQ(asserts.count("ilocalei"), 7u);
    EXPECT_STREQ(bytes, "keep");
    EXPECT_EQ(position, 9u);
    EXPECT_EQ(consumed, 9);
    // A missing init is a broken precondition, so it goes to the asserts and the host hears
    // nothing. A null argument, in contrast, is reported to the host.
    EXPECT_TRUE(host.texts().empty());
}

TEST(ILocaleImpl, WholeConversionsAndValidity)
{
    ILocaleImpl latin;
    ASSERT_EQ(latin.init(1252), ISUCCESS);
    char bytes[16];
    // Each of the five characters has one byte in this page (the accented e is E9, the euro sign
    // 80). The result 5 leaves out the terminating zero.
    EXPECT_EQ(latin.U2M(u"caf\u00e9\u20ac", bytes), 5u);
    EXPECT_STREQ(bytes, "caf\xe9\x80");
    IUChar units[16];
    EXPECT_EQ(latin.M2U("caf\xe9\x80", units), 5u);
    EXPECT_EQ(std::u16string(units), u"caf\u00e9\u20ac");

    unsigned int position = 99;
    EXPECT_EQ(latin.isValidStr(u"caf\u00e9", position), ITRUE);
    // For a valid text the position becomes its length, here 4. For the kanji below, which page
    // 1252 lacks, it keeps its old value 99.
    EXPECT_EQ(position, 4u);
    position = 99;
    EXPECT_EQ(latin.isValidStr(u"\u65e5", position), IFALSE);
    EXPECT_EQ(position, 99u);
}

TEST(ILocaleImpl, BoundedM2UReportsTruncation)
{
    ILocaleImpl sjis;
    ASSERT_EQ(sjis.init(932), ISUCCESS);
    const char* text = "\x93\xfa\x96\x7b" "ab"; // two kanji, two letters
    // A length of -1 means up to the terminating zero. The six bytes are 2 + 2 + 1 + 1, so they
    // give four units. With room for two units, two are written and the rest is reported as
    // truncated. Length 3 splits the second kanji, but that is not truncation: all the input was
    // used.
    struct Case {
        int length;
        unsigned int capacity;
        unsigned int written;
        IBOOLEAN truncated;
    } cases[] = {
        {-1, 16, 4, IFALSE}, {6, 16, 4, IFALSE}, {-1, 2, 2, ITRUE}, {-1, 0, 0, ITRUE},
        {3, 16, 2, IFALSE}, // the cut-off second kanji is U+FFFD
        {0, 16, 0, IFALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " " << c.capacity);
        // One unit more than the largest capacity, so out[c.capacity] exists in every case. Its
        // filler must survive, which shows that neither text nor a terminating zero is written
        // past the capacity.
        IUChar out[17];
        std::fill(out, out + 17, 0x5555);
        // Starts as the opposite of the expected value, so the call has to set it in both
        // directions.
        IBOOLEAN truncated = c.truncated == ITRUE ? IFALSE : ITRUE;
        EXPECT_EQ(sjis.M2U(text, c.length, out, c.capacity, truncated), c.written);
        EXPECT_EQ(truncated, c.truncated);
        EXPECT_EQ(out[c.capacity], 0x5555);
    }
    IUChar out[4];
    IBOOLEAN truncated = IFALSE;
    sjis.M2U("\x93\xfa\x96", 3, out, 4, truncated);
    EXPECT_EQ(out[1], 0xFFFD);
}

TEST(ILocaleImpl, U2MLimitedCountsConsumedUnits)
{
    ILocaleImpl utf8;
    ASSERT_EQ(utf8.init(65001), ISUCCESS);
    char out[8];
    int consumed = -1;
    // The characters take 1 + 2 + 3 bytes, 6 in all. With room for 5 the call stops after 1 + 2 =
    // 3 bytes and two units, so a caller can go on from the consumed count.
    EXPECT_EQ(utf8.U2MLimited(u"a\u00e9\u65e5", -1, out, 8, ITRUE, consumed), 6u);
    EXPECT_EQ(consumed, 3);
    EXPECT_EQ(utf8.U2MLimited(u"a\u00e9\u65e5", -1, out, 5, ITRUE, consumed), 3u);
    EXPECT_EQ(consumed, 2); // the three-byte character did not fit
    // The emoji is two units and four bytes. With the letter that makes 5 bytes, one too many for
    // 4, so both halves of the pair stay unconsumed.
    EXPECT_EQ(utf8.U2MLimited(u"a\U0001f600", -1, out, 4, ITRUE, consumed), 1u);
    EXPECT_EQ(consumed, 1); // never half a pair
}

TEST(ILocaleImpl, ShiftedPageStartsEveryBoundedCallInTheInitialState)
{
    ILocaleImpl jis;
    ASSERT_EQ(jis.init(50220), ISUCCESS);
    const IUChar* text = u"\u65e5\u672c\u8a9e";
    char first[16], second[16];
    int used1 = 0, used2 = 0;
    unsigned int n1 = jis.U2MLimited(text, 1, first, 16, ITRUE, used1);
    unsigned int n2 = jis.U2MLimited(text + 1, 2, second, 16, ITRUE, used2);
    // ESC $ B switches to the two-byte set and ESC ( B back to ASCII. The first piece is thus 3 +
    // 2 + 3 = 8 bytes and the second 3 + 4 + 3 = 10, each with its own pair of escapes.
    EXPECT_EQ(std::string(first, n1), "\x1b$BF|\x1b(B");
    EXPECT_EQ(std::string(second, n2), "\x1b$BK\\8l\x1b(B");
    // Each piece decodes alone; a piece without its escape would not.
    IUChar out[8];
    IBOOLEAN truncated = ITRUE;
    EXPECT_EQ(jis.M2U(second, static_cast<int>(n2), out, 8, truncated), 2u);
    EXPECT_EQ(std::u16string(out, 2), u"\u672c\u8a9e");
    EXPECT_EQ(truncated, IFALSE);
    // Decoding also starts afresh: the state of the first call does not carry.
    EXPECT_EQ(jis.M2U("\x1b$BF|", 5, out, 8, truncated), 1u);
    // These are the same two bytes that followed the escape in the call before, where they made
    // one kanji. Without the escape they must come out as two letters.
    EXPECT_EQ(jis.M2U("F|", 2, out, 8, truncated), 2u);
    EXPECT_EQ(std::u16string(out, 2), u"F|");
}

TEST(ILocaleImpl, CompatibilityIsTheManagers)
{
    ILocaleImpl utf8, ascii;
    ASSERT_EQ(utf8.init(65001), ISUCCESS);
    ASSERT_EQ(ascii.init(20127), ISUCCESS);
    HostRecorder host;
    AssertRecorder asserts;
    EXPECT_EQ(utf8.isCompatible(1252, IFALSE), ITRUE);
    EXPECT_EQ(ascii.isCompatible(1252, IFALSE), IFALSE);
    EXPECT_EQ(ascii.isCompatible(20127, ITRUE), ITRUE);
    EXPECT_EQ(utf8.isCompatible(54936, ITRUE), ITRUE);
    // An unknown page is simply not compatible: no report and no assert follow, whereas init with
    // an unknown page reports an error.
    EXPECT_EQ(utf8.isCompatible(12345, IFALSE), IFALSE);
    EXPECT_TRUE(host.texts().empty());
    EXPECT_TRUE(asserts.none());
}

TEST(ILocaleImpl, CopiesOwnTheirOwnEngineLocale)
{
    ILocaleImpl* original = made(932);
    ILocaleImpl copy(*original);
    EXPECT_NE(copy.getZvLocale(), nullptr);
    // A shared engine locale would be destroyed twice, and the copies would be left with a
    // dangling pointer once the original is deleted below.
    EXPECT_NE(copy.getZvLocale(), original->getZvLocale());
    ILocaleImpl assigned;
    ASSERT_EQ(assigned.init(1252), ISUCCESS);
    assigned = *original;
    EXPECT_NE(assigned.getZvLocale(), original->getZvLocale());
    // An assignment that gave up its own engine locale before copying the source would lose both
    // here, because they are the same object.
    assigned = assigned; // self-assignment keeps the locale
    delete original;     // the copies still work
    EXPECT_EQ(copy.getCodePageId(), 932u);
    EXPECT_EQ(assigned.getCodePageId(), 932u);
    char bytes[8];
    EXPECT_EQ(copy.U2M(u"\u65e5", bytes), 2u);
    ILocaleImpl emptyCopy{ILocaleImpl()};
    EXPECT_EQ(emptyCopy.getZvLocale(), nullptr);
}

TEST(ILocaleImpl, ManyThreadsConvertWithOneLocale)
{
    ILocaleImpl jis;
    ASSERT_EQ(jis.init(50220), ISUCCESS);
    const IUChar* text = u"\u65e5\u672c\u8a9e text \u6f22\u5b57";
    // Converted before any thread starts, so it is the reference for what each thread must get
    // from the shared locale.
    char expected[64];
    unsigned int length = jis.U2M(text, expected);
    std::vector<std::thread> threads;
    // One element for each thread, so the counters need no lock. They are read after all the
    // threads are joined.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // The whole text needs 28 bytes, so it never fits. The three leading kanji with
                // their escapes fill 3 + 6 + 3 = 12, and decoding the piece must give back exactly
                // the units counted in used.
                char piece[12];
                int used = 0;
                unsigned int n = jis.U2MLimited(text, -1, piece, sizeof piece, ITRUE, used);
                IUChar back[16];
                IBOOLEAN truncated = ITRUE;
                unsigned int m = jis.M2U(piece, static_cast<int>(n), back, 16, truncated);
                char whole[64];
                if (jis.U2M(text, whole) != length || std::memcmp(whole, expected, length) != 0 ||
                    std::u16string(back, m) != std::u16string(text, static_cast<std::size_t>(used)) ||
                    truncated != IFALSE)
                    ++failures[static_cast<std::size_t>(t)];
            }
        });
    for (std::thread& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

} // namespace
