// zvlocalemgr.h - the utilities library's locale manager: the process's
// table of code pages, the engine locales made for them, and whether one
// page's text converts into another's without loss.
//
//   ZvLocaleManager* manager = getLocaleManager();
//   ZvCodePageInfo* sjis = manager->getCodePageInfo(932);
//   ZvLocale* locale = nullptr;
//   if (sjis != nullptr && sjis->createLocale(locale, nullptr) == 0) { ... delete locale; }
//
// The manager and its descriptions live for the process and may be used
// from any thread.
#ifndef ZEDEDOZE_ZVLOCALEMGR_H
#define ZEDEDOZE_ZVLOCALEMGR_H

#include <atomic>

class ZvLocale;
class ZvCodePage;
class ZvSortInfo; // collation data; no sorting is offered, so always null

class ZvCodePageInfo {
public:
    unsigned int getId() const { return m_nId; }
    // The platform converter's name ("windows-1252").
    const char* getName() const;
    // 0 and a new engine locale (owned by the caller) in out; non-zero when
    // the page's tables cannot be built or memory runs out (out untouched).
    int createLocale(ZvLocale*& out, ZvSortInfo* sortInfo) const;
    // The page's converter, built on first use; null when it cannot be built.
    const ZvCodePage* getCodePage() const;

private:
    friend class ZvLocaleManager;
    ZvCodePageInfo() : m_nId(0), m_nIndex(0) {}

    unsigned int m_nId;    // platform code-page identifier
    unsigned int m_nIndex; // position in the table
};

class ZvLocaleManager {
public:
    // The description of a code page, or null for an identifier outside the table.
    ZvCodePageInfo* getCodePageInfo(int codePageId);
    // mode 0: non-zero when every character of other is also in own (text
    // in other converts into own without loss). Other modes: non-zero when
    // the two repertoires are the same. 0 for a null description. Each
    // answer is computed once per pair and mode and then cached.
    int isCompatible(ZvCodePageInfo* own, ZvCodePageInfo* other, int mode);

    ZvLocaleManager();
    ~ZvLocaleManager();
    ZvLocaleManager(const ZvLocaleManager&) = delete;
    ZvLocaleManager& operator=(const ZvLocaleManager&) = delete;

private:
    enum { CACHE_UNKNOWN = 0, CACHE_NO = 1, CACHE_YES = 2 };

    unsigned int m_nCount;                  // pages in the table
    ZvCodePageInfo* m_pInfos;               // one description per page
    std::atomic<unsigned char>* m_pCache;   // count x count x 2 answers
};

// The process's locale manager; never null.
ZvLocaleManager* getLocaleManager();

#endif
