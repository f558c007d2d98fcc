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

protected:
    ZvLocale() {}
};

#endif
