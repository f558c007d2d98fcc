// imsgcat.h - numbered messages in the product's language.
//
// A message catalog gives the text of a numbered message. Kit code opens one
// through the utilities singleton and reads messages by number; each catalog
// also carries a message prefix, an upper-case tag formed from the catalog
// name ("PLUGIN" for "plugin.msg") that kit code may replace:
//
//   IMsgCatalog* catalog = utils->createMsgCatalog(u"myplugin", u"plugin.msg");
//   IUString text;
//   if (catalog && catalog->getMsg(1001, text) == ISUCCESS)
//       show(catalog->getMsgPrefix(), text);
//   utils->destroyMsgCatalog(catalog);
//
// Catalog files are UTF-8 in the gencat source syntax; the file read is
// FOLDER/LANG/NAME, else FOLDER/en/NAME, else FOLDER/NAME, with LANG the
// language of the global locale and FOLDER the first name when absolute,
// else HOME/msg/FIRSTNAME. The first file that exists decides; when it is
// invalid the catalog does not open. A catalog that does not open is not
// reported: createMsgCatalog gives null, and IGetMsgCatalogFiles lists the
// files that were looked for.
//
// A translation (FOLDER/LANG/NAME) beside a valid English file takes every
// message whose directives read other arguments than the English text's
// (count, order and kind; %2$S reordering is allowed) from the English file,
// and reports that once when it opens (message 37010): kit code formats a
// message with the arguments of its English text. Check a translation with
// zdzmsg --against FOLDER/en/NAME FOLDER/LANG/NAME. Look-ups of all catalogs
// in the process run one at a time under one process-wide lock; any thread
// may call getMsg.
#ifndef ZEDEDOZE_IMSGCAT_H
#define ZEDEDOZE_IMSGCAT_H

#include "iframe.h"
#include "iustring.h"

class ZvMsgCatalog;

// One open catalog of numbered messages and its prefix. Made by
// IUtilsCommon::createMsgCatalog and freed by destroyMsgCatalog only.
class ZEDEDOZE_EXPORT IMsgCatalog {
public:
    // The text of message number alone (no prefix, no number) into text:
    // ISUCCESS. A number the catalog lacks is reported to the host as
    // message 37009 and gives IFAILURE with text untouched.
    virtual ISTATUS getMsg(int number, IUString& text) const = 0;
    // Replaces the prefix. An empty prefix is refused: IFAILURE, nothing
    // reported, the old prefix kept.
    virtual ISTATUS setMsgPrefix(const IUString& prefix) = 0;
    // A copy of the prefix.
    virtual IUString getMsgPrefix() const = 0;
    virtual ~IMsgCatalog();

protected:
    IMsgCatalog() {}
};

// ---- implementation class: exported for the binary interface only ----------
// Not for kit code: kit code gets a catalog from the utilities singleton and uses
// it through IMsgCatalog* (createMsgCatalog); this class, its constructors and init may change with the
// engines behind it.
class ZEDEDOZE_EXPORT IMsgCatalogImpl : public IMsgCatalog {
public:
    // A closed catalog with an empty prefix; init opens it.
    IMsgCatalogImpl();

    ISTATUS getMsg(int number, IUString& text) const override;
    ISTATUS setMsgPrefix(const IUString& prefix) override;
    IUString getMsgPrefix() const override;
    // Closes the catalog.
    ~IMsgCatalogImpl() override;

    // Opens catalogName in the folder firstName under the global locale and
    // sets the prefix to the upper-cased text of catalogName before its
    // first "." (left empty when that text is empty). IFAILURE, nothing
    // reported and the catalog still closed when no valid file is found. A
    // catalog opens once: a second init is refused with IFAILURE (asserted).
    virtual ISTATUS init(const IUString& firstName, const IUString& catalogName);

private:
    IMsgCatalogImpl(const IMsgCatalogImpl&);
    IMsgCatalogImpl& operator=(const IMsgCatalogImpl&);

    ISTATUS threadSafeGetMsg(int number, IUString& text) const;

    ZvMsgCatalog* m_pCatalog; // the open engine catalog, owned; null until init succeeds
    IUString m_sMsgPrefix;    // the message prefix; empty until init sets it
};

// The files a catalog of catalogName in firstName is looked for in, in the
// order tried, one path a line (for the message of a program whose catalog
// did not open). IFAILURE, files untouched, when the names cannot make a path
// (an empty name, no product home for a relative folder).
ZEDEDOZE_EXPORT ISTATUS IGetMsgCatalogFiles(const IUString& firstName, const IUString& catalogName, IUString& files);

#endif
