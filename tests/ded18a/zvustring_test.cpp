// The engine string: storage, editing, search, case mapping, and what
// happens when memory runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <random>
#include <string>

#include <zededoze/zvustring.h>

#include "assert_recorder.h"

// Array allocations of this binary can be made to fail, to show that a
// string keeps its content when it cannot grow. All array forms are replaced
// together so that allocation and release always match.
namespace {
// Used up by whichever array allocation comes next, so a test sets it right before the operation
// meant to fail and clears it afterwards.
int g_nFailArrays = 0; // how many of the next array allocations fail
}

// A zero size still asks malloc for one byte, since malloc(0) may return null and that would look
// like a failed allocation.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_nFailArrays > 0) {
        --g_nFailArrays;
        return nullptr;
    }
    return std::malloc(size ? size : 1);
}
// Goes through the nothrow form, so the failure counter governs both; here a forced failure
// appears as bad_alloc.
void* operator new[](std::size_t size)
{
    void* p = operator new[](size, std::nothrow);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

std::u16string text(const ZvUString& s)
{
    return std::u16string(s.getBuffer(), s.getLength());
}

// As a count or length this means no limit: up to the terminator, or to the end of the string.
const unsigned ALL = (unsigned)-1;

TEST(ZvUString, ConstructionStopsAtCountOrTerminator)
{
    // The count is only an upper limit, and the first zero unit ends the text earlier: "hello"
    // with 6 stays five units long, and "he\0llo" with 5 gives "he". Null gives an empty string
    // whatever the count.
    struct Case {
        const IUChar* text;
        unsigned count;
        std::u16string want;
    } cases[] = {
        {u"hello", ALL, u"hello"},
        {u"hello", 3, u"hel"},
        {u"hello", 6, u"hello"}, // one past the end
        {u"hello", 0, u""},
        {u"he\0llo", ALL, u"he"},
        {u"he\0llo", 5, u"he"},
        {nullptr, 5, u""},
        {u"a text longer than the inline storage", ALL, u"a text longer than the inline storage"},
    };
    for (const Case& c : cases) {
        ZvUString s(c.text, c.count);
        EXPECT_EQ(text(s), c.want);
        EXPECT_EQ(s.getBuffer()[s.getLength()], 0);
    }
    ZvUString empty;
    EXPECT_TRUE(empty.isEmpty());
    // Even a default string has a readable, terminated buffer, so callers need no null check.
    ASSERT_NE(empty.getBuffer(), nullptr);
    EXPECT_EQ(empty.getBuffer()[0], 0);
}

TEST(ZvUString, CopiesAreIndependent)
{
    // One text is short and the other heap-held, so both kinds of storage are copied. If a copy
    // shared its buffer, the edits to b and c would show up in a.
    for (const IUChar* init : {u"short", u"a heap-held text of some length"}) {
        ZvUString a(init);
        ZvUString b(a);
        b.replace(0, 1, u"X", ALL);
        EXPECT_EQ(text(a), init);
        ZvUString c;
        c = a;
        c.makeUpper(nullptr);
        EXPECT_EQ(text(a), init);
        a = a; // self-assignment keeps the text
        EXPECT_EQ(text(a), init);
    }
}

TEST(ZvUString, AssignmentForms)
{
    ZvUString s;
    // Each byte becomes the unit of the same value, with no code page involved: 0x80 gives U+0080,
    // whereas assignMBCS with page 1252 gives the euro sign.
    s.assignASCII("caf\xe9\x80", ALL);
    EXPECT_EQ(text(s), u"caf\u00e9\u0080");
    s.assignASCII("abcdef", 2);
    EXPECT_EQ(text(s), u"ab");
    s.assignASCII("ab\0cd", 5);
    EXPECT_EQ(text(s), u"ab");
    s.assign(u"0123456789abcdefghij", 15);
    EXPECT_EQ(text(s), u"0123456789abcde");
    // The source is the tail of the buffer being overwritten, so the copy must cope with overlap.
    // Starting at unit 5 of 15 leaves the ten units "56789abcde".
    s.assign(s.getBuffer() + 5, ALL); // from inside itself
    EXPECT_EQ(text(s), u"56789abcde");
    s.assign(nullptr, 3);
    EXPECT_EQ(text(s), u"");
}

TEST(ZvUString, Replace)
{
    // Out-of-range arguments are clamped, not refused: position 99 becomes 5, the end of "hello",
    // so the text is appended. With count 4, "ell" gives way to four of the fifteen units, making
    // "hEEEEo".
    struct Case {
        const IUChar* init;
        unsigned pos, len;
        const IUChar* with;
        unsigned count;
        std::u16string want;
    } cases[] = {
        {u"hello", 5, 0, u" world", ALL, u"hello world"},  // append
        {u"hello", 0, 0, u">> ", ALL, u">> hello"},         // insert at front
        {u"hello", 1, 3, u"ipp", ALL, u"hippo"},            // same length
        {u"hello", 1, 3, u"", ALL, u"ho"},                  // remove
        {u"hello", 1, 3, u"EEEEEEEEEEEEEEE", 4, u"hEEEEo"}, // count limits the text
        {u"hello", 2, ALL, u"!", ALL, u"he!"},              // length clamped
        {u"hello", 99, 5, u"!", ALL, u"hello!"},            // position clamped
        {u"hello", 0, 5, u"a much longer replacement text", ALL, u"a much longer replacement text"},
    };
    for (const Case& c : cases) {
        ZvUString s(c.init);
        s.replace(c.pos, c.len, c.with, c.count);
        EXPECT_EQ(text(s), c.want) << c.pos << " " << c.len;
    }
    ZvUString s(u"ab");
    // The overload for a single unit takes a repeat count: three hyphens go in at position 1 and,
    // with length 0, nothing is removed.
    s.replace(1, 0, u'-', 3);
    EXPECT_EQ(text(s), u"a---b");
    s.replace(s.getLength(), 0, u'.', 20);
    EXPECT_EQ(text(s), u"a---b" + std::u16string(20, u'.'));
}

TEST(ZvUString, ReplaceWithItsOwnText)
{
    // Inline and heap strings, growing and not: the source is part of the
    // buffer being changed.
    for (const IUChar* init : {u"abcd", u"abcdefghijklmnopqrstuvwxyz"}) {
        std::u16string model(init);
        ZvUString s(init);
        // Doubles the string from its own buffer. If this needs a larger buffer, the old one must
        // stay alive until the source has been read.
        s.replace(s.getLength(), 0, s.getBuffer(), ALL);
        model += model;
        EXPECT_EQ(text(s), model);
        // Here the tail moves while the source lies partly in it. From "abcdabcd", the four units
        // at offset 3, "dabc", replace "ab" and give "dabccdabcd"; reading them after the move
        // would pick up shifted text.
        s.replace(0, 2, s.getBuffer() + 3, 4);
        // substr makes a copy first, so the model itself never reads from text that is being
        // changed.
        model.replace(0, 2, model.substr(3, 4));
        EXPECT_EQ(text(s), model);
    }
}

TEST(ZvUString, GrowthKeepsTextAcrossManyAppends)
{
    ZvUString s;
    std::u16string model;
    for (int i = 0; i < 2000; ++i) {
        // The second unit is the terminator, which lets a single letter be passed as a text
        // without a count. Appending one unit at a time makes the string pass through each length
        // up to 2000.
        IUChar piece[2] = {IUChar(u'a' + i % 26), 0};
        s.replace(s.getLength(), 0, piece, ALL);
        model += piece;
    }
    EXPECT_EQ(text(s), model);
}

// Counted pieces longer than 16 units, copied block by block when the string
// has room: they end at count or at a zero unit before it, wherever that
// falls among the blocks.
TEST(ZvUString, CountedAppendsEndAtTheCountOrAZeroUnit)
{
    for (unsigned count = 17; count <= 80; ++count) {
        for (unsigned zeroAt : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 63u, count - 1, count, 200u}) {
            std::u16string piece;
            for (unsigned i = 0; i < count + 8; ++i)
                piece += IUChar(u'a' + i % 26);
            if (zeroAt < piece.size())
                piece[zeroAt] = 0;
            for (bool roomy : {false, true}) {
                ZvUString s(u"xy");
                if (roomy) { // the same text with room for any piece
                    s.append(std::u16string(300, u'-').c_str(), ALL);
                    s.replace(2, s.getLength() - 2, u"", 0);
                }
                s.append(piece.c_str(), count);
                const std::u16string expected = u"xy" + piece.substr(0, std::min(zeroAt, count));
                EXPECT_EQ(text(s), expected) << "count " << count << ", zero at " << zeroAt << (roomy ? ", roomy" : "");
            }
        }
    }
}

// Pieces of up to 16 units onto strings at every fill of their buffer: with
// room for 16 units, with less room than 16 but enough for the piece, and
// with too little (growth). The piece may end at a zero unit, or be the
// string's own tail, which must survive the buffer's growth.
TEST(ZvUString, ShortAppendsAtEveryFill)
{
    std::u16string piece;
    for (unsigned i = 0; i < 40; ++i)
        piece += IUChar(u'A' + i % 26);
    for (unsigned length = 0; length <= 70; ++length) {
        for (unsigned count = 0; count <= 16; ++count) {
            for (unsigned zeroAt : {count, 0u, count / 2, count ? count - 1 : 0u}) {
                for (bool own : {false, true}) {
                    if (own && zeroAt != count)
                        continue;
                    ZvUString s;
                    std::u16string model;
                    for (unsigned i = 0; i < length; ++i) { // grown as appends grow it
                        const IUChar unit[2] = {IUChar(u'a' + i % 26), 0};
                        s.append(unit, 1);
                        model += unit[0];
                    }
                    std::u16string added = piece.substr(0, count) + u'!';
                    if (zeroAt < count)
                        added[zeroAt] = 0;
                    const IUChar* from = added.c_str();
                    if (own) { // the string's own last units, zero-free
                        const unsigned k = std::min(length, count);
                        from = s.getBuffer() + (length - k);
                        added = model.substr(length - k) + std::u16string(1, IUChar(0));
                    }
                    const std::u16string expected = model + added.substr(0, std::min<std::size_t>(
                        count, std::min<std::size_t>(added.find(IUChar(0)), added.size())));
                    s.append(from, count);
                    EXPECT_EQ(text(s), expected) << "length " << length << ", count " << count
                                                 << ", zero at " << zeroAt << (own ? ", own tail" : "");
                    EXPECT_EQ(s.getBuffer()[s.getLength()], 0);
                }
            }
        }
    }
}

TEST(ZvUString, FindUnitAndText)
{
    ZvUString s(u"abcabcXabc");
    // The results are computed while the table is built. Position 10 is the end of the text: a
    // unit is not found there, but the empty text is, and from 11 on even that fails.
    struct Case {
        unsigned got, want;
    } cases[] = {
        {s.find(u'c', 0), 2},
        {s.find(u'c', 3), 5},
        {s.find(u'X', 0), 6},
        {s.find(u'z', 0), ZvUString::NOT_FOUND},
        {s.find(u'a', 10), ZvUString::NOT_FOUND},
        {s.find(u"abc", 1), 3},
        {s.find(u"cXa", 0), 5},
        {s.find(u"abcd", 0), ZvUString::NOT_FOUND},
        {s.find(u"", 4), 4},
        {s.find(u"", 10), 10},
        {s.find(u"", 11), ZvUString::NOT_FOUND},
        {s.find(u"abc", 99), ZvUString::NOT_FOUND},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(ZvUString, FindAgreesWithStdOnRandomTexts)
{
    // Small alphabets give many near matches, across the vector blocks.
    std::mt19937 rng(7);
    // The generator starts from a constant seed, so a failing round comes up again on the next
    // run.
    for (int round = 0; round < 300; ++round) {
        std::u16string hay(rng() % 200, u'a');
        for (auto& u : hay)
            u = IUChar(u'a' + rng() % 3);
        std::u16string needle(1 + rng() % 5, u'a');
        for (auto& u : needle)
            u = IUChar(u'a' + rng() % 3);
        // An empty text would make the modulo divide by zero, so its start is fixed at 0.
        unsigned start = hay.empty() ? 0 : unsigned(rng() % hay.size());
        ZvUString s(hay.c_str(), ALL);
        std::size_t want = hay.find(needle, start);
        // npos is a size_t while the engine returns unsigned, so a miss is translated to NOT_FOUND
        // rather than cast.
        EXPECT_EQ(s.find(needle.c_str(), start), want == std::u16string::npos ? ZvUString::NOT_FOUND : unsigned(want));
        want = hay.find(needle[0], start);
        EXPECT_EQ(s.find(needle[0], start), want == std::u16string::npos ? ZvUString::NOT_FOUND : unsigned(want));
    }
}

TEST(ZvUString, SubstituteAndStrip)
{
    ZvUString s(u"a.b.c.d");
    // The third argument limits how many units are exchanged, not where: with 2, the third dot
    // remains.
    s.substitute(u'.', u'/', 2);
    EXPECT_EQ(text(s), u"a/b/c.d");
    s.substitute(u'.', u'/', ALL);
    EXPECT_EQ(text(s), u"a/b/c/d");

    // The unit column is what stripping leaves of "xxabxx", and the set column what it leaves of "
    // \tab \t". The set has no order: at the end the tab goes before the blank, the reverse of how
    // the set is written.
    struct Case {
        ZvUString::EStripType type;
        std::u16string unit, set;
    } cases[] = {
        {ZvUString::STRIP_LEADING, u"abxx", u"ab \t"},
        {ZvUString::STRIP_TRAILING, u"xxab", u" \tab"},
        {ZvUString::STRIP_BOTH, u"ab", u"ab"},
    };
    for (const Case& c : cases) {
        ZvUString byUnit(u"xxabxx");
        byUnit.strip(u'x', c.type);
        EXPECT_EQ(text(byUnit), c.unit);
        ZvUString bySet(u" \tab \t");
        bySet.strip(u" \t", c.type);
        EXPECT_EQ(text(bySet), c.set);
    }
    ZvUString all(u"xxxx");
    all.strip(u'x', ZvUString::STRIP_BOTH);
    EXPECT_TRUE(all.isEmpty());
}

TEST(ZvUString, MidBounds)
{
    ZvUString s(u"hello");
    // Start 5 in a text of length 5 is still valid and gives an empty string silently. Start 6
    // also gives an empty string, but with exactly one assert from the string's unit.
    AssertRecorder asserts;
    EXPECT_EQ(text(s.mid(1, 3)), u"ell");
    EXPECT_EQ(text(s.mid(2, ALL)), u"llo");
    EXPECT_EQ(text(s.mid(5, 5)), u"");
    EXPECT_TRUE(asserts.none());
    EXPECT_EQ(text(s.mid(6, 1)), u"");
    EXPECT_EQ(asserts.units(), Units({"zvustring"}));
}

TEST(ZvUString, ReleaseAndSwap)
{
    ZvUString heap(u"a text that lives on the heap");
    ZvUString small(u"tiny");
    // One side lives on the heap and the other is short, so the swap has to exchange different
    // kinds of storage. Afterwards small holds the heap text, which makes the release below free a
    // real buffer.
    heap.swap(small);
    EXPECT_EQ(text(heap), u"tiny");
    EXPECT_EQ(text(small), u"a text that lives on the heap");
    small.release();
    small.release(); // harmless twice
    EXPECT_TRUE(small.isEmpty());
    // Release leaves an ordinary empty string, which can grow again.
    small.replace(0, 0, u"usable again", ALL);
    EXPECT_EQ(text(small), u"usable again");
}

TEST(ZvUString, CaseMapping)
{
    struct Case {
        const IUChar* in;
        std::u16string upper, lower;
    } cases[] = {
        {u"Hello, World 42", u"HELLO, WORLD 42", u"hello, world 42"},
        {u"stra\u00dfe", u"STRASSE", u"stra\u00dfe"},                     // full mapping grows
        {u"ab\u00dfcd\u00dfef", u"ABSSCDSSEF", u"ab\u00dfcd\u00dfef"},    // several runs
        {u"\u0130stanbul", u"\u0130STANBUL", u"i\u0307stanbul"},          // root rules
        {u"\u039f\u0394\u039f\u03a3 AB", u"\u039f\u0394\u039f\u03a3 AB", u"\u03bf\u03b4\u03bf\u03c2 ab"}, // final sigma
        {u"x\U00010400y", u"X\U00010400Y", u"x\U00010428y"},             // outside the BMP
    };
    for (const Case& c : cases) {
        ZvUString u(c.in), l(c.in);
        u.makeUpper(nullptr);
        l.makeLower(nullptr);
        EXPECT_EQ(text(u), c.upper);
        EXPECT_EQ(text(l), c.lower);
    }
}

// Blocks of 16 units dense with letters beyond ASCII lower-case by table
// (their rows, or gathered, or skipped as mapping to themselves): each
// piece twice (mapped in its own buffer), and all of them three times over
// (mapped aside). The mappings are ICU's (u_strToLower, root language).
TEST(ZvUString, DenseTextLowerCasesByTable)
{
    const struct {
        const char16_t* in;
        const char16_t* lower;
    } kPieces[] = {
        {u"\u039f\u0394\u039f\u03a3 \u0391\u0398\u0397\u039d\u03a9\u039d \u039a\u0391\u0399 \u0398\u0395\u03a3\u03a3\u0391\u039b\u039f\u039d\u0399\u039a\u0397\u03a3 ",
         u"\u03bf\u03b4\u03bf\u03c2 \u03b1\u03b8\u03b7\u03bd\u03c9\u03bd \u03ba\u03b1\u03b9 \u03b8\u03b5\u03c3\u03c3\u03b1\u03bb\u03bf\u03bd\u03b9\u03ba\u03b7\u03c2 "}, // Greek, one row, final sigma
        {u"\u041c\u041e\u0421\u041a\u0412\u0410 \u0418 \u0421\u0410\u041d\u041a\u0422-\u041f\u0415\u0422\u0415\u0420\u0411\u0423\u0420\u0413 \u0401\u0416\u0418\u041a \u0402\u0415\u040b ",
         u"\u043c\u043e\u0441\u043a\u0432\u0430 \u0438 \u0441\u0430\u043d\u043a\u0442-\u043f\u0435\u0442\u0435\u0440\u0431\u0443\u0440\u0433 \u0451\u0436\u0438\u043a \u0452\u0435\u045b "}, // Cyrillic, two rows
        {u"\u0141\u00d3D\u0179 \u011e\u00dc\u015e \u01c4\u01c5\u01c6 \u1e9e \u00c0\u00c9\u00ce\u00d5\u00dc ",
         u"\u0142\u00f3d\u017a \u011f\u00fc\u015f \u01c6\u01c6\u01c6 \u00df \u00e0\u00e9\u00ee\u00f5\u00fc "}, // Latin, rows far apart
        {u"\u65e5\u672c\u8a9e\uff21\uff22\uff23\u4e2d\u6587\u5b57\u7b26\uff38\uff39\uff3a\u3002",
         u"\u65e5\u672c\u8a9e\uff41\uff42\uff43\u4e2d\u6587\u5b57\u7b26\uff58\uff59\uff5a\u3002"}, // CJK and full-width capitals
        {u"\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3068\u4e2d\u6587\u5b57\u7b26\u3002\u65e5\u672c\u8a9e\u306e\u6587",
         u"\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3068\u4e2d\u6587\u5b57\u7b26\u3002\u65e5\u672c\u8a9e\u306e\u6587"}, // CJK alone
        {u"\u0130STANBUL \u0130ZM\u0130R \u011e\u00dc\u015e\u00d6\u00c7 ",
         u"i\u0307stanbul i\u0307zmi\u0307r \u011f\u00fc\u015f\u00f6\u00e7 "}, // a capital I with dot grows
    };
    std::u16string all, allLower;
    for (const auto& p : kPieces) {
        ZvUString s((std::u16string(p.in) + p.in).c_str());
        s.makeLower(nullptr);
        EXPECT_EQ(text(s), std::u16string(p.lower) + p.lower);
        all += p.in;
        allLower += p.lower;
    }
    ZvUString s((all + all + all).c_str());
    s.makeLower(nullptr);
    EXPECT_EQ(text(s), allLower + allLower + allLower);
}

TEST(ZvUString, AssignMbcsWithoutLocaleIsUtf8)
{
    ZvUString s;
    EXPECT_EQ(s.assignMBCS("gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80", nullptr), 0);
    EXPECT_EQ(text(s), u"gr\u00fc\u00df \U0001F600");
    // The literal is split because b is a hex digit and would otherwise join the \xff escape. The
    // stray 0xff and the cut-off 0xc3 each become one U+FFFD, while the letters survive.
    EXPECT_NE(s.assignMBCS("a\xff" "b\xc3", nullptr), 0);
    EXPECT_EQ(text(s), u"a\ufffdb\ufffd");
    EXPECT_EQ(s.assignMBCS("", nullptr), 0);
    EXPECT_TRUE(s.isEmpty());
}

TEST(ZvUString, FailedGrowthKeepsTheTextAndReports)
{
    AssertRecorder asserts;
    struct Step {
        const char* what;
        void (*op)(ZvUString&);
        std::u16string want;
    } steps[] = {
        {"append", [](ZvUString& s) { s.replace(s.getLength(), 0, u"a long text that needs a bigger buffer", ALL); }, u"kept"},
        {"fill", [](ZvUString& s) { s.replace(0, 0, u'x', 500); }, u"kept"},
        {"assign", [](ZvUString& s) { s.assign(u"another long text that needs more room", ALL); }, u"kept"},
        {"sprint", [](ZvUString& s) { s.sprint("%300d", 1); }, u"kept"},
        // Only the mapping itself fails: the text is neither half mapped nor lost.
        {"upper by table", [](ZvUString& s) { s.assign(u"\u00df\u00df\u00df\u00df\u00df\u00df\u00df", ALL); g_nFailArrays = 1; s.makeUpper(nullptr); },
         u"\u00df\u00df\u00df\u00df\u00df\u00df\u00df"},
        // A text with room is mapped in its own buffer: nothing is
        // allocated, so nothing fails, and the final sigmas are found.
        {"lower in place",
         [](ZvUString& s) {
             g_nFailArrays = 0;
             s.assign(u"\u039f\u0394\u039f\u03a3 \u039f\u0394\u039f\u03a3 \u039f\u0394\u039f\u03a3", ALL);
             g_nFailArrays = 1;
             s.makeLower(nullptr);
         },
         u"\u03bf\u03b4\u03bf\u03c2 \u03bf\u03b4\u03bf\u03c2 \u03bf\u03b4\u03bf\u03c2"},
        // Growing past its buffer ("\u0130" -> "i\u0307") beside a sigma.
        {"lower in context, growing",
         [](ZvUString& s) {
             g_nFailArrays = 0;
             s.assign((u"\u039f\u0394\u039f\u03a3 " + std::u16string(60, u'\u0130')).c_str(), ALL);
             g_nFailArrays = 1;
             s.makeLower(nullptr);
         },
         u"\u039f\u0394\u039f\u03a3 " + std::u16string(60, u'\u0130')},
        // Too many units beyond ASCII to measure first: mapped aside.
        {"upper aside",
         [](ZvUString& s) {
             g_nFailArrays = 0;
             s.assign(std::u16string(100, u'\u00e9').c_str(), ALL);
             g_nFailArrays = 1;
             s.makeUpper(nullptr);
         },
         std::u16string(100, u'\u00e9')},
    };
    for (const Step& step : steps) {
        ZvUString s(u"kept");
        g_nFailArrays = 1;
        step.op(s);
        g_nFailArrays = 0;
        EXPECT_EQ(text(s), step.want) << step.what;
    }
    EXPECT_EQ(asserts.count("zvustring"), 7u);
}

} // namespace

// ICU is the peer where the build has it; there is none for the Windows
// targets.
#if !defined(_WIN32)
#include <unicode/ustring.h>

namespace {

// The fast paths (ASCII blocks, tables) agree with ICU's mapping of the
// whole text, for every unit of the first scripts and in several contexts.
TEST(ZvUString, CaseMappingAgreesWithIcu)
{
    // The empty locale name selects ICU's root rules, the counterpart of a null locale in
    // makeUpper and makeLower. The inputs stay below 50 units, so 64 leaves room for growth; an
    // ICU error would give an empty text and so a mismatch.
    auto icu = [](const std::u16string& s, bool upper) {
        IUChar out[64];
        UErrorCode error = U_ZERO_ERROR;
        int32_t n = upper ? u_strToUpper(out, 64, s.data(), int32_t(s.size()), "", &error)
                          : u_strToLower(out, 64, s.data(), int32_t(s.size()), "", &error);
        return std::u16string(out, U_SUCCESS(error) ? n : 0);
    };
    // Every length around the vector blocks, growing ("ß") or not, with the
    // odd unit at the start or at the end.
    for (unsigned length = 0; length < 50; ++length) {
        // The odd units differ in kind: plain ASCII, one that grows to two, an accented letter of
        // the same length, and one without case. The small and capital k around them give both
        // directions something to change.
        for (const IUChar odd : {u'x', u'\u00df', u'\u00e9', u'\u4e00'}) {
            std::u16string front(length, u'k'), back(length, u'K');
            // At length 0 there is no unit to replace, and length - 1 would wrap around.
            if (length) {
                front[0] = odd;
                back[length - 1] = odd;
            }
            for (const std::u16string& in : {front, back}) {
                ZvUString u(in.c_str(), unsigned(in.size())), l(in.c_str(), unsigned(in.size()));
                u.makeUpper(nullptr);
                l.makeLower(nullptr);
                ASSERT_EQ(text(u), icu(in, true)) << length;
                ASSERT_EQ(text(l), icu(in, false)) << length;
            }
        }
    }
    // Starts at 1 because a zero unit would end the engine string early. The range stops well
    // before the surrogates, so each unit is a whole character.
    for (unsigned c = 1; c < 0x3000; ++c) {
        // The second context ends in a capital sigma, whose small form depends on what follows:
        // before a space it is final, before a letter it is not. So the unit under test also
        // affects the mapping of its neighbour.
        for (const std::u16string& context : {std::u16string(u"xYz"), std::u16string(u"\u039f\u03a3")}) {
            std::u16string in = context + IUChar(c) + u"q" + context + u"0123456789";
            ZvUString u(in.c_str(), unsigned(in.size())), l(in.c_str(), unsigned(in.size()));
            u.makeUpper(nullptr);
            l.makeLower(nullptr);
            ASSERT_EQ(text(u), icu(in, true)) << std::hex << c;
            ASSERT_EQ(text(l), icu(in, false)) << std::hex << c;
        }
    }
}

} // namespace
#endif

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "ded18a/zvustrfuncs.h"

namespace {

// The zero-terminated scans read in blocks; a text that ends just before an
// inaccessible page must still be read safely at every offset and length.
TEST(ZvUStrFuncs, ScansStopAtTheTextsPageEnd)
{
#if defined(_WIN32)
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    char* area = static_cast<char*>(VirtualAlloc(nullptr, 3 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(area, nullptr);
    DWORD previous = 0;
    ASSERT_TRUE(VirtualProtect(area + page, page, PAGE_NOACCESS, &previous)); // texts end right before this page
#else
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    char* area = static_cast<char*>(mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    ASSERT_EQ(mprotect(area + page, page, PROT_NONE), 0); // texts end right before this page
#endif
    IUChar* end = reinterpret_cast<IUChar*>(area + page);
    IUChar* other = reinterpret_cast<IUChar*>(area + 3 * page) - 200; // a second, ordinary text
    for (unsigned len = 0; len < 100; ++len) {
        IUChar* t = end - (len + 1);
        for (unsigned i = 0; i < len; ++i)
            t[i] = other[i] = IUChar(u'a' + i % 26);
        t[len] = other[len] = 0;
        EXPECT_EQ(zvUStrlen(t), len);
        EXPECT_EQ(zvUStrnlen(t, len + 40), len);
        EXPECT_EQ(zvUStrcmp(t, other), 0);
        EXPECT_EQ(zvUStrcmp(other, t), 0);
        EXPECT_EQ(zvUStrncmp(t, other, len + 50), 0);
        ZvUString s(u"x");
        s.append(t, len <= 16 ? len + 1 : (unsigned)-1);
        EXPECT_EQ(s.getLength(), len + 1);
    }
#if defined(_WIN32)
    VirtualFree(area, 0, MEM_RELEASE);
#else
    munmap(area, 3 * page);
#endif
}

} // namespace
