// zvprodcatalog.cpp - the translated product catalog behind zvGetMsg.
#include "dodiroz/zvprodcatalog.h"

#include "ded18a/zvlocale.h"
#include "ded18a/zvmsgcatalog.h"
#include "ded18a/zvmsgformat.h"
#include "dodiroz/zvgetmsg.h"

#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

const char16_t kCatalogName[] = u"zededoze.msg";

} // namespace

ZvProductCatalog::ZvProductCatalog() {}

ZvProductCatalog::~ZvProductCatalog() {}

// On every early exit m_accepted is empty or holds only checked texts, so a look-up that finds
// nothing falls back to the built-in English.
void ZvProductCatalog::load(const ZvLocale* locale)
{
    // The map's pointers lead into the catalog's text, so the entries go before the catalog that
    // owns it.
    m_accepted.clear();
    m_pCatalog.reset();
    try {
        ZvMsgCatalog* catalog = nullptr;
        if (ZvMsgCatalog::open(ZvUString(), ZvUString(kCatalogName), catalog, locale) != 0)
            return;
        m_pCatalog.reset(catalog);
        const ZvCatalogTable& table = catalog->table();
        std::vector<ZvFormatArgKind> expected;
        std::vector<ZvFormatArgKind> found;
        for (const ZvCatalogTable::Entry& entry : table.entries()) {
            // Numbers without a built-in text stand for a text without
            // directives ("Message N is not in the product catalog.").
            const IUChar* builtin = zvGetBuiltinMsgText(entry.m_nNumber);
            // Clearing for each entry matters: a number without a built-in text must be compared
            // with an empty list, not with the list of the entry before.
            expected.clear();
            if (builtin != nullptr) {
                std::size_t length = 0;
                while (builtin[length] != 0)
                    ++length;
                // Without a readable built-in signature there is nothing to compare with, so the
                // entry is passed over.
                if (!zvFormatSignature(builtin, length, expected, nullptr))
                    continue;
            }
            const char16_t* text = table.textOf(entry);
            // Message 37002 takes a number, a string and a number; a translation that drops the
            // last insert differs in count and is left out. If a number occurs twice, emplace
            // keeps the first accepted text.
            if (zvFormatSignature(text, entry.m_nLength, found, nullptr) && found == expected)
                m_accepted.emplace(entry.m_nNumber, std::make_pair(text, entry.m_nLength));
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the built-in texts serve.
        m_accepted.clear();
        m_pCatalog.reset();
    }
}

bool ZvProductCatalog::find(int number, ZvUString& out) const
{
    auto found = m_accepted.find(number);
    if (found == m_accepted.end())
        return false;
    out.assign(found->second.first, found->second.second);
    return true;
}

// The pointer leads into the loaded catalog, so another load on the same object invalidates it.
// The shared instance is handed out as const and is loaded once.
const IUChar* ZvProductCatalog::findText(int number) const
{
    auto found = m_accepted.find(number);
    return found == m_accepted.end() ? nullptr : found->second.first;
}

const ZvProductCatalog& ZvProductCatalog::instance()
{
    static ZvProductCatalog catalog;
    static std::once_flag loaded;
    // The global locale is read at this moment; changing it later does not change the language of
    // the messages. A load that ends without a catalog also counts as done and is not repeated.
    std::call_once(loaded, [] { catalog.load(ZvLocale::getGlobalLocale()); });
    return catalog;
}

bool zvGetProductCatalogMsg(int number, ZvUString& out)
{
    return ZvProductCatalog::instance().find(number, out);
}

const IUChar* zvGetProductCatalogText(int number)
{
    return ZvProductCatalog::instance().findText(number);
}
