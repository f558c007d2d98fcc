// zvlocalemgr.cpp - the locale manager over the text engine's code pages.
#include "dodiroz/zvlocalemgr.h"

#include <new>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvlocale.h"
#include "sdkassert.h"

// The name comes from the converter, so asking for it can trigger the page's first build. A page
// that cannot be built has the empty name, never null.
const char* ZvCodePageInfo::getName() const
{
    const ZvCodePage* page = getCodePage();
    return page != nullptr ? page->charsetName() : "";
}

const ZvCodePage* ZvCodePageInfo::getCodePage() const
{
    return ZvCodePage::get(m_nId);
}

int ZvCodePageInfo::createLocale(ZvLocale*& out, ZvSortInfo* /*sortInfo*/) const
{
    // The result goes through a local first, so out changes only on success.
    ZvLocale* made = ZvLocale::createForCodePage(m_nId, nullptr);
    if (made == nullptr)
        return 1;
    out = made;
    return 0;
}

ZvLocaleManager::ZvLocaleManager()
    : m_nCount(ZvCodePage::tableSize()), m_pInfos(nullptr), m_pCache(nullptr)
{
    m_pInfos = new (std::nothrow) ZvCodePageInfo[m_nCount];
    m_pCache = new (std::nothrow) std::atomic<unsigned char>[m_nCount * m_nCount * 2];
    ZDZ_ASSERT(m_pInfos != nullptr);
    ZDZ_ASSERT(m_pCache != nullptr); // without it answers are computed each time
    // With a count of zero, getCodePageInfo finds nothing and no loop touches the null table.
    if (m_pInfos == nullptr)
        m_nCount = 0;
    for (unsigned int i = 0; i < m_nCount; ++i) {
        m_pInfos[i].m_nId = ZvCodePage::tableId(i);
        m_pInfos[i].m_nIndex = i;
    }
    // Each slot must start as CACHE_UNKNOWN, because isCompatible takes other values for finished
    // answers. Relaxed stores are enough while the object is still under construction.
    if (m_pCache != nullptr)
        for (unsigned int i = 0; i < m_nCount * m_nCount * 2; ++i)
            m_pCache[i].store(CACHE_UNKNOWN, std::memory_order_relaxed);
}

ZvLocaleManager::~ZvLocaleManager()
{
    delete[] m_pInfos;
    delete[] m_pCache;
}

ZvCodePageInfo* ZvLocaleManager::getCodePageInfo(int codePageId)
{
    for (unsigned int i = 0; i < m_nCount; ++i)
        if (static_cast<int>(m_pInfos[i].m_nId) == codePageId)
            return &m_pInfos[i];
    return nullptr;
}

int ZvLocaleManager::isCompatible(ZvCodePageInfo* own, ZvCodePageInfo* other, int mode)
{
    if (own == nullptr || other == nullptr)
        return 0;
    std::atomic<unsigned char>* slot = nullptr;
    if (m_pCache != nullptr) {
        // Rows belong to own, columns to other, and each pair has two neighbouring slots for the
        // mode. With 3 pages, own 1, other 2 and a non-zero mode, the slot is (1 * 3 + 2) * 2 + 1
        // = 11. Swapping the pages gives slot 15; they stay apart because containment can hold in
        // one direction only.
        slot = &m_pCache[(own->m_nIndex * m_nCount + other->m_nIndex) * 2 + (mode != 0 ? 1 : 0)];
        unsigned char known = slot->load(std::memory_order_acquire);
        if (known != CACHE_UNKNOWN)
            return known == CACHE_YES ? 1 : 0;
    }
    const ZvCodePage* a = own->getCodePage();
    const ZvCodePage* b = other->getCodePage();
    // This 0 is not cached, since it says that a converter is lacking and nothing about the
    // repertoires. The next call asks for the pages again.
    if (a == nullptr || b == nullptr)
        return 0;
    // Two threads may both compute a new pair; they store the same answer.
    bool yes = mode != 0 ? a->sameRepertoire(*b) : a->containsAll(*b);
    // slot is null when the cache could not be allocated; the answer is then simply worked out at
    // each call.
    if (slot != nullptr)
        slot->store(yes ? CACHE_YES : CACHE_NO, std::memory_order_release);
    return yes ? 1 : 0;
}

ZvLocaleManager* getLocaleManager()
{
    // Made on first use and never destroyed: descriptions handed out stay valid.
    static ZvLocaleManager* manager = new (std::nothrow) ZvLocaleManager();
    ZDZ_ASSERT(manager != nullptr);
    return manager;
}
