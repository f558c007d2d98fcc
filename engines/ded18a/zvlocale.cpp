// zvlocale.cpp - the engine locale (a language and a code page) and the
// process's global locale.
#include "ded18a/zvlocale.h"

#include <atomic>
#include <cstring>
#include <new>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvuchar_data.h"
#include "sdkassert.h"

namespace {

// Pairs one language code with one code page, and keeps at most one such pair as the process-wide
// locale. A name is cut into language, optional country and optional code page; each part is
// checked against ICU's lists or the code-page table before an object is allocated. The country is
// checked but not stored, so en_US and en_GB give equal locales. The global pointer is swapped
// atomically, and the replaced object is deleted at once, so pointers obtained earlier end with
// it.
class ZvPageLocale : public ZvLocale {
public:
    ZvPageLocale(const char* language, const ZvCodePage& page) : m_rPage(page)
    {
        std::size_t n = 0;
        // Stops after three characters, which leaves the fourth byte for the terminator. A longer
        // code given to createForCodePage is cut: "engl" is kept as "eng".
        while (n < sizeof m_sLanguage - 1 && language[n] != '\0')
            ++n;
        std::memcpy(m_sLanguage, language, n);
        m_sLanguage[n] = '\0';
    }

    void getAttr(int attribute, ZvUString& out) const override
    {
        if (attribute == ATTR_LANGUAGE)
            out.assignASCII(m_sLanguage, static_cast<unsigned int>(std::strlen(m_sLanguage)));
        else
            out.makeEmpty();
    }
    int getNumericAttr(int attribute) const override
    {
        return attribute == ATTR_CODE_PAGE ? static_cast<int>(m_rPage.id()) : 0;
    }
    unsigned int getMaxMBCSBytesPerChar() const override { return m_rPage.maxBytesPerChar(); }
    unsigned int getSizeOfShiftCode() const override { return m_rPage.shiftSize(); }
    unsigned int getShiftStateIndicator() const override { return m_rPage.isStateful() ? 1u : 0u; }
    int getInitialShiftState() const override { return m_rPage.initialState(); }
    const char* getLanguage() const override { return m_sLanguage; }
    const ZvCodePage& getCodePage() const override { return m_rPage; }

private:
    char m_sLanguage[4];      // ISO 639 code, lower case
    const ZvCodePage& m_rPage; // shared, lives for the process
};

// Constant-initialised: no constructor runs at load.
std::atomic<ZvLocale*> s_pGlobalLocale{nullptr};

bool inList(const char* const* list, const char* code)
{
    // ICU's lists end with a null pointer; a null list counts as holding nothing.
    for (; list != nullptr && *list != nullptr; ++list)
        if (std::strcmp(*list, code) == 0)
            return true;
    return false;
}

// Copies a run of 2 or 3 letters from text, case-converted; the length
// taken, or 0 when the run is not 2 or 3 letters long.
std::size_t takeLetters(const char* text, char* out, bool upper)
{
    std::size_t n = 0;
    // Counts up to four letters although only three are stored, because the fourth shows that the
    // run is too long: "engl" ends with n = 4 and is refused, while "en_US" stops at the
    // underscore with n = 2.
    for (; text[n] != '\0' && n < 4; ++n) {
        char c = text[n];
        if (c >= 'a' && c <= 'z')
            c = upper ? static_cast<char>(c - 'a' + 'A') : c;
        else if (c >= 'A' && c <= 'Z')
            c = upper ? c : static_cast<char>(c - 'A' + 'a');
        else
            break;
        if (n < 3)
            out[n] = c;
    }
    if (n < 2 || n > 3)
        return 0;
    out[n] = '\0';
    return n;
}

} // namespace

ZvLocale::~ZvLocale() {}

int ZvLocale::create(const char* name, ZvLocale*& out)
{
    if (name == nullptr)
        return 1;
    if (*name == '\0')
        name = "en_US.65001";
    char language[4];
    std::size_t n = takeLetters(name, language, false);
    if (n == 0 || !inList(zvIsoLanguages, language))
        return 1;
    const char* rest = name + n;
    if (*rest == '_') {
        char country[4];
        std::size_t m = takeLetters(rest + 1, country, true);
        if (m != 2 || !inList(zvIsoCountries, country))
            return 1;
        rest += 1 + m;
    }
    const ZvCodePage* page = nullptr;
    if (*rest == '\0')
        page = ZvCodePage::get(65001);
    else if (*rest == '.' && std::strlen(rest + 1) <= 64)
        page = ZvCodePage::findByName(rest + 1);
    if (page == nullptr)
        return 1;
    ZvLocale* made = new (std::nothrow) ZvPageLocale(language, *page);
    ZDZ_ASSERT(made != nullptr);
    if (made == nullptr)
        return 1;
    out = made;
    return 0;
}

ZvLocale* ZvLocale::createForCodePage(unsigned int codePageId, const char* language)
{
    const ZvCodePage* page = ZvCodePage::get(codePageId);
    if (page == nullptr)
        return nullptr;
    if (language == nullptr) {
        // The borrowed pointer belongs to the global locale; the constructor copies the code, so
        // the new locale does not depend on the global one staying alive.
        ZvLocale* global = getGlobalLocale();
        language = global != nullptr ? global->getLanguage() : "en";
    }
    ZvLocale* made = new (std::nothrow) ZvPageLocale(language, *page);
    ZDZ_ASSERT(made != nullptr);
    return made;
}

ZvLocale* ZvLocale::getGlobalLocale()
{
    return s_pGlobalLocale.load(std::memory_order_acquire);
}

int ZvLocale::setGlobalLocale(const char* name)
{
    ZvLocale* made = nullptr;
    // The new locale is complete before the swap, so a refused name leaves the current global
    // locale in place.
    int status = create(name, made);
    if (status != 0)
        return status;
    // The release half publishes the finished object to the acquire load in getGlobalLocale. On
    // the first call the exchange yields null, which delete accepts.
    delete s_pGlobalLocale.exchange(made, std::memory_order_acq_rel);
    return 0;
}

void ZvLocale::destroyGlobalLocale()
{
    delete s_pGlobalLocale.exchange(nullptr, std::memory_order_acq_rel);
}
