// zvustring.h - the text engine's UTF-16 string, behind IUString.
//
// ZvUString holds one zero-terminated UTF-16 buffer that is never null (an
// empty string is a single zero unit) and its length, read in constant time.
// Short texts live inside the object; longer ones on the heap with amortised
// growth. Kit code makes one to hand text to sdkSetLastError:
//
//   ZvUString text(u"Disk full", (unsigned)-1);
//   sdkSetLastError(50001, text);
//
// Counts follow the kit's convention: (unsigned)-1 means up to the
// terminating zero, and a counted read also stops at a zero unit. Positions
// beyond the length are clamped to the length. No operation throws; when
// memory runs out an operation leaves the string as it was (or empty, for a
// construction) and reports under "zvustring".
#ifndef ZEDEDOZE_ZVUSTRING_H
#define ZEDEDOZE_ZVUSTRING_H

#include <cstdarg>

#include "iframe.h"
#include "ruradovo.h"

class ZvLocale;

class ZEDEDOZE_EXPORT ZvUString {
public:
    // Which ends strip() works on.
    enum EStripType { STRIP_LEADING = 1, STRIP_TRAILING = 2, STRIP_BOTH = 3 };

    // find()'s value for "not found"; used as a count it takes the whole text.
    static const unsigned int NOT_FOUND = (unsigned int)-1;

    ZvUString();
    ZvUString(const ZvUString& other);
    // At most count units of text, stopping at a zero unit; a null text gives
    // an empty string.
    ZvUString(const IUChar* text, unsigned int count = (unsigned int)-1);
    ~ZvUString();

    ZvUString& operator=(const ZvUString& other);
    ZvUString& assign(const ZvUString& other);
    ZvUString& assign(const IUChar* text, unsigned int count);
    // Each byte becomes one unit.
    ZvUString& assignASCII(const char* text, unsigned int count);
    // Converts the zero-terminated text from the code page of locale (UTF-8
    // for a null locale). Returns 0 when the whole text converted cleanly,
    // non-zero when bytes were invalid (they become U+FFFD).
    int assignMBCS(const char* text, const ZvLocale* locale);

    // Exchanges the contents of two strings without copying heap texts.
    void swap(ZvUString& other);

    void makeEmpty();
    // Frees a heap buffer and leaves the string empty; harmless to repeat.
    void release();

    // Full case mapping in the language of locale (root rules for null).
    ZvUString& makeUpper(const ZvLocale* locale);
    ZvUString& makeLower(const ZvLocale* locale);

    // Replaces len units at pos by count units of text (stopping at a zero
    // unit), or by count copies of ch. pos and len are clamped to the text.
    ZvUString& replace(unsigned int pos, unsigned int len, const IUChar* text, unsigned int count);
    ZvUString& replace(unsigned int pos, unsigned int len, IUChar ch, unsigned int count);
    // replace(getLength(), 0, text, count), with a fast path for short pieces.
    ZvUString& append(const IUChar* text, unsigned int count);

    // First position at or after start, or NOT_FOUND. An empty text is found
    // at start when start <= length.
    unsigned int find(IUChar ch, unsigned int start) const;
    unsigned int find(const IUChar* text, unsigned int start) const;

    // Replaces from by to, at most maxCount times ((unsigned)-1: all);
    // returns the string.
    ZvUString& substitute(IUChar from, IUChar to, unsigned int maxCount);

    ZvUString& strip(IUChar ch, EStripType type);
    ZvUString& strip(const IUChar* set, EStripType type);

    // printf-style formatting; the result replaces the previous content. See
    // the formatting language in the README (%S UTF-16 text, %C one unit,
    // positional %1$d, unknown directives copied as they stand).
    ZvUString& sprint(const char* format, ...);
    ZvUString& sprint(const IUChar* format, ...);
    ZvUString& vsprint(const char* format, va_list arguments);
    ZvUString& vsprint(const IUChar* format, va_list arguments);

    // The substring [pos, pos + count) clamped to the text; pos beyond the
    // length reports under "zvustring" and gives an empty string.
    ZvUString mid(unsigned int pos, unsigned int count) const
    {
        if (pos > m_nLength) {
            ruradovoReport(__FILE__, __LINE__);
            return ZvUString();
        }
        return ZvUString(m_pBuffer + pos, count);
    }

    const IUChar* getBuffer() const { return m_pBuffer; }
    unsigned int getLength() const { return m_nLength; }
    bool isEmpty() const { return m_nLength == 0; }

private:
    friend class ZvFormatSink;
    enum { INLINE_CAPACITY = 11 }; // units, the terminator not counted

    // Makes room for capacity units (plus the terminator), keeping the text;
    // false, reported and unchanged when memory runs out.
    bool reserve(unsigned int capacity);
    // Replaces the content by exactly n units of p (zero units included).
    ZvUString& setUnits(const IUChar* p, unsigned int n);
    ZvUString& caseMap(const ZvLocale* locale, bool upper);
    bool isInline() const { return m_pBuffer == m_aInline; }

    IUChar* m_pBuffer;                       // m_aInline or a heap block; never null
    unsigned int m_nLength;                  // units before the terminator
    unsigned int m_nCapacity;                // units the buffer holds, terminator not counted
    IUChar m_aInline[INLINE_CAPACITY + 1];   // storage of short texts
};

#endif
