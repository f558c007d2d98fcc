// casemap_bench.cpp - the engine string's case mapping in the languages with
// rules of their own, in single scripts, and on 64 KiB texts of ASCII and of
// ASCII mixed with Latin-1, Latin Extended, Greek, Cyrillic and CJK, beside
// ICU's u_strToUpper / u_strToLower on the same text and language. Each
// result is checked against ICU's before it is timed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unicode/ustring.h>

#include <zededoze/zvustring.h>

#include "ded18a/zvlocale.h"

namespace {

// Turns each row of kTexts into two registered benchmarks, one that maps the text with ZvUString
// and one that maps it with ICU. registerText first runs both mappings once and compares them, and
// the verdict travels by value into the engine's lambda, which reports an error instead of a time
// when they differ. The lambdas keep a pointer to their row, so the table has to outlive the
// benchmark run. main therefore registers first and runs afterwards, with the rows at namespace
// scope.
const std::size_t kUnits = 4096;

// Appends whole copies of the phrase until the text is long enough, then cuts it to exactly the
// requested units: a phrase of 100 units is copied 41 times to 4100 and cut to 4096. The phrase
// must not be empty, or the loop would never end. The cut counts UTF-16 units, so a phrase with
// surrogate pairs could be split inside one; the phrases used here have none.
std::u16string repeat(const std::u16string& phrase, std::size_t units = kUnits)
{
    std::u16string text;
    while (text.size() < units)
        text += phrase;
    text.resize(units);
    return text;
}

const std::size_t kLongUnits = 32768; // 64 KiB

// ASCII prose with, in turn, a phrase of Latin-1, Latin Extended, Greek,
// Cyrillic and CJK; about a fifth of the units are beyond ASCII.
std::u16string mixedText()
{
    const char16_t* const kPhrases[] = {
        u"Gr\u00fc\u00dfe aus K\u00f6ln, caf\u00e9 cr\u00e8me, se\u00f1or ",
        u"\u0141\u00f3d\u017a, Krak\u00f3w i Gda\u0144sk; \u015ei\u015fli, \u0130zmir; Nguy\u1ec5n \u01c6 ",
        u"\u03b5\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u03b3\u03c1\u03ac\u03bc\u03bc\u03b1\u03c4\u03b1 "
        u"\u039f\u0394\u039f\u03a3 ",
        u"\u041c\u043e\u0441\u043a\u0432\u0430 \u0438 \u0421\u0430\u043d\u043a\u0442-"
        u"\u041f\u0435\u0442\u0435\u0440\u0431\u0443\u0440\u0433 ",
        u"\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\u3068\u4e2d\u6587\u5b57\u7b26\u3002 ",
    };
    const std::u16string prose = u"The quick brown fox jumps over the lazy dog, 42 times in 2027. ";
    std::u16string phrase;
    // One cycle of the text is five stretches of ASCII prose, each followed by the next script's
    // phrase, so a run of ASCII is regularly broken by other characters.
    for (const char16_t* p : kPhrases)
        phrase += prose + p;
    return repeat(phrase, kLongUnits);
}

std::u16string asciiText()
{
    return repeat(u"The quick brown fox jumps over the lazy dog, 42 times in 2027; SO IT GOES. ", kLongUnits);
}

// One row of the table. The engine and ICU get separate names because they are told the language
// differently; an empty language selects ICU's root rules, whereas a null pointer would select the
// process's default locale.
struct CaseText {
    const char* name;
    const char* locale;   // engine locale name
    const char* language; // ICU's language for the anchor
    bool upper;
    std::u16string text;
};

std::unique_ptr<ZvLocale> makeLocale(const char* name)
{
    ZvLocale* made = nullptr;
    // A nonzero result becomes a null pointer, which registerText counts as a mismatch, so a
    // locale that cannot be made shows up as a skipped benchmark.
    if (ZvLocale::create(name, made) != 0)
        return nullptr;
    return std::unique_ptr<ZvLocale>(made);
}

std::u16string ourMap(const CaseText& c, const ZvLocale* locale)
{
    ZvUString s(c.text.data(), static_cast<unsigned int>(c.text.size()));
    if (c.upper)
        s.makeUpper(locale);
    else
        s.makeLower(locale);
    return std::u16string(s.getBuffer(), s.getLength());
}

std::u16string icuMap(const CaseText& c)
{
    // Three units for each source unit is the most that full case mapping can need: U+0390, for
    // example, uppercases to three units.
    std::u16string dest(c.text.size() * 3, u'\0');
    // The code must start as success, because ICU functions return at once when they are handed a
    // failure code.
    UErrorCode error = U_ZERO_ERROR;
    int32_t n = c.upper ? u_strToUpper(dest.data(), int32_t(dest.size()), c.text.data(), int32_t(c.text.size()),
                                       c.language, &error)
                        : u_strToLower(dest.data(), int32_t(dest.size()), c.text.data(), int32_t(c.text.size()),
                                       c.language, &error);
    // A failure, which includes a destination that is too small, yields this short text. It cannot
    // equal a mapping of the long texts in the table, so the comparison fails as well.
    if (U_FAILURE(error))
        return u"(failed)";
    dest.resize(std::size_t(n));
    return dest;
}

void registerText(const CaseText& c)
{
    const CaseText* pc = &c;
    // Shared ownership lets the engine's lambda keep the locale alive after this function has
    // returned, since the benchmark runs much later.
    std::shared_ptr<ZvLocale> locale(makeLocale(c.locale));
    // The null test comes first, so ourMap is not called without a locale. The comparison happens
    // at registration, outside any timing, and also for rows that a command-line filter later
    // leaves out.
    const bool same = locale != nullptr && ourMap(c, locale.get()) == icuMap(c);
    benchmark::RegisterBenchmark((std::string("casemap_") + c.name + "/ours").c_str(), [pc, locale, same](benchmark::State& st) {
        if (!same) {
            st.SkipWithError("the result differs from ICU's");
            return;
        }
        ZvUString s;
        for (auto _ : st) {
            // makeUpper and makeLower change the string in place, so the source text has to be put
            // back before every round; otherwise later rounds would map text that is already
            // mapped. The copy is part of the engine's measured time, while ICU reads the source
            // directly and writes to another buffer.
            s.assign(pc->text.data(), static_cast<unsigned int>(pc->text.size()));
            if (pc->upper)
                s.makeUpper(locale.get());
            else
                s.makeLower(locale.get());
            benchmark::DoNotOptimize(s.getBuffer());
        }
    });
    benchmark::RegisterBenchmark((std::string("casemap_") + c.name + "/icu").c_str(), [pc](benchmark::State& st) {
        std::u16string dest(pc->text.size() * 3, u'\0');
        for (auto _ : st) {
            UErrorCode error = U_ZERO_ERROR;
            int32_t n = pc->upper ? u_strToUpper(dest.data(), int32_t(dest.size()), pc->text.data(),
                                                 int32_t(pc->text.size()), pc->language, &error)
                                  : u_strToLower(dest.data(), int32_t(dest.size()), pc->text.data(),
                                                 int32_t(pc->text.size()), pc->language, &error);
            benchmark::DoNotOptimize(n);
            // Makes the compiler treat the units written to dest as observed, so the writes can't
            // be dropped.
            benchmark::ClobberMemory();
        }
    });
}

const CaseText kTexts[] = {
    {"greek_upper_el", "el_GR", "el", true,
     repeat(u"\u0386\u03c1\u03b9\u03c3\u03c4\u03bf\u03c4\u03ad\u03bb\u03b7\u03c2 \u03ba\u03b1\u03b9 "
            u"\u03ac\u03bb\u03bb\u03bf\u03b9 \u03c6\u03b9\u03bb\u03cc\u03c3\u03bf\u03c6\u03bf\u03b9, "
            u"\u03ae \u03bc\u03ae\u03c0\u03c9\u03c2 \u03cc\u03c7\u03b9; ")},
    {"greek_lower_root", "en_US", "", false,
     repeat(u"\u0391\u03a1\u0399\u03a3\u03a4\u039f\u03a4\u0395\u039b\u0397\u03a3 \u039a\u0391\u0399 "
            u"\u0386\u039b\u039b\u039f\u0399 \u03a6\u0399\u039b\u039f\u03a3\u039f\u03a6\u039f\u0399, ")},
    {"turkish_lower_tr", "tr_TR", "tr", false,
     repeat(u"\u0130STANBUL'DA YA\u011eMUR YA\u011eIYOR, D\u0130YARBAKIR I\u015eIKLI; ")},
    {"turkish_upper_tr", "tr_TR", "tr", true,
     repeat(u"istanbul'da ya\u011fmur ya\u011f\u0131yor, diyarbak\u0131r \u0131\u015f\u0131kl\u0131; ")},
    {"cyrillic_upper_root", "ru_RU", "ru", true,
     repeat(u"\u041c\u043e\u0441\u043a\u0432\u0430 \u2014 \u0441\u0442\u043e\u043b\u0438\u0446\u0430 "
            u"\u0420\u043e\u0441\u0441\u0438\u0438, \u0433\u043e\u0440\u043e\u0434 ")},
    {"german_upper_root", "de_DE", "de", true,
     repeat(u"Stra\u00dfe und Gr\u00fc\u00dfe aus K\u00f6ln, \u00c4rger \u00fcber Ma\u00dfe; ")},
    {"georgian_upper_root", "ka_GE", "ka", true,
     repeat(u"\u10e1\u10d0\u10e5\u10d0\u10e0\u10d7\u10d5\u10d4\u10da\u10dd \u10d7\u10d1\u10d8\u10da\u10d8\u10e1\u10d8 ")},
    {"fullwidth_lower_root", "ja_JP", "ja", false,
     repeat(u"\uff21\uff22\uff23\uff24 \u65e5\u672c\u8a9e \uff25\uff26\uff27 ")},
    {"mixed_upper_root", "en_US", "", true, mixedText()},
    {"mixed_lower_root", "en_US", "", false, mixedText()},
    {"ascii_upper_root", "en_US", "", true, asciiText()},
    {"ascii_lower_root", "en_US", "", false, asciiText()},
};

} // namespace

int main(int argc, char** argv)
{
    std::size_t beyondAscii = 0;
    const std::u16string mixed = mixedText();
    for (char16_t u : mixed)
        beyondAscii += u >= 0x80;
    // Stops the run when fewer than a tenth of the units are beyond ASCII, since the mixed rows
    // would then measure little but ASCII. With 32768 units, 3276 are too few and 3277 pass.
    if (beyondAscii * 10 < mixed.size()) {
        std::fprintf(stderr, "casemap_bench: the mixed text has only %zu units beyond ASCII\n", beyondAscii);
        return 1;
    }
    for (const CaseText& c : kTexts)
        registerText(c);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
