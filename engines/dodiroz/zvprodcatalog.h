// zvprodcatalog.h - the product's own catalog of message texts, as
// translated for the language of the global locale.
//
// The file is HOME/msg/LANG/zededoze.msg (else HOME/msg/en/zededoze.msg,
// else HOME/msg/zededoze.msg), read once per process at the first look-up.
// A message is taken from it only when its directives read exactly the
// arguments of the built-in English text (count, order and kind; reordering
// by position is allowed): a report's caller passes the arguments of the
// built-in text, so a translation that swaps or retypes a directive would
// make the report read the wrong arguments. Such a message, one the file
// lacks, and every message when the file is missing or invalid, is left to
// the built-in text.
#ifndef ZEDEDOZE_DODIROZ_ZVPRODCATALOG_H
#define ZEDEDOZE_DODIROZ_ZVPRODCATALOG_H

#include <zededoze/zvustring.h>

#include <memory>
#include <unordered_map>
#include <utility>

class ZvLocale;
class ZvMsgCatalog;

class ZvProductCatalog {
public:
    ZvProductCatalog();
    ~ZvProductCatalog();

    // Reads the product catalog for locale (null: no language folder) from
    // the product home as it is now, replacing what was loaded before.
    void load(const ZvLocale* locale);

    // Sets out to the accepted text of number: true; false and out alone
    // when there is none.
    bool find(int number, ZvUString& out) const;
    // The accepted text of number in place (zero-terminated), or null.
    const IUChar* findText(int number) const;

    // How many messages of the file were accepted.
    std::size_t acceptedCount() const { return m_accepted.size(); }

    // The process's catalog, loaded under the global locale on first use;
    // safe when threads race to it.
    static const ZvProductCatalog& instance();

private:
    ZvProductCatalog(const ZvProductCatalog&) = delete;
    ZvProductCatalog& operator=(const ZvProductCatalog&) = delete;

    std::unique_ptr<ZvMsgCatalog> m_pCatalog;                                 // the file, when it opened
    std::unordered_map<int, std::pair<const char16_t*, unsigned int>> m_accepted; // number -> text in m_pCatalog
};

// The accepted product-catalog text of number (see instance()).
bool zvGetProductCatalogMsg(int number, ZvUString& out);
// The same text in place: zero-terminated, valid for the life of the
// process; null when the catalog has no accepted text for number.
const IUChar* zvGetProductCatalogText(int number);

#endif
