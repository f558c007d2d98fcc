// casemap_bench.cpp - the engine string's case mapping in the languages with
// rules of their own and in scripts beyond the fast table, beside ICU's
// u_strToUpper / u_strToLower on the same text and language.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <unicode/ustring.h>

#include <zededoze/zvustring.h>

#include "ded18a/zvlocale.h"

namespace {

const std::size_t kUnits = 4096;

std::u16string repeat(const std::u16string& phrase)
{
    std::u16string text;
    while (text.size() < kUnits)
        text += phrase;
    text.resize(kUnits);
    return text;
}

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
    if (ZvLocale::create(name, made) != 0)
        return nullptr;
    return std::unique_ptr<ZvLocale>(made);
}

void registerText(const CaseText& c)
{
    const CaseText* pc = &c;
    std::shared_ptr<ZvLocale> locale(makeLocale(c.locale));
    benchmark::RegisterBenchmark((std::string("casemap_") + c.name + "/ours").c_str(), [pc, locale](benchmark::State& st) {
        ZvUString s;
        for (auto _ : st) {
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
};

} // namespace

int main(int argc, char** argv)
{
    for (const CaseText& c : kTexts)
        registerText(c);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
