// The compiled-in code-page data against the build machine's ICU: each
// page's tables field by field against the tables the builder makes from the
// ICU converter now, every byte sequence of every page decoded and every code
// point encoded against the converter itself, and the charset names as ICU
// matches them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <unicode/ucnv.h>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvcodepage_list.h"
#include "ded18a/zvcodepage_tables.h"
#include "zvcodepage_build.h"

namespace {

// The pages with tables (all but UTF-8), or those without shift states.
std::vector<unsigned int> tablePages(bool withShiftStates)
{
    std::vector<unsigned int> ids;
    for (const ZvPageEntry& e : kZvPages)
        if (e.kind != ZvCodePage::UTF8 && (withShiftStates || e.kind != ZvCodePage::ISO2022JP))
            ids.push_back(e.id);
    return ids;
}

// Returns a reference into kZvPages, so the fixture can keep its address. An unknown id yields the
// first entry, but the suites below draw their ids from this same table.
const ZvPageEntry& entryOf(unsigned int id)
{
    for (const ZvPageEntry& e : kZvPages)
        if (e.id == id)
            return e;
    return kZvPages[0];
}

// Owns one ICU converter for a scope. Callers must check cnv after construction, since a failed
// open leaves it null; ucnv_close accepts null, so the destructor needs no test.
struct Converter {
    explicit Converter(const char* name)
    {
        UErrorCode code = U_ZERO_ERROR;
        cnv = ucnv_open(name, &code);
        // ICU warnings, such as an ambiguous alias, do not count as failure, and the converter
        // stays usable.
        if (U_FAILURE(code))
            cnv = nullptr;
    }
    ~Converter() { ucnv_close(cnv); }
    UConverter* cnv;
};

// The sizes are compared first so that the loop cannot index past the compiled table. A failed
// ASSERT returns from this helper alone, so the calling test still goes on to its remaining fields
// and one run shows which of them differ.
template <typename T, typename V>
void expectSame(const char* field, const ZvTableSpan<T>& compiled, const V& built)
{
    ASSERT_EQ(compiled.size(), built.size()) << field;
    for (std::size_t i = 0; i < built.size(); ++i)
        ASSERT_EQ(compiled[i], built[i]) << field << " [" << i << "]";
}

// For fixed-size arrays, whose pointers carry no length: the caller supplies n and must have made
// sure that both pointers can be read that far.
template <typename T>
void expectSame(const char* field, const T* compiled, const T* built, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(compiled[i], built[i]) << field << " [" << i << "]";
}

// The parameter is a code-page id. SetUp resolves it to the list entry (kind and charset name),
// the raw compiled data and the page object that converts, so a test can compare the tables
// themselves or the results of using them.
class CompiledPage : public ::testing::TestWithParam<unsigned int> {
protected:
    void SetUp() override
    {
        entry = &entryOf(GetParam());
        data = zvCompiledCodePage(GetParam());
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use data
        // and page without checking them again.
        ASSERT_NE(data, nullptr);
        page = ZvCodePage::get(GetParam());
        ASSERT_NE(page, nullptr);
    }

    // Decodes bytes whole with the page (flushing).
    std::u16string ours(const unsigned char* bytes, std::size_t n) const
    {
        // Sixteen units are ample, as the one caller passes at most four bytes.
        IUChar out[16];
        std::size_t consumed = 0;
        int state = page->initialState();
        std::size_t m = page->toUnicode(reinterpret_cast<const char*>(bytes), n, consumed, out, 16, state, true);
        return std::u16string(out, m);
    }

    const ZvPageEntry* entry = nullptr;
    const ZvCodePageData* data = nullptr;
    const ZvCodePage* page = nullptr;
};

TEST_P(CompiledPage, TablesAreTheBuildersFromIcu)
{
    Converter c(entry->charset);
    ASSERT_NE(c.cnv, nullptr);
    // Building takes two steps, and the comparison is valid only after the second: the builder
    // fills the tables from the converter, then the finishing call completes them for this page
    // id. The last argument is true just for the charset spelled exactly GB18030.
    std::unique_ptr<ZvCodePageTables> built(
        zvBuildCodePageTables(entry->kind, c.cnv, std::strcmp(entry->charset, "GB18030") == 0));
    zvFinishCodePageTables(entry->id, *built);
    if (entry->kind == ZvCodePage::ISO2022JP) {
        // The pointer overload below reads 256 elements without a null check, so this must stop
        // the test first.
        ASSERT_NE(data->fromStage1, nullptr);
        expectSame("fromStage1", data->fromStage1, built->fromStage1, 256);
        expectSame("fromBlocks", data->fromBlocks, built->fromBlocks);
    } else {
        EXPECT_EQ(data->fromStage1, nullptr); // the coders read the flat forms
    }
    expectSame("sbcsFrom", data->sbcsFrom, built->sbcsFrom);
    expectSame("mbcsFrom", data->mbcsFrom, built->mbcsFrom);
    expectSame("dbcsFrom", data->dbcsFrom, built->dbcsFrom);
    expectSame("sbcsTo", data->sbcsTo, built->sbcsTo, 256);
    expectSame("toNodes", data->toNodes, built->toNodes);
    expectSame("gb4", data->gb4, built->gb4);
    expectSame("jisRoman", data->jisRoman, built->jisRoman, 128);
    expectSame("jis0208", data->jis0208, built->jis0208);
    // 65536 / 32 is 2048 elements, the number of 32-bit words that hold one bit for each 16-bit
    // value.
    expectSame("roundTrip", data->roundTrip, built->roundTrip, 65536 / 32);
    EXPECT_EQ(data->allSupplementary, built->allSupplementary);
    EXPECT_EQ(data->gb18030, built->gb18030);
    EXPECT_EQ(data->asciiIdentity, built->asciiIdentity);
    EXPECT_EQ(data->latin1High, built->latin1High);
    EXPECT_EQ(data->subLength, built->subLength);
    // The whole array is compared, not just subLength bytes, so the unused tail has to match as
    // well.
    EXPECT_EQ(std::memcmp(data->subBytes, built->subBytes, sizeof built->subBytes), 0);
}

// The code points of bytes as the converter decodes them whole, or empty when
// it reports them invalid, unassigned or incomplete (truncated then set).
std::u16string icuDecode(UConverter* cnv, const unsigned char* bytes, int n, bool* truncated = nullptr)
{
    UChar out[16];
    UErrorCode code = U_ZERO_ERROR;
    // Starts from the initial state, so a sequence that failed or was cut off before cannot affect
    // this one.
    ucnv_reset(cnv);
    int m = ucnv_toUChars(cnv, out, 16, reinterpret_cast<const char*>(bytes), n, &code);
    // Truncation is also a failure code, so the result is empty in that case too. A caller that
    // cares must look at truncated before it takes an empty result for invalid input.
    if (truncated != nullptr)
        *truncated = code == U_TRUNCATED_CHAR_FOUND;
    if (U_FAILURE(code))
        return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(out), std::size_t(m));
}

// Some IBM tables rotate the controls 0x1A, 0x1C and 0x7F; the pages map
// every byte below 0x80 to itself.
bool rotatedControl(UConverter* cnv, unsigned char b)
{
    // One probe tells for all three controls: a converter with the rotation decodes 0x1A as
    // U+001C, others do not. The probe resets the converter, so callers must already have saved
    // what they need from it.
    const unsigned char probe[] = {0x1A};
    return (b == 0x1A || b == 0x1C || b == 0x7F) && icuDecode(cnv, probe, 1) == u"\x1C";
}

// A separate suite so that it can be instantiated without the shift-state page, whose characters
// depend on a preceding escape; CompiledIsoJapanese covers those. Tests of CompiledPage are not
// repeated for it.
class CompiledTablePage : public CompiledPage {};

// Every sequence the converter reads as one character: each byte, and the
// bytes after every prefix the converter finds incomplete (up to the four
// bytes of GB18030).
TEST_P(CompiledTablePage, EveryByteSequenceDecodesAsIcu)
{
    Converter c(entry->charset);
    ASSERT_NE(c.cnv, nullptr);
    UErrorCode code = U_ZERO_ERROR;
    // With ICU's default callback an invalid sequence would decode to a substitute character and
    // look valid; stopping makes icuDecode return empty instead.
    ucnv_setToUCallBack(c.cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &code);
    unsigned long checked = 0;
    unsigned char b[4];
    // Checks b[0, n); recurses into longer sequences when ICU wants more.
    auto walk = [&](auto& self, int n) -> void {
        for (int v = 0; v < 256; ++v) {
            // Level n writes just b[n - 1], and deeper levels write after it, so the prefix chosen
            // by the outer levels stays intact while the recursion runs.
            b[n - 1] = static_cast<unsigned char>(v);
            bool truncated = false;
            std::u16string icu = icuDecode(c.cnv, b, n, &truncated);
            // On GB18030, 0x81 alone is truncated, so the walk tries 0x81 0x00 to 0x81 0xFF; 0x81
            // 0x30 is truncated again and leads to three and then four bytes. The n < 4 test keeps
            // the writes inside b.
            if (truncated && n < 4) {
                self(self, n + 1);
                continue;
            }
            if (icu.empty())
                continue; // invalid: U+FFFD by the engine's rules, tested with the coders
            ++checked;
            std::u16string mine = ours(b, std::size_t(n));
            if (n == 1 && rotatedControl(c.cnv, b[0]))
                ASSERT_EQ(mine, std::u16string(1, char16_t(b[0])));
            else
                ASSERT_EQ(mine, icu) << std::hex << int(b[0]) << " " << (n > 1 ? int(b[1]) : -1) << " "
                                     << (n > 2 ? int(b[2]) : -1) << " " << (n > 3 ? int(b[3]) : -1);
        }
    };
    walk(walk, 1);
    // Guards against a walk that skips everything: at least 128 sequences must have been compared,
    // as many as there are bytes below 0x80.
    EXPECT_GT(checked, 127u);
}

TEST_P(CompiledPage, EveryCodePointEncodesAsIcu)
{
    Converter c(entry->charset);
    ASSERT_NE(c.cnv, nullptr);
    UErrorCode code = U_ZERO_ERROR;
    // Makes an unmappable character an error here, so that it can be told from a real mapping and
    // checked against the page's own substitute, not ICU's.
    ucnv_setFromUCallBack(c.cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &code);
    const std::string sub(data->subBytes, data->subLength);
    for (UChar32 cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        UChar in[2];
        int32_t n = 0;
        // Writes one unit or a surrogate pair and advances n: U+1F600 becomes D83D DE00 with n =
        // 2. Lone surrogates were skipped above because they are not characters.
        U16_APPEND_UNSAFE(in, n, cp);
        char icu[16];
        code = U_ZERO_ERROR;
        ucnv_reset(c.cnv);
        int32_t m = ucnv_fromUChars(c.cnv, icu, sizeof icu, in, n, &code);
        char mine[16];
        std::size_t consumed = 0;
        int state = page->initialState();
        std::size_t k = page->fromUnicode(reinterpret_cast<const IUChar*>(in), std::size_t(n), consumed, mine,
                                          sizeof mine, state, true);
        // Holds for unmappable characters too: they are replaced, not left unread.
        ASSERT_EQ(consumed, std::size_t(n)) << std::hex << cp;
        const std::string got(mine, k);
        if (entry->kind == ZvCodePage::ISO2022JP) {
            // The set the engine shifts into may differ (JIS X 0201 Roman
            // or ASCII); what it writes must read back as ICU reads it.
            if (U_FAILURE(code) || m <= 0)
                continue;
            // Both byte strings go back through the same ICU converter, so different escapes
            // compare equal as long as they stand for the same text.
            UChar back[8];
            UErrorCode c2 = U_ZERO_ERROR;
            ucnv_reset(c.cnv);
            int32_t r = ucnv_toUChars(c.cnv, back, 8, got.data(), int32_t(got.size()), &c2);
            UChar expect[8];
            UErrorCode c3 = U_ZERO_ERROR;
            ucnv_reset(c.cnv);
            int32_t e = ucnv_toUChars(c.cnv, expect, 8, icu, m, &c3);
            ASSERT_EQ(std::u16string(reinterpret_cast<char16_t*>(back), std::size_t(r)),
                      std::u16string(reinterpret_cast<char16_t*>(expect), std::size_t(e)))
                << std::hex << cp;
            continue;
        }
        // ICU would give the rotated byte for these controls, so the expected value is the code
        // point itself.
        if (cp < 0x80 && rotatedControl(c.cnv, static_cast<unsigned char>(cp)))
            ASSERT_EQ(got, std::string(1, char(cp))) << std::hex << cp;
        else if (U_FAILURE(code) || m <= 0)
            ASSERT_EQ(got, sub) << std::hex << cp;
        else
            ASSERT_EQ(got, std::string(icu, std::size_t(m))) << std::hex << cp;
    }
}

TEST(CompiledIsoJapanese, EachSetsCharactersDecodeAsIcu)
{
    const ZvCodePage* page = ZvCodePage::get(50220);
    ASSERT_NE(page, nullptr);
    auto ours = [page](const unsigned char* bytes, std::size_t n) {
        IUChar out[16];
        std::size_t consumed = 0;
        int state = page->initialState();
        std::size_t m = page->toUnicode(reinterpret_cast<const char*>(bytes), n, consumed, out, 16, state, true);
        return std::u16string(out, m);
    };
    Converter c(page->charsetName());
    ASSERT_NE(c.cnv, nullptr);
    UErrorCode code = U_ZERO_ERROR;
    ucnv_setToUCallBack(c.cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &code);
    const char* const escapes[] = {"\x1b(B", "\x1b(J", "\x1b(I", "\x1b$B", "\x1b$@"};
    unsigned long checked = 0;
    for (const char* esc : escapes) {
        // Escapes with '$' select the two-byte sets. For the others the inner loop runs once and n
        // is 4, so the fifth byte of b is not passed on.
        const bool doubleByte = esc[1] == '$';
        for (int hi = 0x21; hi <= 0x7E; ++hi)
            for (int lo = 0x21; lo <= (doubleByte ? 0x7E : 0x21); ++lo) {
                unsigned char b[5] = {0x1B, static_cast<unsigned char>(esc[1]), static_cast<unsigned char>(esc[2]),
                                      static_cast<unsigned char>(hi), static_cast<unsigned char>(lo)};
                int n = doubleByte ? 5 : 4;
                std::u16string icu = icuDecode(c.cnv, b, n);
                if (icu.empty())
                    continue;
                ++checked;
                ASSERT_EQ(ours(b, std::size_t(n)), icu) << esc + 1 << std::hex << " " << hi << " " << lo;
            }
    }
    // The bound is 6188, and 94 is the number of codes from 0x21 to 0x7E. It fails if ICU rejected
    // so many sequences that the loop compared little.
    EXPECT_GT(checked, 2u * 94 + 6000); // ASCII, Roman and most of JIS X 0208
}

// gtest needs unique suffixes made of letters and digits; page 932 becomes cp932.
std::string pageName(const ::testing::TestParamInfo<unsigned int>& info)
{
    return "cp" + std::to_string(info.param);
}
INSTANTIATE_TEST_SUITE_P(Table, CompiledPage, ::testing::ValuesIn(tablePages(true)), pageName);
INSTANTIATE_TEST_SUITE_P(Table, CompiledTablePage, ::testing::ValuesIn(tablePages(false)), pageName);

// ICU's own match of a name against a charset and its aliases.
bool icuNamesMatch(const char* charset, const char* name)
{
    // A charset ICU does not know has no aliases, so the loop is skipped and the direct comparison
    // at the end decides.
    UErrorCode code = U_ZERO_ERROR;
    uint16_t count = ucnv_countAliases(charset, &code);
    for (uint16_t i = 0; U_SUCCESS(code) && i < count; ++i) {
        UErrorCode c2 = U_ZERO_ERROR;
        const char* alias = ucnv_getAlias(charset, i, &c2);
        if (U_SUCCESS(c2) && alias != nullptr && ucnv_compareNames(alias, name) == 0)
            return true;
    }
    return ucnv_compareNames(charset, name) == 0;
}

TEST(CompiledCharsetNames, EveryConverterNameMatchesAsIcuMatchesIt)
{
    // Every alias of every converter ICU has, as it stands and mangled the
    // ways callers write names (case, punctuation, leading zeros).
    std::vector<std::string> names = {"", "-", "0", "00", "utf8", "UTF-08", "cp932", "CP-0932", "iso_8859-01",
                                      "ISO8859_15", "windows-01252", "Shift_JIS", "sjis", "latin1", "l1", "x"};
    int32_t converters = ucnv_countAvailable();
    for (int32_t i = 0; i < converters; ++i) {
        const char* name = ucnv_getAvailableName(i);
        UErrorCode code = U_ZERO_ERROR;
        uint16_t count = ucnv_countAliases(name, &code);
        for (uint16_t k = 0; U_SUCCESS(code) && k < count; ++k) {
            UErrorCode c2 = U_ZERO_ERROR;
            const char* alias = ucnv_getAlias(name, k, &c2);
            if (U_FAILURE(c2) || alias == nullptr)
                continue;
            std::string a = alias, upper = alias, dashed = "-", zeroed;
            for (char& ch : upper)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            // For cp932 this gives dashed "-c_p_9_3_2_" and zeroed "cp090302". The zeros between
            // digits are significant to ICU, so zeroed is a match for names like utf8 (utf08) and
            // a near miss for longer numbers.
            for (char ch : a) {
                dashed += ch;
                dashed += '_';
                zeroed += (ch >= '1' && ch <= '9') ? std::string("0") + ch : std::string(1, ch);
            }
            // The lengthened and halved forms catch a comparison that accepts a mere prefix. No
            // form needs a known answer, since ICU supplies the expected result for each pair
            // below.
            names.insert(names.end(), {a, upper, dashed, zeroed, a + "x", a.substr(0, a.size() / 2)});
        }
    }
    for (const ZvPageEntry& e : kZvPages)
        for (const std::string& n : names)
            ASSERT_EQ(zvCharsetNamesMatch(e.charset, n.c_str()), icuNamesMatch(e.charset, n.c_str()))
                << e.charset << " / " << n;
}

} // namespace
