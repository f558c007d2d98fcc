// Code-page conversion beside ICU's converters, glibc iconv and memcpy, on
// the same 64 KiB texts and on 16-character calls.
#include <benchmark/benchmark.h>

#include <iconv.h>
#include <unicode/ucnv.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ded18a/zvconv.h"
#include "ded18a/zvlocale.h"

namespace {

// Times a code-page converter beside its rivals, in both directions between UTF-16 and the page's
// bytes. main builds the cases, each holding a text and the same text encoded by encode, and
// registerCase turns one case and one direction into a benchmark per converter. The registered
// lambdas hold only a pointer to their case, so the vector behind cases() must neither move nor
// drop its elements until the runs are over. Buffers and converters are set up before each timed
// loop.
const std::size_t kTextBytes = 64 * 1024;

// ASCII prose with one character of the page beyond ASCII (an accented
// letter, a kanji) in about every hundred.
std::u16string asciiHeavy(std::size_t units, char16_t special)
{
    const std::u16string words[] = {u"the ", u"quick ", u"brown ", u"fox ", u"jumps ", u"over ",
                                    u"lazy ", u"dogs; ", u"Sales ", u"report ", u"2026, ", u"totals\n",
                                    u"invoice ", u"number ", u"customer "};
    std::u16string text;
    for (std::size_t i = 0; text.size() < units; ++i) {
        // The index scatters over the 15 words: 0, 7, 14, 7 and so on. For 16 units the words "the
        // ", "dogs; " and "customer " are enough and are cut to "the dogs; custom".
        text += words[(i * 7 + i / 3) % (sizeof words / sizeof words[0])];
        if (i % 16 == 15)
            text += special;
    }
    text.resize(units);
    return text;
}

// Japanese prose: kanji and kana with a little ASCII punctuation.
std::u16string japanese(std::size_t units)
{
    const std::u16string phrase = u"\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3092\u5909\u63db\u3059\u308b\u3002"
                                  u"\u6771\u4eac\u90fd\u3067\u306f\u96e8\u304c\u964d\u3063\u3066\u3044\u307e\u3059\u3001"
                                  u"\u30c6\u30b9\u30c8 (2026) ";
    std::u16string text;
    while (text.size() < units)
        text += phrase;
    // A cut at any unit leaves valid UTF-16, since each character of the phrase is a single unit.
    text.resize(units);
    return text;
}

struct Case {
    unsigned int cp;
    const char* icuName;
    const char* iconvName;
    const char* textName;
    std::u16string text;  // UTF-16 form
    std::string bytes;    // the page's form, from our converter
};

std::unique_ptr<ZvLocale> localeFor(unsigned int cp)
{
    return std::unique_ptr<ZvLocale>(ZvLocale::createForCodePage(cp, "en"));
}

std::string encode(const std::u16string& text, const ZvLocale& locale)
{
    // Eight bytes a unit is ample: a kanji in ISO-2022-JP may need a 3-byte escape sequence and 2
    // bytes. This form of zvU2M is given no length for either buffer, so the text must end in a
    // zero and the room must suffice beforehand.
    std::vector<char> out(text.size() * 8 + 8);
    unsigned int n = zvU2M(text.c_str(), out.data(), &locale);
    return std::string(out.data(), n);
}

// Trims the UTF-16 text until its encoding is at most `bytes` long.
Case makeCase(unsigned int cp, const char* icu, const char* iconvName, const char* textName,
              std::u16string text, std::size_t bytes)
{
    auto locale = localeFor(cp);
    std::string encoded = encode(text, *locale);
    while (encoded.size() > bytes) {
        // Cuts in proportion to the excess, then encodes again because the bytes per unit vary
        // along the text. 65536 units of Japanese take about 168,000 bytes in UTF-8, so the first
        // pass goes to about 25,500 units. The quotient is below the old size, so each pass
        // shrinks the text.
        text.resize(text.size() * bytes / encoded.size() - 1);
        encoded = encode(text, *locale);
    }
    return Case{cp, icu, iconvName, textName, text, encoded};
}

class IcuConverter {
public:
    explicit IcuConverter(const char* name)
    {
        // ICU functions return at once when handed a failure code, so it has to start as
        // U_ZERO_ERROR.
        UErrorCode code = U_ZERO_ERROR;
        m_p = ucnv_open(name, &code);
    }
    // Closes the converter opened above. A copy would close it a second time, so keep one object
    // per converter.
    ~IcuConverter() { ucnv_close(m_p); }
    UConverter* get() const { return m_p; }

private:
    UConverter* m_p;
};

void registerCase(const Case& c, bool toBytes, bool withIconv, bool withMemcpy)
{
    std::string base = "cp" + std::to_string(c.cp) + "_" + c.textName + (toBytes ? "_u2m" : "_m2u");
    const Case* pc = &c;
    // Made at registration and shared with the lambda, so it lives as long as the benchmark and
    // its creation is not timed.
    std::shared_ptr<ZvLocale> locale(localeFor(c.cp));
    // Counted in bytes one way and in UTF-16 units the other, where none of these pages gives more
    // than one unit per byte.
    std::size_t outSize = toBytes ? c.text.size() * 8 + 8 : c.bytes.size() + 8;

    benchmark::RegisterBenchmark((base + "/ours").c_str(), [pc, locale, toBytes, outSize](benchmark::State& st) {
        std::vector<char> bytes(outSize);
        std::vector<IUChar> units(outSize);
        // The counted (bounded) forms, as ICU is called with counts.
        const int textLength = static_cast<int>(pc->text.size());
        const int byteLength = static_cast<int>(pc->bytes.size());
        for (auto _ : st) {
            int consumed = 0, endState = 0;
            unsigned int n = toBytes ? zvU2M(pc->text.data(), textLength, consumed, bytes.data(),
                                             static_cast<int>(bytes.size()), 0, endState, ITRUE, locale.get())
                                     : zvM2U(pc->bytes.data(), byteLength, 0, endState, consumed, units.data(),
                                             static_cast<unsigned int>(units.size()), 1, locale.get());
            benchmark::DoNotOptimize(n);
            benchmark::ClobberMemory();
        }
        // The rate counts the page's bytes in both directions and for each converter, so the
        // figures compare directly.
        st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * pc->bytes.size()));
    });
    benchmark::RegisterBenchmark((base + "/icu").c_str(), [pc, toBytes, outSize](benchmark::State& st) {
        IcuConverter cnv(pc->icuName);
        std::vector<char> bytes(outSize);
        std::vector<UChar> units(outSize);
        for (auto _ : st) {
            // Reset each time, or one failure would turn the later calls into no-ops and make them
            // look fast.
            UErrorCode code = U_ZERO_ERROR;
            int n = toBytes ? ucnv_fromUChars(cnv.get(), bytes.data(), static_cast<int>(bytes.size()),
                                              pc->text.data(), static_cast<int>(pc->text.size()), &code)
                            : ucnv_toUChars(cnv.get(), units.data(), static_cast<int>(units.size()),
                                            pc->bytes.data(), static_cast<int>(pc->bytes.size()), &code);
            benchmark::DoNotOptimize(n);
            benchmark::ClobberMemory();
        }
        st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * pc->bytes.size()));
    });
    if (withIconv) {
        benchmark::RegisterBenchmark((base + "/iconv").c_str(), [pc, toBytes, outSize](benchmark::State& st) {
            // iconv_open takes the target first. UTF-16LE names the byte order, so no byte-order
            // mark is written.
            iconv_t cd = toBytes ? iconv_open(pc->iconvName, "UTF-16LE") : iconv_open("UTF-16LE", pc->iconvName);
            if (cd == reinterpret_cast<iconv_t>(-1)) {
                st.SkipWithError("iconv_open failed");
                return;
            }
            // When decoding, outSize counts units, while iconv counts bytes, two to a unit.
            std::vector<char> out(outSize * 2);
            for (auto _ : st) {
                // Clears any shift state left by the previous iteration.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // iconv moves both pointers and lowers both counts, so all four are set again for
                // each pass.
                char* in = toBytes ? reinterpret_cast<char*>(const_cast<char16_t*>(pc->text.data()))
                                   : const_cast<char*>(pc->bytes.data());
                std::size_t inLeft = toBytes ? pc->text.size() * 2 : pc->bytes.size();
                char* o = out.data();
                std::size_t outLeft = out.size();
                std::size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
                // For ISO-2022-JP this adds the closing escape sequence when the text stops within
                // kanji. UTF-16LE has no shift state to end.
                if (toBytes)
                    iconv(cd, nullptr, nullptr, &o, &outLeft); // back to the initial state
                benchmark::DoNotOptimize(r);
                benchmark::ClobberMemory();
            }
            iconv_close(cd);
            st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * pc->bytes.size()));
        });
    }
    if (withMemcpy) {
        benchmark::RegisterBenchmark((base + "/memcpy").c_str(), [pc](benchmark::State& st) {
            std::vector<char> out(pc->bytes.size());
            for (auto _ : st) {
                std::memcpy(out.data(), pc->bytes.data(), pc->bytes.size());
                benchmark::DoNotOptimize(out.data());
                benchmark::ClobberMemory();
            }
            st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * pc->bytes.size()));
        });
    }
}

std::vector<Case>& cases()
{
    static std::vector<Case> all;
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Case>& all = cases();
    // registerCase keeps pointers to the elements, and the short cases are added after the long
    // ones are registered. The 6 + 5 = 11 cases fit in 16, so no push_back moves them; raise the
    // number before adding cases beyond it.
    all.reserve(16);
    all.push_back(makeCase(1252, "windows-1252", "CP1252", "ascii", asciiHeavy(kTextBytes, u'\u00e9'), kTextBytes));
    all.push_back(makeCase(65001, "UTF-8", "UTF-8", "ascii", asciiHeavy(kTextBytes, u'\u00e9'), kTextBytes));
    all.push_back(makeCase(65001, "UTF-8", "UTF-8", "japanese", japanese(kTextBytes), kTextBytes));
    all.push_back(makeCase(932, "windows-932", "CP932", "japanese", japanese(kTextBytes), kTextBytes));
    all.push_back(makeCase(932, "windows-932", "CP932", "ascii", asciiHeavy(kTextBytes, u'\u65e5'), kTextBytes));
    all.push_back(makeCase(50220, "ISO-2022-JP", "ISO-2022-JP", "japanese", japanese(kTextBytes), kTextBytes));
    for (std::size_t i = 0; i < all.size(); ++i) {
        bool memcpyToo = all[i].cp == 1252;
        registerCase(all[i], true, all[i].cp == 50220, memcpyToo);
        registerCase(all[i], false, all[i].cp == 50220, memcpyToo);
    }
    // 16-character calls, where per-call overhead dominates.
    const struct {
        unsigned int cp;
        const char* icu;
        const char* iconvName;
        bool japaneseText;
    } shortCases[] = {{1252, "windows-1252", "CP1252", false}, {65001, "UTF-8", "UTF-8", true},
                      {932, "windows-932", "CP932", true},     {54936, "GB18030", "GB18030", false},
                      {50220, "ISO-2022-JP", "ISO-2022-JP", true}};
    // Marks where the short cases begin, so that the last loop does not register the long ones
    // again.
    std::size_t first = all.size();
    for (const auto& s : shortCases) {
        std::u16string text = s.japaneseText ? japanese(16) : asciiHeavy(16, u'\u00e9');
        auto locale = localeFor(s.cp);
        // Built without makeCase, since nothing is trimmed: 16 units of Japanese come to 48 bytes
        // in UTF-8.
        all.push_back(Case{s.cp, s.icu, s.iconvName, "short16", text, encode(text, *locale)});
    }
    for (std::size_t i = first; i < all.size(); ++i) {
        registerCase(all[i], true, false, false);
        registerCase(all[i], false, false, false);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
