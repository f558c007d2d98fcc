// The compiled-in Unicode data against the build machine's ICU: every code
// point's properties, folding and case mappings, and texts in each language
// with case rules of its own, through zvuchar.h and through the engine
// string's makeUpper / makeLower.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <zededoze/zvustring.h>

#include "ded18a/zvlocale.h"
#include "ded18a/zvuchar.h"
#include "ded18a/zvustrfuncs.h"

namespace {

const char* const kLanguages[] = {"", "en", "tr", "az", "lt", "el", "hy", "nl"};

std::u16string icuMap(const std::u16string& s, bool upper, const char* language)
{
    std::u16string out(s.size() * 4 + 16, u'\0');
    UErrorCode error = U_ZERO_ERROR;
    int32_t n = upper ? u_strToUpper(out.data(), int32_t(out.size()), s.data(), int32_t(s.size()), language, &error)
                      : u_strToLower(out.data(), int32_t(out.size()), s.data(), int32_t(s.size()), language, &error);
    EXPECT_TRUE(U_SUCCESS(error));
    out.resize(std::size_t(n));
    return out;
}

std::u16string ourMap(const std::u16string& s, bool upper, const char* language)
{
    // A capacity one short of the result first: the length must still be told.
    int32_t need = upper ? zvuchar::strToUpper(nullptr, 0, s.data(), int32_t(s.size()), language)
                         : zvuchar::strToLower(nullptr, 0, s.data(), int32_t(s.size()), language);
    std::u16string out(std::size_t(need) + 1, u'#');
    int32_t n = upper ? zvuchar::strToUpper(out.data(), need, s.data(), int32_t(s.size()), language)
                      : zvuchar::strToLower(out.data(), need, s.data(), int32_t(s.size()), language);
    EXPECT_EQ(n, need);
    EXPECT_EQ(out[std::size_t(need)], u'#') << "written past the capacity";
    out.resize(std::size_t(n));
    return out;
}

std::string hex(const std::u16string& s)
{
    std::string h;
    char buf[8];
    for (char16_t u : s) {
        std::snprintf(buf, sizeof buf, "%04X ", unsigned(u));
        h += buf;
    }
    return h;
}

std::u16string fromCodePoint(UChar32 c)
{
    std::u16string s;
    if (c < 0x10000) {
        s += char16_t(c);
    } else {
        s += char16_t(U16_LEAD(c));
        s += char16_t(U16_TRAIL(c));
    }
    return s;
}

TEST(ZvUChar, EveryCodePointHasIcuProperties)
{
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        ASSERT_EQ(zvuchar::foldCase(c), u_foldCase(c, U_FOLD_CASE_DEFAULT)) << std::hex << c;
        ASSERT_EQ(zvuchar::isUWhiteSpace(c), bool(u_isUWhiteSpace(c))) << std::hex << c;
        ASSERT_EQ(zvuchar::isdigit(c), bool(u_isdigit(c))) << std::hex << c;
        ASSERT_EQ(zvuchar::isdigit(c), u_charType(c) == U_DECIMAL_DIGIT_NUMBER) << std::hex << c;
        if (u_isdigit(c))
            ASSERT_EQ(zvuchar::charDigitValue(c), u_charDigitValue(c)) << std::hex << c;
        else
            ASSERT_EQ(zvuchar::charDigitValue(c), -1) << std::hex << c;
        ASSERT_EQ(zvuchar::isalnum(c), bool(u_isalnum(c))) << std::hex << c;
    }
    EXPECT_EQ(zvuchar::foldCase(0x110000), 0x110000);
    EXPECT_FALSE(zvuchar::isalnum(-1));
}

TEST(ZvUChar, EngineClassifiersAgreeWithIcuOnEveryUnit)
{
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        IUChar c = IUChar(u);
        ASSERT_EQ(zvUIsSpace(c), (u == ' ' || (u >= 9 && u <= 13) || u_isUWhiteSpace(UChar32(u))) ? 1 : 0) << std::hex << u;
        ASSERT_EQ(zvUIsAnyDigit(c), u_isdigit(UChar32(u)) ? 1 : 0) << std::hex << u;
        ASSERT_EQ(zvUIsAlnum(c), u_isalnum(UChar32(u)) ? 1 : 0) << std::hex << u;
    }
}

TEST(ZvUChar, FoldedComparisonAgreesWithIcuOnEveryCodePoint)
{
    // Each code point against its simple upper, lower and title forms.
    for (UChar32 c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::u16string a = fromCodePoint(c);
        for (UChar32 other : {u_toupper(c), u_tolower(c), u_totitle(c)}) {
            std::u16string b = fromCodePoint(other);
            int ours = zvUStricmp(a.c_str(), b.c_str());
            // Equal exactly when ICU's simple foldings are (surrogate pairs read whole).
            bool icuEqual = u_foldCase(c, U_FOLD_CASE_DEFAULT) == u_foldCase(other, U_FOLD_CASE_DEFAULT);
            ASSERT_EQ(ours == 0, icuEqual) << std::hex << c << " " << other;
        }
    }
}

TEST(ZvUChar, EveryCodePointMapsAsIcuInEveryLanguage)
{
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
            std::u16string s = fromCodePoint(c);
            ASSERT_EQ(ourMap(s, true, language), icuMap(s, true, language)) << std::hex << c;
            ASSERT_EQ(ourMap(s, false, language), icuMap(s, false, language)) << std::hex << c;
        }
    }
}

// Letters, marks and separators the context rules look at: Greek vowels with
// and without accents, breathings and iota subscript, the combining marks
// above and below, I and J with their dots, sigma, case-ignorable and
// uncased characters.
const char16_t kAlphabet[] = u"\u0391\u0386\u03b1\u03ac\u0397\u0389\u03b7\u03ae\u0399\u03b9\u03af\u03ca\u0390"
                             u"\u03a5\u03c5\u03cd\u03cb\u03a9\u03c9\u03ce\u03a3\u03c3\u03c2\u1f00\u1f80\u1fb3\u1fc6"
                             u"\u0300\u0301\u0308\u0313\u0342\u0345\u0344\u0307\u0323\u0328\u0303"
                             u"Iij\u0130\u0131J\u012e\u00cc\u00cd\u0128\u0587a'.\u00ad\u200d 1";

TEST(ZvUChar, ShortTextsOfTheContextAlphabetMapAsIcu)
{
    const std::u16string alphabet(kAlphabet);
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        for (char16_t a : alphabet)
            for (char16_t b : alphabet)
                for (char16_t c : alphabet) {
                    const std::u16string s{a, b, c};
                    ASSERT_EQ(ourMap(s, true, language), icuMap(s, true, language)) << hex(s);
                    ASSERT_EQ(ourMap(s, false, language), icuMap(s, false, language)) << hex(s);
                }
    }
}

TEST(ZvUChar, GreekLetterPairsUpperCaseAsIcu)
{
    // Every Greek letter before every other and before each Greek
    // diacritic, alone and after a cased letter: the accent, dialytika,
    // iota-subscript and lone-eta rules in every combination of the data.
    std::vector<char16_t> letters;
    for (char16_t c = 0x370; c < 0x400; ++c)
        letters.push_back(c);
    for (char16_t c = 0x1F00; c < 0x2000; ++c)
        letters.push_back(c);
    letters.push_back(0x2126);
    const char16_t marks[] = {0x300, 0x301, 0x302, 0x303, 0x304, 0x306, 0x308, 0x311, 0x313,
                              0x314, 0x342, 0x343, 0x344, 0x345, 0x307, 0x323};
    std::vector<std::u16string> texts;
    for (char16_t a : letters) {
        for (char16_t b : letters)
            texts.push_back({a, b});
        for (char16_t m : marks) {
            texts.push_back({a, m});
            texts.push_back({u'\u03bc', a, m, m});
            texts.push_back({a, m, u' ', u'\u03b1'});
        }
    }
    for (const std::u16string& t : texts)
        ASSERT_EQ(ourMap(t, true, "el"), icuMap(t, true, "el")) << hex(t);
}

TEST(ZvUChar, DottedLettersBeforeEveryCombiningMarkMapAsIcu)
{
    // The Turkish and Lithuanian rules look past marks by their combining
    // class: every letter they treat before every mark of the BMP, alone
    // and before a combining dot above.
    const char16_t letters[] = {u'I', u'J', u'i', u'j', 0x12E, 0x12F, 0x130, 0x131, 0xCC, 0xCD, 0x128};
    std::vector<std::u16string> texts;
    for (UChar32 m = 0x300; m < 0x10000; ++m) {
        if (u_getCombiningClass(m) == 0 || (m >= 0xD800 && m <= 0xDFFF))
            continue;
        for (char16_t l : letters) {
            texts.push_back({l, char16_t(m)});
            texts.push_back({l, char16_t(m), 0x307});
        }
    }
    ASSERT_GT(texts.size(), 10000u);
    for (const char* language : {"tr", "az", "lt", ""}) {
        SCOPED_TRACE(language);
        for (const std::u16string& t : texts) {
            ASSERT_EQ(ourMap(t, true, language), icuMap(t, true, language)) << hex(t);
            ASSERT_EQ(ourMap(t, false, language), icuMap(t, false, language)) << hex(t);
        }
    }
}

// Real texts per language, through the engine string as kit code calls it.
struct CorpusText {
    const char* locale;
    const char16_t* text;
};

const CorpusText kCorpus[] = {
    // Greek: tonos and dialytika, the disjunctive eta, final sigma, polytonic
    // text with breathings and iota subscripts, combining accents.
    {"el_GR", u"\u0386\u03c1\u03b9\u03c3\u03c4\u03bf\u03c4\u03ad\u03bb\u03b7\u03c2, \u03ae \u03bf "
              u"\u03a0\u03bb\u03ac\u03c4\u03c9\u03bd; \u03ad\u03c4\u03c3\u03b9 \u03ae \u03ad\u03c4\u03c3\u03b9. "
              u"\u03c0\u03c1\u03c9\u03ca\u03bd\u03cc\u03c2 \u03ac\u03ca\u03bb\u03bf\u03c2 \u03bd\u03b5\u03c1\u03ac\u03b9\u03b4\u03b1 "
              u"\u1f08\u03c1\u03b9\u03c3\u03c4\u03bf\u03c4\u03ad\u03bb\u03b7\u03c2 \u1f10\u03bd \u1f00\u03c1\u03c7\u1fc7 "
              u"\u1f26\u03bd \u1f41 \u03bb\u03cc\u03b3\u03bf\u03c2 \u03c4\u1fc7 \u1f00\u03b3\u03bf\u03c1\u1fb7 "
              u"\u03b1\u0301\u03b9\u0308 \u03b7\u0301 \u0397\u0301 \u03c5\u0308\u0301 \u039f\u0394\u039f\u03a3 \u03bf\u03b4\u03cc\u03c2"},
    {"el_GR", u"\u0391\u03a1\u0399\u03a3\u03a4\u039f\u03a4\u0395\u039b\u0397\u03a3 \u039f\u0394\u039f\u03a3, "
              u"\u03a3\u039f\u03a6\u0399\u0391\u03a3 \u03a3 \u0391\u03a3' \u0391\u03a3\u200d\u0391 \u2126\u03bc"},
    // Turkish and Azeri: dotted and dotless i, I with a combining dot.
    {"tr_TR", u"\u0130stanbul \u0131s\u0131rgan Diyarbak\u0131r I\u0307\u0307 I\u0323\u0307 \u0130I\u0131i"},
    {"az_AZ", u"Az\u0259rbaycan \u0130LK \u0131\u015f\u0131q I\u0307 i\u0307"},
    // Lithuanian: I and J keep their dot under more accents.
    {"lt_LT", u"\u0130 I\u0300 J\u0301 \u012e\u0303 \u00cc\u00cd\u0128 i\u0307\u0300 j\u0307 \u012f\u0307\u0301 "
              u"i\u0328\u0307 I\u0328\u0300 \u0161vie\u010dia"},
    // Armenian: the ech-yiwn ligature.
    {"hy_AM", u"\u0565\u0582 \u0587 \u0535\u0582 \u0535\u0580\u0587\u0561\u0576"},
    // Root rules, the same texts elsewhere.
    {"en_US", u"\u0130 I\u0307 \u03a3\u03a3 \u039f\u0394\u039f\u03a3 stra\u00dfe \ufb03 \u0587 \u1f80 \U00010400\U0001e922"},
    {"de_DE", u"Gr\u00fc\u00dfe \u1e9e \u00df \u0149 \u01f0 \u1e96"},
};

TEST(ZvUChar, CorpusMapsAsIcuThroughTheEngineString)
{
    for (const CorpusText& c : kCorpus) {
        ZvLocale* made = nullptr;
        ASSERT_EQ(ZvLocale::create(c.locale, made), 0) << c.locale;
        std::unique_ptr<ZvLocale> locale(made);
        const std::u16string text(c.text);
        // Each word alone, and the whole text.
        std::vector<std::u16string> pieces{text};
        for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
            end = text.find(u' ', start);
            if (end == std::u16string::npos)
                end = text.size();
            pieces.push_back(text.substr(start, end - start));
        }
        for (const std::u16string& piece : pieces) {
            SCOPED_TRACE(std::string(c.locale) + ": " + hex(piece));
            ZvUString upper(piece.data(), unsigned(piece.size()));
            ZvUString lower(piece.data(), unsigned(piece.size()));
            upper.makeUpper(locale.get());
            lower.makeLower(locale.get());
            EXPECT_EQ(std::u16string(upper.getBuffer(), upper.getLength()), icuMap(piece, true, locale->getLanguage()));
            EXPECT_EQ(std::u16string(lower.getBuffer(), lower.getLength()), icuMap(piece, false, locale->getLanguage()));
        }
    }
}

// The BMP table's mapping of u (empty when it is mapped in context).
std::u16string bmpTableMapping(bool upper, char16_t u)
{
    const std::uint32_t e = zvuchar::bmpCaseEntry(upper, u);
    const unsigned length = zvuchar::bmpCaseLength(e);
    if (length == 1)
        return std::u16string(1, char16_t(u + e));
    return std::u16string(zvCaseStrings + (e & 0xFFFF), length);
}

// The per-code-point tries' mapping of c.
std::u16string trieMapping(bool upper, UChar32 c)
{
    const std::uint32_t e = (upper ? zvUpperTrie : zvLowerTrie).get(std::uint32_t(c));
    if (e & ZV_CASE_STRING)
        return std::u16string(zvCaseStrings + (e & 0xFFFF), (e >> 16) & 0xF);
    return fromCodePoint(zvuchar::applyDelta(c, e));
}

TEST(ZvUChar, BmpTableAgreesWithTheTriesOnEveryUnit)
{
    for (UChar32 c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) {
            EXPECT_EQ(bmpTableMapping(true, char16_t(c)), u"") << std::hex << c;
            EXPECT_EQ(bmpTableMapping(false, char16_t(c)), u"") << std::hex << c;
            continue;
        }
        ASSERT_EQ(bmpTableMapping(true, char16_t(c)), trieMapping(true, c)) << std::hex << c;
        if (c == 0x3A3)
            EXPECT_EQ(bmpTableMapping(false, char16_t(c)), u"") << "capital sigma is mapped in context";
        else
            ASSERT_EQ(bmpTableMapping(false, char16_t(c)), trieMapping(false, c)) << std::hex << c;
    }
}

// The one-stage lower-case table: each unit's one-unit mapping, the marker
// wherever the two-stage table has another length, and its run of units
// that map to themselves.
TEST(ZvUChar, OneStageLowerTableAgreesWithTheTwoStageTable)
{
    for (unsigned u = 0; u < 0x10000; ++u) {
        const std::uint32_t e = zvuchar::bmpCaseEntry(false, char16_t(u));
        if (zvuchar::bmpCaseLength(e) == 1)
            ASSERT_EQ(char16_t(u + zvBmpLowerDelta[u]), char16_t(u + e)) << std::hex << u;
        else
            ASSERT_EQ(zvBmpLowerDelta[u], ZV_BMP_NOT_ONE_UNIT) << std::hex << u;
    }
    EXPECT_EQ(zvBmpLowerDelta[0x10000], 0) << "read as the high half of the last entry";
    ASSERT_LE(zvBmpLowerSame[0], 0x4E00);
    ASSERT_GE(zvBmpLowerSame[1], 0x9FFF);
    for (unsigned u = zvBmpLowerSame[0]; u <= zvBmpLowerSame[1]; ++u)
        ASSERT_EQ(zvBmpLowerDelta[u], 0) << std::hex << u;
}

// The engine string's vector and table path against the per-code-point
// mapping of zvuchar.h and ICU: every BMP unit but NUL (lone surrogates included)
// in each language, between cased ASCII letters that put it at every
// position of an eight-unit block; then texts that grow past the first
// buffer.
TEST(ZvUChar, EngineStringFastPathAgreesOnEveryBmpUnitInEveryLanguage)
{
    const char* const kLocales[] = {"en_US", "tr_TR", "az_AZ", "lt_LT", "el_GR", "hy_AM", "nl_NL", "ja_JP"};
    const std::u16string pad = u"aBcDeFgHiJkLmNoPqRsTuVwXyZ";
    for (const char* name : kLocales) {
        ZvLocale* made = nullptr;
        ASSERT_EQ(ZvLocale::create(name, made), 0) << name;
        std::unique_ptr<ZvLocale> locale(made);
        const char* language = locale->getLanguage();
        SCOPED_TRACE(name);
        std::vector<std::u16string> texts;
        for (unsigned u = 1; u <= 0xFFFF; ++u) { // the string's copy stops at a NUL
            const std::size_t before = u % 17;
            texts.push_back(pad.substr(0, before) + char16_t(u) + pad.substr(before, 17 - before));
        }
        texts.push_back(std::u16string(1000, u'\u00df'));         // twice as long
        texts.push_back(std::u16string(999, u'\u0390') + u"\u03a3"); // three times, and a sigma
        for (const std::u16string& text : texts) {
            for (bool upper : {true, false}) {
                ZvUString s(text.data(), unsigned(text.size()));
                if (upper)
                    s.makeUpper(locale.get());
                else
                    s.makeLower(locale.get());
                const std::u16string fast(s.getBuffer(), s.getLength());
                const std::u16string perCodePoint = ourMap(text, upper, language);
                ASSERT_EQ(fast, perCodePoint) << (upper ? "upper " : "lower ") << hex(text);
                ASSERT_EQ(fast, icuMap(text, upper, language)) << (upper ? "upper " : "lower ") << hex(text);
            }
        }
    }
}

// The first difference of two mappings, with the units around it.
std::string firstDifference(const std::u16string& a, const std::u16string& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    const std::size_t from = at < 8 ? 0 : at - 8;
    return "at " + std::to_string(at) + " of " + std::to_string(a.size()) + "/" + std::to_string(b.size()) + ": " +
           hex(a.substr(from, 24)) + "| " + hex(b.substr(from, 24));
}

// Every BMP unit in blocks dense with units beyond ASCII (mapped aside, the
// blocks all by table): in order, and shuffled within windows of 64 to 320
// units (a block's units one to five 64-unit rows apart) and over the whole
// BMP; each text shifted against the vector blocks by a few ASCII letters.
TEST(ZvUChar, DenseBlocksOfEveryBmpUnitLowerCaseAsIcu)
{
    const unsigned kWindows[] = {1, 64, 128, 256, 320, 0xFFFF};
    for (const char* name : {"en_US", "tr_TR", "lt_LT"}) {
        ZvLocale* made = nullptr;
        ASSERT_EQ(ZvLocale::create(name, made), 0) << name;
        std::unique_ptr<ZvLocale> locale(made);
        for (unsigned window : kWindows) {
            std::u16string units;
            for (unsigned start = 1; start <= 0xFFFF; start += window) {
                const unsigned size = start + window <= 0x10000 ? window : 0x10000 - start;
                for (unsigned k = 0; k < size; ++k)
                    units += char16_t(start + (k * 37u) % size); // 37 is prime to every window
            }
            ASSERT_EQ(units.size(), 0xFFFFu);
            for (const char16_t* shift : {u"", u"A", u"Hello, ", u"ABCDEFGHIJKLMNO"}) {
                const std::u16string text = shift + units;
                ZvUString s(text.data(), unsigned(text.size()));
                s.makeLower(locale.get());
                const std::u16string ours(s.getBuffer(), s.getLength());
                const std::u16string icu = icuMap(text, false, locale->getLanguage());
                ASSERT_TRUE(ours == icu) << name << ", window " << window << ", shift "
                                         << std::u16string(shift).size() << ", " << firstDifference(ours, icu);
            }
        }
    }
}

// A capital sigma after every unit (and after a few supplementary letters),
// alone and with a case-ignorable mark between: the engine string reads the
// text before it from its mapping so far, whether the text is mapped in its
// own buffer (few units beyond ASCII) or aside (many).
TEST(ZvUChar, SigmaAfterEveryUnitLowerCasesAsIcuInPlaceAndAside)
{
    const std::u16string prefixes[] = {u"", std::u16string(80, u'\u00c9') + u" "};
    std::vector<std::u16string> befores;
    for (unsigned u = 1; u <= 0xFFFF; ++u)
        befores.push_back(std::u16string(1, char16_t(u)));
    for (const char16_t* pair : {u"\U00010400", u"\U00010428", u"\U0001D400", u"\U0001F600", u"\U0001E900"})
        befores.push_back(pair);
    for (const std::u16string& prefix : prefixes) {
        for (const std::u16string& before : befores) {
            for (const char16_t* after : {u"\u03a3 x", u"\u0301\u03a3", u"'\u03a3\u039f"}) {
                const std::u16string text = prefix + before + after;
                ZvUString s(text.data(), unsigned(text.size()));
                s.makeLower(nullptr);
                ASSERT_EQ(std::u16string(s.getBuffer(), s.getLength()), icuMap(text, false, ""))
                    << (prefix.empty() ? "in place " : "aside ") << hex(text);
            }
        }
    }
}

// Turkish and Azeri letters with their context at every position of the
// vector blocks, among ASCII (the blocks taken one letter at a time) and
// among other Turkish letters (taken all through the table).
TEST(ZvUChar, TurkishLettersInEveryBlockPositionMapAsIcu)
{
    const char16_t* const kPieces[] = {u"I\u0307", u"I\u0301\u0307", u"I\u0327\u0307", u"\u0130", u"i", u"\u0131",
                                       u"I", u"\u0307", u"I\u03a3", u"\u0130\u03a3 ", u"iI", u"Ii\u0307"};
    const std::u16string pads[] = {u"Kara deniz KIYISI, Istanbul ", u"\u011e\u00dc\u015e\u00d6\u00c7\u011f\u00fc\u015f\u00f6\u00e7"};
    for (const char* name : {"tr_TR", "az_AZ"}) {
        ZvLocale* made = nullptr;
        ASSERT_EQ(ZvLocale::create(name, made), 0) << name;
        std::unique_ptr<ZvLocale> locale(made);
        for (const std::u16string& pad : pads) {
            for (const char16_t* piece : kPieces) {
                for (std::size_t at = 0; at < 40; ++at) {
                    std::u16string text;
                    while (text.size() < at)
                        text += pad;
                    text.resize(at);
                    text += piece;
                    text += pad;
                    for (bool upper : {true, false}) {
                        ZvUString s(text.data(), unsigned(text.size()));
                        if (upper)
                            s.makeUpper(locale.get());
                        else
                            s.makeLower(locale.get());
                        ASSERT_EQ(std::u16string(s.getBuffer(), s.getLength()),
                                  icuMap(text, upper, locale->getLanguage()))
                            << name << (upper ? " upper " : " lower ") << hex(text);
                    }
                }
            }
        }
    }
}

TEST(ZvUChar, GreekUpperCaseDropsAccentsKeepsDialytikaAndTheDisjunctiveEta)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"\u0391\u03c1\u03b9\u03c3\u03c4\u03bf\u03c4\u03ad\u03bb\u03b7\u03c2", u"\u0391\u03a1\u0399\u03a3\u03a4\u039f\u03a4\u0395\u039b\u0397\u03a3"},
        {u"\u03ae", u"\u0397\u0301"},         // "or" alone keeps its tonos
        {u"\u03bc\u03ae", u"\u039c\u0397"},   // inside a word it does not
        {u"\u03ac\u03ca\u03bb\u03bf\u03c2", u"\u0391\u03aa\u039b\u039f\u03a3"},
        {u"\u03ac\u03b9", u"\u0391\u03aa"},   // accent before iota: dialytika shows no diphthong
        {u"\u1fb3", u"\u0391\u0399"},         // iota subscript as a capital iota
    };
    for (const Case& c : cases) {
        std::u16string in(c.in);
        EXPECT_EQ(ourMap(in, true, "el"), std::u16string(c.out)) << hex(in);
    }
}

TEST(ZvUChar, LanguageAndCountryListsAreIcus)
{
    std::size_t n = 0;
    for (const char* const* l = uloc_getISOLanguages(); *l; ++l, ++n)
        ASSERT_STREQ(zvIsoLanguages[n], *l);
    EXPECT_EQ(zvIsoLanguages[n], nullptr);
    n = 0;
    for (const char* const* l = uloc_getISOCountries(); *l; ++l, ++n)
        ASSERT_STREQ(zvIsoCountries[n], *l);
    EXPECT_EQ(zvIsoCountries[n], nullptr);
}

} // namespace
