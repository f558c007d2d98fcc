// zvmsgcatalog.h - the text engine's message catalog: one parsed catalog
// file, read once at open and looked up in constant time.
//
//   ZvMsgCatalog* catalog = nullptr;
//   if (ZvMsgCatalog::open(ZvUString(u"myplugin"), ZvUString(u"plugin.msg"), catalog, locale) == 0) {
//       ZvUString text;
//       catalog->getMessage(1001, text);
//       delete catalog;
//   }
//
// The file read is the first that exists of FOLDER/LANG/catalogName,
// FOLDER/en/catalogName and FOLDER/catalogName, where LANG is the locale's
// language code and FOLDER is firstName when it is absolute, else
// HOME/msg/firstName (HOME: the product home). The first file that exists
// decides: when it is unreadable or invalid (see zvcatalogfile.h), the
// catalog does not open and no other language is tried. A translation
// (FOLDER/LANG/catalogName) with a valid English sibling takes each message
// whose directives read other arguments than the English text's (count,
// order, kind; reordering by position allowed) from the English file, as
// the product catalog does: kit code passes the arguments of its English
// text.
#ifndef ZEDEDOZE_ZVMSGCATALOG_H
#define ZEDEDOZE_ZVMSGCATALOG_H

#include <zededoze/zvustring.h>

#include "ded18a/zvcatalogfile.h"

#include <atomic>
#include <memory>
#include <string>
#include <unordered_set>

class ZvLocale;

class ZvMsgCatalog {
public:
    // Status of open and getMessage.
    enum { OK = 0, NOT_FOUND = 1, INVALID = 2, BAD_ARGUMENT = 3, NO_MEMORY = 4 };

    ~ZvMsgCatalog();

    // 0 and a new catalog in out, owned by the caller; otherwise non-zero
    // and out untouched. A null locale skips the language folder.
    static int open(const ZvUString& firstName, const ZvUString& catalogName, ZvMsgCatalog*& out,
                    const ZvLocale* locale);

    // Opens the catalog file at path itself; error (when not null) tells why not.
    static int openFile(const char* path, ZvMsgCatalog*& out, ZvCatalogError* error);

    // 0 and the text of number in out; NOT_FOUND and out untouched when the
    // catalog has no such message; NO_MEMORY (asserted) when out could not
    // take the text. Any number of threads may look up at once.
    int getMessage(int number, ZvUString& out) const;

    // The same look-up without a copy: 0 with text and length set to the
    // catalog's own zero-terminated text, valid while the catalog lives;
    // NOT_FOUND and both untouched otherwise. Observed by the look-up hook
    // like getMessage.
    int findMessage(int number, const IUChar*& text, unsigned int& length) const
    {
        // Inline where no hook is set and no text comes from an English
        // sibling: a catalog look-up is then the table's alone.
        if (s_lookupHook.load(std::memory_order_acquire) != nullptr || m_pEnglish)
            return findMessageObserved(number, text, length);
        std::uint32_t found = 0;
        const char16_t* units = m_table.find(number, &found);
        if (units == nullptr)
            return NOT_FOUND;
        text = units;
        length = found;
        return OK;
    }

    const ZvCatalogTable& table() const { return m_table; }

    // How many messages of a translation are taken from the English file,
    // and the lowest of their numbers (0 when none is).
    std::size_t mismatchCount() const { return m_fallback.size(); }
    int firstMismatch() const { return m_nFirstMismatch; }

    // The candidate files of open, in the order tried (for tools and tests).
    // false when a name cannot be a path (empty, invalid UTF-16, NUL).
    static bool candidatePaths(const ZvUString& firstName, const ZvUString& catalogName, const ZvLocale* locale,
                               std::vector<std::string>& paths);

    // Test builds: a hook called on entering (1) and leaving (0) every
    // getMessage, so tests can observe how many look-ups run at once. Null
    // (the default) turns it off.
    typedef void (*LookupHook)(int entering);
    static void setLookupHook(LookupHook hook);

private:
    ZvMsgCatalog() {}
    ZvMsgCatalog(const ZvMsgCatalog&) = delete;
    ZvMsgCatalog& operator=(const ZvMsgCatalog&) = delete;

    static std::atomic<LookupHook> s_lookupHook; // the test builds' hook, null when none

    // findMessage with the hook called and the English fallback applied.
    int findMessageObserved(int number, const IUChar*& text, unsigned int& length) const;
    // Compares a translation with its English sibling at englishPath.
    void takeMismatchesFrom(const std::string& englishPath);
    const char16_t* lookUp(int number, std::uint32_t* length) const;

    ZvCatalogTable m_table;                    // the parsed file
    std::unique_ptr<ZvMsgCatalog> m_pEnglish;  // a translation's English sibling, when it has mismatches
    std::unordered_set<int> m_fallback;        // the numbers taken from m_pEnglish
    int m_nFirstMismatch = 0;                  // the lowest of them, 0 when none
};

// UTF-16 to UTF-8; false for an unpaired surrogate.
bool zvUtf16ToUtf8(const char16_t* text, std::size_t length, std::string& out);

#endif
