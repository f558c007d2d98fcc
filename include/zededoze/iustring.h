// iustring.h - the kit's Unicode string, the C-style wide-text functions and
// scoped multibyte copies.
//
// IUString is a growable UTF-16 string owning one engine string. Every
// operation checks its pointer arguments (a null one is reported under
// "iustring" and then treated as an empty text) and hands the work to the
// engine:
//
//   IUString s(u"Hello, world", IUSTRING_ALL);
//   IUString w = s.mid(7, 5);                  // "world"
//   s.append(u'!', 1).makeUpper(nullptr);      // "HELLO, WORLD!"
//   IMBCSString bytes(&s, locale);             // in the locale's code page
//   const char* text = bytes;                  // zero-terminated, owned by bytes
#ifndef ZEDEDOZE_IUSTRING_H
#define ZEDEDOZE_IUSTRING_H

#include <cstdarg>
#include <cstdint>

#include "iframe.h"
#include "iuformat.h"

class ZvUString;
class ILocale;

class ZEDEDOZE_EXPORT IUString {
public:
    // Which ends strip() works on; the engine's values, member for member.
    enum EStripType { ISTRIP_LEADING = 1, ISTRIP_TRAILING = 2, ISTRIP_BOTH = 3 };

    IUString();
    IUString(const IUString& other);
    // count bytes of ASCII text, one unit per byte (IUSTRING_ALL, the
    // default: to the terminator). IUString s("abc"), IUString t = u"abc".
    IUString(const char* text, unsigned int count = IUSTRING_ALL);
    // count units of text (IUSTRING_ALL, the default: to the terminator).
    IUString(const IUChar* text, unsigned int count = IUSTRING_ALL);
    // Multibyte text in the code page of locale (UTF-8 for a null locale).
    IUString(const char* text, const ILocale* locale);
    ~IUString();

    IUString& operator=(const IUString& other);
    void set(const char* text, unsigned int count);
    void set(const IUChar* text, unsigned int count);
    void set(const char* text, const ILocale* locale);

    // The zero-terminated text; valid until the string next changes.
    operator const IUChar*() const;
    const IUChar* getBuffer() const;
    unsigned int getLength() const;
    IBOOLEAN isEmpty() const;

    // Negative, 0 or positive as this string sorts before, equal to or after other.
    int compare(const IUChar* other) const;
    // Position of the first match at or after start, or (unsigned)-1.
    unsigned int find(IUChar ch, unsigned int start) const;
    unsigned int find(const IUChar* text, unsigned int start) const;

    void makeEmpty();
    IUString& makeUpper(const ILocale* locale);
    IUString& makeLower(const ILocale* locale);
    IUString& append(IUChar ch, unsigned int count);
    IUString& append(const IUChar* text, unsigned int count);
    IUString& replace(unsigned int pos, unsigned int len, const IUChar* text, unsigned int count);
    IUString& replace(unsigned int pos, unsigned int len, IUChar ch, unsigned int count);
    // Replaces from by to, at most maxCount times ((unsigned)-1: all).
    IUString& substitute(IUChar from, IUChar to, unsigned int maxCount);
    IUString& strip(IUChar ch, EStripType type);
    IUString& strip(const IUChar* set, EStripType type);
    // printf-style formatting that replaces the content; %S is a UTF-16 text
    // (a const IUChar* or an IUString), %C one unit, %s a narrow text widened
    // byte by byte. For kit code this is the typed front end of iuformat.h:
    // each argument keeps its type, a directive that does not match it is
    // asserted and copied as it stands (with C++20 and a literal format, a
    // compile error). Inside the library the C-style variadic forms remain,
    // exported for programs built against earlier headers.
#if defined(ZEDEDOZE_BUILDING)
    IUString& sprint(const char* format, ...);
    IUString& sprint(const IUChar* format, ...);
#else
    template <class... A>
    IUString& sprint(typename zededoze_internal::FormatIdentity<
                         zededoze_internal::FormatString<char, A...> >::type format,
                     const A&... args);
    template <class... A>
    IUString& sprint(typename zededoze_internal::FormatIdentity<
                         zededoze_internal::FormatString<IUChar, A...> >::type format,
                     const A&... args);
#endif
    // Formatting from a va_list, read with the types the directives name
    // (nothing checks them: prefer sprint).
    IUString& vsprint(const char* format, va_list arguments);
    IUString& vsprint(const IUChar* format, va_list arguments);

    // The first min(n, length) units.
    IUString left(unsigned int n) const;
    // At most n units from pos; pos beyond the length is reported under
    // "zvustring" and gives an empty string.
    IUString mid(unsigned int pos, unsigned int n) const;
    // The last min(n, length) units.
    IUString right(unsigned int n) const;

private:
#if defined(ZEDEDOZE_BUILDING)
    // The library's own: a copy of an engine string (out of kit code's
    // overload resolution).
    explicit IUString(const ZvUString& engine);
#endif

    ZvUString* m_pString; // the engine string; null only when its creation failed
};

// An IUString formats as its text.
inline const void* zededoze_internal::formatPointerOf(const IUString& s) { return s.getBuffer(); }

#if !defined(ZEDEDOZE_BUILDING)

template <class... A>
inline IUString& IUString::sprint(
    typename zededoze_internal::FormatIdentity<zededoze_internal::FormatString<char, A...> >::type format,
    const A&... args)
{
    const IFormatArg list[sizeof...(A) + 1] = {zededoze_internal::formatArg(args)..., IFormatArg()};
    IUFormatArgs(*this, format.get(), list, static_cast<unsigned int>(sizeof...(A)));
    return *this;
}

template <class... A>
inline IUString& IUString::sprint(
    typename zededoze_internal::FormatIdentity<zededoze_internal::FormatString<IUChar, A...> >::type format,
    const A&... args)
{
    const IFormatArg list[sizeof...(A) + 1] = {zededoze_internal::formatArg(args)..., IFormatArg()};
    IUFormatArgs(*this, format.get(), list, static_cast<unsigned int>(sizeof...(A)));
    return *this;
}
#endif

// Comparison, copying, search and conversion of zero-terminated UTF-16 texts,
// as the C library's str* functions do for bytes. A null text is asserted
// under "iustring" and read as an empty one; a null destination copies
// nothing and gives null; IUStrtoL and IUStrtoD then set *end (when end is
// not null) to the text, as for a text without a number, and return 0.
ZEDEDOZE_EXPORT int IUStrcmp(const IUChar* a, const IUChar* b);
ZEDEDOZE_EXPORT int IUStricmp(const IUChar* a, const IUChar* b);
ZEDEDOZE_EXPORT int IUStrncmp(const IUChar* a, const IUChar* b, unsigned int n);
ZEDEDOZE_EXPORT int IUStrnicmp(const IUChar* a, const IUChar* b, unsigned int n);
ZEDEDOZE_EXPORT IUChar* IUStrcpy(IUChar* dest, const IUChar* src);
ZEDEDOZE_EXPORT IUChar* IUStrncpy(IUChar* dest, const IUChar* src, unsigned int n);
ZEDEDOZE_EXPORT unsigned int IUStrlen(const IUChar* s);
ZEDEDOZE_EXPORT long IUStrtoL(const IUChar* s, const IUChar** end, int base);
ZEDEDOZE_EXPORT long IUToL(const IUChar* s);
// flag is ITRUE exactly when s is a valid number in range.
ZEDEDOZE_EXPORT int IUToInt32(const IUChar* s, IBOOLEAN& flag);
ZEDEDOZE_EXPORT std::int64_t IUToInt64(const IUChar* s, IBOOLEAN& flag);
ZEDEDOZE_EXPORT double IUStrtoD(const IUChar* s, const IUChar** end, const ILocale* locale);
ZEDEDOZE_EXPORT double IUToD(const IUChar* s, const ILocale* locale);
ZEDEDOZE_EXPORT IBOOLEAN IUIsAnyDigit(IUChar c);
ZEDEDOZE_EXPORT IBOOLEAN IUIsAlnum(IUChar c);
ZEDEDOZE_EXPORT IBOOLEAN IUIsSpace(IUChar c);
ZEDEDOZE_EXPORT const IUChar* IUStrchr(const IUChar* s, IUChar c);
ZEDEDOZE_EXPORT IUChar* IUStrchr(IUChar* s, IUChar c);

// A multibyte copy of a UTF-16 text in the code page of a locale (the global
// locale when none is given), made once at construction and freed with the
// object. A null text gives a null buffer.
class ZEDEDOZE_EXPORT IMBCSString {
public:
    IMBCSString(const IUString* text, const ILocale* locale);
    IMBCSString(const IUChar* text, const ILocale* locale);
    ~IMBCSString();

    const char* getBuffer() const { return m_pBuffer; }
    operator const char*() const { return m_pBuffer; }

private:
    IMBCSString(const IMBCSString&);            // not copyable
    IMBCSString& operator=(const IMBCSString&);
    void fill(const IUChar* text, unsigned int length, const ILocale* locale);

    char* m_pBuffer; // the zero-terminated copy, or null
};

#endif
