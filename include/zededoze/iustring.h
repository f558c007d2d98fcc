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

// A growable UTF-16 string; copies own their text. A string whose engine
// string could not be made (asserted) reads as empty and ignores changes.
class ZEDEDOZE_EXPORT IUString {
public:
    // Which ends strip() works on; the engine's values, member for member.
    enum EStripType { ISTRIP_LEADING = 1, ISTRIP_TRAILING = 2, ISTRIP_BOTH = 3 };

    // An empty string.
    IUString();
    // A copy of other's text.
    IUString(const IUString& other);
    // count bytes of ASCII text, one unit per byte (IUSTRING_ALL, the
    // default: to the terminator). IUString s("abc"), IUString t = u"abc".
    IUString(const char* text, unsigned int count = IUSTRING_ALL);
    // count units of text (IUSTRING_ALL, the default: to the terminator).
    IUString(const IUChar* text, unsigned int count = IUSTRING_ALL);
    // Multibyte text in the code page of locale (UTF-8 for a null locale).
    IUString(const char* text, const ILocale* locale);
    ~IUString();

    // Copies other's text.
    IUString& operator=(const IUString& other);
    // Replace the text by count bytes of ASCII text, one unit per byte, by
    // count units of text (IUSTRING_ALL: to the terminator; a zero unit ends a
    // counted text too), or by multibyte text in the code page of locale (UTF-8
    // for a null locale; invalid bytes become U+FFFD). A null text is asserted
    // and leaves the string empty.
    void set(const char* text, unsigned int count);
    void set(const IUChar* text, unsigned int count);
    void set(const char* text, const ILocale* locale);

    // The zero-terminated text; valid until the string next changes.
    operator const IUChar*() const;
    const IUChar* getBuffer() const;
    // The units before the terminator, and whether there are none.
    unsigned int getLength() const;
    IBOOLEAN isEmpty() const;

    // Negative, 0 or positive as this string sorts before, equal to or after other.
    int compare(const IUChar* other) const;
    // Position of the first match at or after start, or (unsigned)-1.
    unsigned int find(IUChar ch, unsigned int start) const;
    unsigned int find(const IUChar* text, unsigned int start) const;

    // Empties the string; its storage is kept for the next text.
    void makeEmpty();
    // Full case mapping in the language of locale (root rules for a null
    // locale); return the string.
    IUString& makeUpper(const ILocale* locale);
    IUString& makeLower(const ILocale* locale);
    // Append count copies of ch, or count units of text (IUSTRING_ALL: to the
    // terminator; a zero unit ends it too). A null text is asserted and appends
    // nothing. Return the string.
    IUString& append(IUChar ch, unsigned int count);
    IUString& append(const IUChar* text, unsigned int count);
    // Replace len units at pos by count units of text (stopping at a zero
    // unit), or by count copies of ch; pos and len are clamped to the text. A
    // null text is asserted and removes the len units. Return the string.
    IUString& replace(unsigned int pos, unsigned int len, const IUChar* text, unsigned int count);
    IUString& replace(unsigned int pos, unsigned int len, IUChar ch, unsigned int count);
    // Replaces from by to, at most maxCount times ((unsigned)-1: all).
    IUString& substitute(IUChar from, IUChar to, unsigned int maxCount);
    // Remove the units equal to ch, or to any unit of the zero-terminated set,
    // from the ends type names. A null set is asserted; it, or an empty one,
    // strips nothing. Return the string.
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
    friend void iustringSetUnits(IUString& string, const IUChar* text, unsigned int count);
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
// The floating-point number at the start of s, after blanks, in the C
// locale's syntax whatever locale is (decimal or 0x hexadecimal, exponent,
// inf, nan); out of range: +-HUGE_VAL or a signed zero; 0 when there is no
// number. IUStrtoD sets *end, when end is not null, after what it read.
ZEDEDOZE_EXPORT double IUStrtoD(const IUChar* s, const IUChar** end, const ILocale* locale);
ZEDEDOZE_EXPORT double IUToD(const IUChar* s, const ILocale* locale);
// Whether c is a decimal digit of any script, a letter or digit (Unicode
// properties), or white space (Unicode White_Space).
ZEDEDOZE_EXPORT IBOOLEAN IUIsAnyDigit(IUChar c);
ZEDEDOZE_EXPORT IBOOLEAN IUIsAlnum(IUChar c);
ZEDEDOZE_EXPORT IBOOLEAN IUIsSpace(IUChar c);
// The first unit c in s (the terminator for 0), or null when there is none.
ZEDEDOZE_EXPORT const IUChar* IUStrchr(const IUChar* s, IUChar c);
ZEDEDOZE_EXPORT IUChar* IUStrchr(IUChar* s, IUChar c);

// A multibyte copy of a UTF-16 text in the code page of a locale (the global
// locale when none is given), made once at construction and freed with the
// object. A null text gives a null buffer.
class ZEDEDOZE_EXPORT IMBCSString {
public:
    // Copies text (an IUString, or a zero-terminated UTF-16 text) up to its
    // first zero unit. A null text, or memory that runs out (asserted), leaves a
    // null buffer.
    IMBCSString(const IUString* text, const ILocale* locale);
    IMBCSString(const IUChar* text, const ILocale* locale);
    ~IMBCSString();

    // The zero-terminated copy, owned by this object and freed with it; null
    // when there is none.
    const char* getBuffer() const { return m_pBuffer; }
    operator const char*() const { return m_pBuffer; }

private:
    IMBCSString(const IMBCSString&);            // not copyable
    IMBCSString& operator=(const IMBCSString&);
    void fill(const IUChar* text, unsigned int length, const ILocale* locale);

    char* m_pBuffer; // the zero-terminated copy, or null
};

#endif
