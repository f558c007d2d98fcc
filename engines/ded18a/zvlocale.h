// zvlocale.h - the text engine's locale: one language and one code page.
//
// A ZvLocale is immutable once made, so any number of threads may convert
// with one locale at once. The process has at most one global locale, which
// catalogs, the language code and multibyte copies without a locale use;
// setting and destroying it is not synchronised with its readers (callers
// do it before other threads start).
#ifndef ZEDEDOZE_ZVLOCALE_H
#define ZEDEDOZE_ZVLOCALE_H

#include <zededoze/zvustring.h>

class ZvCodePage;

class ZvLocale {
public:
    // Attribute numbers of getAttr and getNumericAttr.
    enum { ATTR_LANGUAGE = 1, ATTR_CODE_PAGE = 2 };

    virtual ~ZvLocale();

    // The global locale, or null when none has been set up.
    static ZvLocale* getGlobalLocale();
    // Makes the global locale from a name "language[_COUNTRY][.codepage]"
    // (the empty name is en_US.65001), replacing any previous one. 0 when
    // made; non-zero (nothing changed) for an unknown language or code page.
    static int setGlobalLocale(const char* name);
    static void destroyGlobalLocale();

    // Attribute 1: the ISO 639 language code ("en"). Empty for other numbers.
    virtual void getAttr(int attribute, ZvUString& out) const = 0;
    // Attribute 2: the code-page identifier. 0 for other numbers.
    virtual int getNumericAttr(int attribute) const = 0;
    // M: the code page's largest character in bytes.
    virtual unsigned int getMaxMBCSBytesPerChar() const = 0;
    // S: the longest shift sequence in bytes (0 for stateless pages).
    virtual unsigned int getSizeOfShiftCode() const = 0;

    // Shift state of bounded conversions: when the indicator is non-zero
    // the page has shift states and conversions start from the initial
    // state word; otherwise they start from 0.
    virtual unsigned int getShiftStateIndicator() const = 0;
    virtual int getInitialShiftState() const = 0;

    // The ISO 639 language code (lower case) and the code page converting.
    virtual const char* getLanguage() const = 0;
    virtual const ZvCodePage& getCodePage() const = 0;

    // Makes a locale from a name as setGlobalLocale takes it; 0 and the new
    // locale (owned by the caller) in out, else non-zero and out untouched.
    static int create(const char* name, ZvLocale*& out);
    // A locale for one code page of the table in the given language (the
    // global locale's, or "en", when null); null for an unknown page.
    static ZvLocale* createForCodePage(unsigned int codePageId, const char* language);

protected:
    ZvLocale() {}

private:
    ZvLocale(const ZvLocale&);
    ZvLocale& operator=(const ZvLocale&);
};

#endif
