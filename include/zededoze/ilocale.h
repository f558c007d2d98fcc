// ilocale.h - locales: conversion between UTF-16 and one code page.
//
// Kit code gets a locale from the utilities singleton and passes it to the
// string operations that need a code page:
//
//   ILocale* sjis = IUtilsCommon::getInstance()->createLocale(932);
//   char bytes[64];
//   sjis->U2M(u"\u65e5\u672c", bytes);
//   IUtilsCommon::getInstance()->destroyLocale(sjis);
//
// A null text or buffer is refused with message 37000 and the result 0.
// Characters a code page cannot represent become its substitution
// character; invalid bytes become U+FFFD. One locale may convert on many
// threads at once. Copies of an ILocaleImpl own engine locales of their own.
#ifndef ZEDEDOZE_ILOCALE_H
#define ZEDEDOZE_ILOCALE_H

#include "iframe.h"

class ZvLocale;

// A converter between UTF-16 and one code page. Kit code gets one from
// IUtilsCommon::createLocale and uses it through this interface only.
class ZEDEDOZE_EXPORT ILocale {
public:
    // The Windows code-page number the locale converts (932, 1252, 65001...).
    virtual unsigned int getCodePageId() const = 0;
    // ITRUE when every character of text converts to this code page and
    // back unchanged; position then receives the text's length in units.
    // IFALSE (position untouched) when one does not.
    virtual IBOOLEAN isValidStr(const IUChar* text, unsigned int& position) const = 0;
    // The most bytes one character takes in the code page (1 for 1252, 2
    // for 932, 4 for 65001, more for pages with shift sequences counted
    // apart): a destination of length x this + 1 bytes holds any text.
    virtual unsigned int getMaxMBCSBytesPerChar() const = 0;
    // Whole zero-terminated text into a destination the caller sized (see
    // getMaxMBCSBytesPerChar), with a terminator; returns the bytes written
    // without the terminator.
    virtual unsigned int U2M(const IUChar* source, char* destination) const = 0;
    // Bounded: at most capacity units, whole characters only, no terminator;
    // truncated tells whether the source was not consumed whole. A negative
    // length means up to the zero byte. Each call starts in the code page's
    // initial shift state; a character cut off at the end becomes U+FFFD.
    virtual unsigned int M2U(const char* source, int sourceLength, IUChar* destination,
                             unsigned int capacity, IBOOLEAN& truncated) const = 0;
    // Whole zero-terminated bytes into a destination the caller sized (one
    // unit per byte and a terminator always suffice); returns the units
    // written without the terminator.
    virtual unsigned int M2U(const char* source, IUChar* destination) const = 0;
    // Mode IFALSE: every character of codePageId is also in this code page.
    // Mode ITRUE: the two repertoires are the same.
    virtual IBOOLEAN isCompatible(unsigned int codePageId, IBOOLEAN mode) const = 0;
    // Bounded: at most capacity bytes, whole characters only, no terminator;
    // consumed receives the source units used. Each call starts in the code
    // page's initial shift state; flag ITRUE ends the text (a stateful page
    // returns to its initial state, so the bytes decode on their own).
    virtual unsigned int U2MLimited(const IUChar* source, int sourceLength, char* destination,
                                    int capacity, IBOOLEAN flag, int& consumed) const = 0;
    // Give a locale back to IUtilsCommon::destroyLocale rather than deleting it.
    virtual ~ILocale();

protected:
    ILocale() {}
};

// ---- implementation class: exported for the binary interface only ----------
// Not for kit code: kit code gets a locale from the utilities singleton and uses
// it through ILocale*; this class, its constructors and init may change with the
// engines behind it.
class ZEDEDOZE_EXPORT ILocaleImpl : public ILocale {
public:
    // A locale bound to no code page: every conversion fails until init.
    ILocaleImpl();
    virtual unsigned int getCodePageId() const;
    virtual IBOOLEAN isValidStr(const IUChar* text, unsigned int& position) const;
    virtual unsigned int getMaxMBCSBytesPerChar() const;
    virtual unsigned int U2M(const IUChar* source, char* destination) const;
    virtual unsigned int M2U(const char* source, int sourceLength, IUChar* destination,
                             unsigned int capacity, IBOOLEAN& truncated) const;
    virtual unsigned int M2U(const char* source, IUChar* destination) const;
    virtual IBOOLEAN isCompatible(unsigned int codePageId, IBOOLEAN mode) const;
    virtual unsigned int U2MLimited(const IUChar* source, int sourceLength, char* destination,
                                    int capacity, IBOOLEAN flag, int& consumed) const;
    virtual ~ILocaleImpl();
    // Binds the locale to a code page: 37006 when it is unknown, 37007 when
    // the engine locale could not be made.
    virtual ISTATUS init(unsigned int codePageId);

    // The engine locale, null until init succeeded.
    const ZvLocale* getZvLocale() const { return m_pLocale; }

    // A copy owns an engine locale of its own for the same code page (none
    // when other has none or memory ran out).
    ILocaleImpl(const ILocaleImpl& other);
    ILocaleImpl& operator=(const ILocaleImpl& other);

private:
    ZvLocale* m_pLocale; // owned; null until init succeeds
};

#endif
