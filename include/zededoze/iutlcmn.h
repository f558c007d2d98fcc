// iutlcmn.h - the utilities singleton: the one object through which kit code
// reaches the library's services.
//
//   IUtilsCommon* utils = IUtilsCommon::getInstance();
//   IVersion* version = utils->createVersion("7.1.3");     // null when the text does not parse
//   ILocale* sjis = utils->createLocale(932);               // null for an unknown code page
//   const IUtilsDate* dates = utils->getUtilsDate();        // owned by the singleton
//   utils->destroyLocale(sjis);                             // sjis is null now
//   utils->destroyVersion(version);
//
// Objects from a create operation belong to the caller until the matching
// destroy operation, which deletes them and nulls the caller's pointer (a
// null pointer only stays null). The date and decimal utilities belong to the
// instance and live as long as it; the instance from getInstance lives until
// the process ends.
#ifndef ZEDEDOZE_IUTLCMN_H
#define ZEDEDOZE_IUTLCMN_H

#include "iframe.h"
#include "ilocale.h"
#include "imsgcat.h"
#include "iustring.h"
#include "iutildat.h"
#include "iutildec.h"
#include "zvustring.h"
#include "sdkcmnin/iverimpl.h"

class IUtilsDateImpl;
template <int N>
class IUtilsDecimalImpl;

// The utilities singleton (getInstance); see the file comment for who owns
// what it makes.
class ZEDEDOZE_EXPORT IUtilsCommon {
public:
    // The kit's product type, mapped from the utilities library's number.
    enum EProductType {
        IPRODUCT_TYPE_1 = 1,     // product type 1
        IPRODUCT_TYPE_2 = 2,     // product type 2
        IPRODUCT_TYPE_3 = 3,     // product type 4
        IPRODUCT_TYPE_OTHER = 4  // any other number
    };

    // The process's one instance, made by the first call (safe when first
    // calls race); null when memory ran out, and the next call tries again.
    static IUtilsCommon* getInstance();

    // A catalog opened by IMsgCatalogImpl::init(firstName, catalogName), or
    // null when it did not open; nothing is reported then (imsgcat.h:
    // IGetMsgCatalogFiles tells where the files were looked for).
    virtual IMsgCatalog* createMsgCatalog(const IUString& firstName, const IUString& catalogName) const = 0;
    // Deletes the catalog and sets catalog to null (a null one only stays null).
    virtual void destroyMsgCatalog(IMsgCatalog*& catalog) const = 0;
    // A locale for the code page, or null (37006 or 37007 reported).
    virtual ILocale* createLocale(unsigned int codePageId) const = 0;
    // Deletes the locale and sets locale to null (a null one only stays null).
    virtual void destroyLocale(ILocale*& locale) const = 0;
    // A version parsed from text, or null: a null text reports 37000, a text
    // that does not parse has reported its own message.
    virtual IVersion* createVersion(const char* text) const = 0;
    // Always a version, null only when memory ran out.
    virtual IVersion* createVersion(unsigned int major, unsigned int minor, unsigned int patchLevel) const = 0;
    // Deletes the version and sets version to null (a null one only stays null).
    virtual void destroyVersion(IVersion*& version) const = 0;
    // The global locale's language code ("en"); IFAILURE (37005 reported,
    // code untouched) when no global locale is set up.
    virtual ISTATUS getLanguageCode(IUString& code) const = 0;
    // The date utilities (iutildat.h) and the decimal utilities of 18 and 28
    // digits (iutildec.h): never null, owned by the instance, not to be freed.
    virtual const IUtilsDate* getUtilsDate() const = 0;
    virtual const IUtilsDecimal<2>* getUtilsDecimal18() const = 0;
    virtual const IUtilsDecimal<3>* getUtilsDecimal28() const = 0;
    // The product type from the utilities library's number (ZEDEDOZE_PRODUCT_TYPE,
    // read at each call): 1, 2 and 4 map to the first three values, any
    // other number to IPRODUCT_TYPE_OTHER.
    virtual EProductType getProductType() const = 0;
    // Makes the global locale from the name last chosen (ISetGlobalLocale
    // below; "" when none was, which makes English in UTF-8), replacing the
    // current one; IFAILURE (nothing reported) when the engine does not make
    // it. Call it before other threads use catalogs or locales.
    virtual ISTATUS initThreadStructs() const = 0;
    // Removes the global locale, if any; always ISUCCESS.
    virtual ISTATUS deinitThreadStructs() const = 0;
    // The instance is never destroyed (not even at unload).
    virtual ~IUtilsCommon();

protected:
    IUtilsCommon() {}
};

// ---- implementation class: exported for the binary interface only ----------
// Not for kit code: kit code gets the instance from the utilities singleton and uses
// it through IUtilsCommon* (getInstance); this class, its constructors and init may change with the
// engines behind it.
class ZEDEDOZE_EXPORT IUtilsCommonImpl : public IUtilsCommon {
public:
    IUtilsCommonImpl();
    virtual ~IUtilsCommonImpl();

    virtual IMsgCatalog* createMsgCatalog(const IUString& firstName, const IUString& catalogName) const;
    virtual void destroyMsgCatalog(IMsgCatalog*& catalog) const;
    virtual ILocale* createLocale(unsigned int codePageId) const;
    virtual void destroyLocale(ILocale*& locale) const;
    virtual IVersion* createVersion(const char* text) const;
    virtual IVersion* createVersion(unsigned int major, unsigned int minor, unsigned int patchLevel) const;
    virtual void destroyVersion(IVersion*& version) const;
    virtual ISTATUS getLanguageCode(IUString& code) const;
    virtual const IUtilsDate* getUtilsDate() const;
    virtual const IUtilsDecimal<2>* getUtilsDecimal18() const;
    virtual const IUtilsDecimal<3>* getUtilsDecimal28() const;
    virtual EProductType getProductType() const;
    virtual ISTATUS initThreadStructs() const;
    virtual ISTATUS deinitThreadStructs() const;

    // Sets the name initThreadStructs gives the global locale
    // ("language[_COUNTRY][.codepage]"); shared by every instance. Kit code
    // uses ISetGlobalLocale instead.
    void setLocaleString(const ZvUString& name);

private:
    IUtilsCommonImpl(const IUtilsCommonImpl&);
    IUtilsCommonImpl& operator=(const IUtilsCommonImpl&);
    bool isComplete() const; // every utilities object was made
    friend class IUtilsCommon;

    IUtilsDateImpl* m_pUtilsDate;              // owned
    IUtilsDecimalImpl<2>* m_pUtilsDecimal18;   // owned
    IUtilsDecimalImpl<3>* m_pUtilsDecimal28;   // owned

    static ZvUString m_sLocaleString;          // built at load, released at unload
};

// Chooses the global locale from kit code: name is "language[_COUNTRY]
// [.codepage]" ("de_DE.1252", "ja.932"; "" for the default). Makes the
// global locale at once, replacing the current one, and keeps the name for
// later initThreadStructs calls. IFAILURE, with the global locale and the
// kept name unchanged, for an unknown language, country or code page
// (nothing reported) or a null name (37000 reported). Like
// initThreadStructs, call it before other threads use catalogs or locales.
//
// Until a global locale is made there is none: opening a catalog asserts
// (unit imsgcati) and reads its English file, and getLanguageCode fails. The default name "" (also what
// initThreadStructs uses when no name was chosen) makes English in UTF-8,
// en_US.65001.
ZEDEDOZE_EXPORT ISTATUS ISetGlobalLocale(const char* name);

#endif
