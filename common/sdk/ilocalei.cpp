// ilocalei.cpp - ILocaleImpl: a locale handle owning one engine locale.
#include <zededoze/ilocale.h>
#include <zededoze/isdkerr.h>

#include <cstring>
#include <string>

#include "ded18a/zvconv.h"
#include "ded18a/zvlocale.h"
#include "dodiroz/zvlocalemgr.h"
#include "sdkassert.h"
#include "zdzmsgno.h"

namespace {

// The state every bounded conversion starts from.
int initialState(const ZvLocale& locale)
{
    return locale.getShiftStateIndicator() != 0 ? locale.getInitialShiftState() : 0;
}

// A new engine locale for the same code page and language, or null.
ZvLocale* duplicate(const ZvLocale* locale)
{
    if (locale == nullptr)
        return nullptr;
    return ZvLocale::createForCodePage(static_cast<unsigned int>(locale->getNumericAttr(ZvLocale::ATTR_CODE_PAGE)),
                                       locale->getLanguage());
}

// Every operation but init and isCompatible needs an engine locale; a
// locale whose init never succeeded is a caller's error.
bool hasLocale(const ZvLocale* locale)
{
    ZDZ_ASSERT(locale != nullptr);
    return locale != nullptr;
}

// The texts and buffers an operation needs; a missing one is reported to the
// host as 37000.
bool given(const void* first, const void* second)
{
    if (first != nullptr && second != nullptr)
        return true;
    sdkSetLastErrorFromCatalog(zdz::msgno::kNullArgument);
    return false;
}

} // namespace

ILocale::~ILocale() {}

ILocaleImpl::ILocaleImpl() : m_pLocale(nullptr) {}

// A copy gets an engine locale of its own, so each object deletes only its own.
ILocaleImpl::ILocaleImpl(const ILocaleImpl& other) : ILocale(), m_pLocale(duplicate(other.m_pLocale))
{
    ZDZ_ASSERT(other.m_pLocale == nullptr || m_pLocale != nullptr);
}

ILocaleImpl& ILocaleImpl::operator=(const ILocaleImpl& other)
{
    if (this == &other)
        return *this;
    ZvLocale* copy = duplicate(other.m_pLocale);
    ZDZ_ASSERT(other.m_pLocale == nullptr || copy != nullptr);
    delete m_pLocale;
    m_pLocale = copy;
    return *this;
}

ILocaleImpl::~ILocaleImpl()
{
    if (m_pLocale != nullptr) {
        delete m_pLocale;
        m_pLocale = nullptr;
    }
}

ISTATUS ILocaleImpl::init(unsigned int codePageId)
{
    ZvLocaleManager* manager = getLocaleManager();
    ZDZ_ASSERT(manager != nullptr);
    ZvCodePageInfo* info = manager != nullptr ? manager->getCodePageInfo(static_cast<int>(codePageId)) : nullptr;
    if (info == nullptr) {
        sdkSetLastErrorFromCatalog(zdz::msgno::kUnknownCodePage, codePageId);
        return IFAILURE;
    }
    ZvLocale* made = nullptr;
    int status = info->createLocale(made, nullptr);
    delete m_pLocale; // init is meant to run once; never leak an earlier locale
    m_pLocale = nullptr;
    if (status != 0) {
        delete made;
        sdkSetLastErrorFromCatalog(zdz::msgno::kLocaleNotMade);
        return IFAILURE;
    }
    m_pLocale = made;
    return ISUCCESS;
}

unsigned int ILocaleImpl::getCodePageId() const
{
    if (!hasLocale(m_pLocale))
        return 0;
    return static_cast<unsigned int>(m_pLocale->getNumericAttr(ZvLocale::ATTR_CODE_PAGE));
}

unsigned int ILocaleImpl::getMaxMBCSBytesPerChar() const
{
    if (!hasLocale(m_pLocale))
        return 0;
    return m_pLocale->getMaxMBCSBytesPerChar();
}

IBOOLEAN ILocaleImpl::isValidStr(const IUChar* text, unsigned int& position) const
{
    if (!hasLocale(m_pLocale) || !given(text, text))
        return IFALSE;
    unsigned int checked = 0;
    if (zvUCheckAll(text, checked, zvUIsValid, m_pLocale) == 0)
        return IFALSE;
    position = checked;
    return ITRUE;
}

unsigned int ILocaleImpl::U2M(const IUChar* source, char* destination) const
{
    if (!hasLocale(m_pLocale) || !given(source, destination))
        return 0;
    return zvU2M(source, destination, m_pLocale);
}

unsigned int ILocaleImpl::M2U(const char* source, IUChar* destination) const
{
    if (!hasLocale(m_pLocale) || !given(source, destination))
        return 0;
    return zvM2U(source, destination, m_pLocale);
}

unsigned int ILocaleImpl::M2U(const char* source, int sourceLength, IUChar* destination,
                              unsigned int capacity, IBOOLEAN& truncated) const
{
    if (!hasLocale(m_pLocale) || !given(source, destination))
        return 0;
    if (sourceLength < 0)
        sourceLength = static_cast<int>(std::strlen(source));
    int finalState = 0; // discarded: each call starts from the initial state
    int consumed = 0;
    unsigned int written = zvM2U(source, sourceLength, initialState(*m_pLocale), finalState, consumed,
                                 destination, capacity, 1, m_pLocale);
    truncated = consumed != sourceLength ? ITRUE : IFALSE;
    return written;
}

unsigned int ILocaleImpl::U2MLimited(const IUChar* source, int sourceLength, char* destination,
                                     int capacity, IBOOLEAN flag, int& consumed) const
{
    if (!hasLocale(m_pLocale) || !given(source, destination))
        return 0;
    if (sourceLength < 0)
        sourceLength = static_cast<int>(std::char_traits<IUChar>::length(source));
    int finalState = 0; // discarded: each call starts from the initial state
    int used = 0;
    unsigned int written = zvU2M(source, sourceLength, used, destination, capacity,
                                 initialState(*m_pLocale), finalState, flag, m_pLocale);
    consumed = used;
    return written;
}

IBOOLEAN ILocaleImpl::isCompatible(unsigned int codePageId, IBOOLEAN mode) const
{
    ZvLocaleManager* manager = getLocaleManager();
    ZDZ_ASSERT(manager != nullptr);
    if (manager == nullptr)
        return IFALSE;
    ZvCodePageInfo* own = manager->getCodePageInfo(static_cast<int>(getCodePageId()));
    ZDZ_ASSERT(own != nullptr);
    if (own == nullptr)
        return IFALSE;
    ZvCodePageInfo* other = manager->getCodePageInfo(static_cast<int>(codePageId));
    if (other == nullptr)
        return IFALSE;
    return manager->isCompatible(own, other, mode) != 0 ? ITRUE : IFALSE;
}
