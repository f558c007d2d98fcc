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

// The text engine's UTF-16 string (see the file comment).
class ZEDEDOZE_EXPORT ZvUString {
public:
    // Which ends strip() works on.
    enum EStripType { STRIP_LEADING = 1, STRIP_TRAILING = 2, STRIP_BOTH = 3 };

    // find()'s value for "not found"; used as a count it takes the whole text.
    static const unsigned int NOT_FOUND = (unsigned int)-1;

    // An empty string.
    ZvUString();
    // A copy of other's text.
    ZvUString(const ZvUString& other);
    // At most count units of text, stopping at a zero unit; a null text gives
    // an empty string.
    ZvUString(const IUChar* text, unsigned int count = (unsigned int)-1);
    ~ZvUString();

    // Replace the text by other's, or by at most count units of text, stopping
    // at a zero unit (a null text empties the string); return the string.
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

    // Empties the string and keeps its buffer (release frees it).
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

    // Remove the units equal to ch, or to any unit of the zero-terminated set,
    // from the ends type names (a null or empty set strips nothing); return the
    // string.
    ZvUString& strip(IUChar ch, EStripType type);
    ZvUString& strip(const IUChar* set, EStripType type);

    // ---- The formatting language ---------------------------------------
    //
    // sprint and vsprint format printf-style: the result replaces the
    // string's previous content (the arguments may point into it). The
    // format is 8-bit or UTF-16 and both read alike; the bytes of an 8-bit
    // format, and of %s texts, are widened one to one (Latin-1), never
    // decoded. Numbers print as C's printf prints them in the C locale
    // ("." always).
    //
    //   ZvUString s;
    //   s.sprint("%-8s|%5.1f%%|%S", "disk", 97.25, u"full");  // "disk    | 97.2%|full"
    //   s.sprint(u"%2$S: %1$d", 3, u"errors");                // "errors: 3"
    //
    // A directive is
    //
    //   %[position$][flags][width][.precision][length]conversion
    //
    //   position   1 to 128 followed by "$": the argument's number (below).
    //   flags      any of, in any order:
    //                "-"      left-justify in the width (pads on the right)
    //                "+"      a sign also for positive numbers (d i f e g)
    //                " "      a space where "+" would put its sign
    //                "#"      o: the first digit is 0; x X: 0x / 0X before a
    //                         non-zero value; f e g: always a point; g: the
    //                         trailing zeros are kept
    //                "0"      pad numbers with zeros between sign (or 0x)
    //                         and digits instead of spaces before them;
    //                         ignored with "-", and for d i u o x X when a
    //                         precision is given (%#08o of 5 is 00000005)
    //   width      digits (up to INT_MAX) or "*": the least UTF-16 units
    //              printed, padded with spaces (a character above U+FFFF
    //              counts two). "*" reads an int argument before the
    //              value (or "*n$" argument n); a negative one means "-" and
    //              its magnitude.
    //   precision  "." then digits or "*" ("*n$"); "." alone is 0; a negative
    //              "*" argument counts as no precision. Integers: the least
    //              digits (a precision of 0 prints nothing for 0). f e:
    //              digits after the point (default 6); g: significant digits
    //              (default 6, 0 counts as 1). s: the most bytes read; S: the
    //              most UTF-16 units read, but a pair is never split (one
    //              that starts at the last unit is taken whole); ls: the
    //              most wchar_t characters read. Ignored on c C p.
    //   length     on d i u o x X: hh (char), h (short), l (long), ll (long
    //              long), z (size_t), j (intmax_t) - the argument is read as
    //              that type and, for hh and h, cut to it. On c and s, l
    //              reads wint_t / const wchar_t*. On f F e E g G, l is
    //              accepted and means nothing (the argument is a double).
    //
    //   conversion  argument            prints
    //   d i         int                 signed decimal
    //   u           unsigned int        unsigned decimal
    //   o           unsigned int        octal
    //   x X         unsigned int        hexadecimal, lower / upper case
    //   f F         double              [-]ddd.ddd
    //   e E         double              [-]d.ddde+dd (at least two exponent digits)
    //   g G         double              e or f form, whichever C's %g picks
    //                                   (inf, nan, INF, NAN for the special values)
    //   c           int                 one byte, widened to one unit
    //   lc          wint_t              one character: two units above U+FFFF
    //   C           int (an IUChar)     one UTF-16 unit
    //   s           const char*         a zero-terminated narrow text
    //   ls          const wchar_t*      a zero-terminated wide text, as UTF-16
    //   S           const IUChar*       a zero-terminated UTF-16 text
    //   p           const void*         0x and lower-case hexadecimal; (nil) for null
    //   %           none                "%" (flags and width are ignored)
    //
    // A null text argument of s, ls or S prints "(null)", padded to the width.
    //
    // Positional arguments: a format whose first argument-reading directive
    // is numbered is positional; then every directive, and every "*" in it,
    // must be numbered, and the arguments are read once in the order of
    // their numbers, each with the type its directives give (a number may
    // be used again with the same type). In a sequential format, numbered
    // directives are refused; in a positional one, unnumbered ones.
    //
    // Refused directives are copied to the result as they stand and read no
    // argument, so a faulty format never reads a wrong argument: an unknown
    // conversion (among them %n, which never writes, %a and %q), an unknown
    // flag ("'"), a length modifier the conversion does not take (%hS,
    // %Lf, %hf, %lS), a directive cut off by the end of the format, a width,
    // precision or position too large, position 0, a directive of the other
    // mode, a number used with a second type, and a number after a gap (a
    // lower number that no directive uses, whose type is therefore unknown).
    //
    // If the result cannot be allocated (a width near INT_MAX), the string
    // keeps its previous content and the failure is reported under
    // "zvustring".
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

    // The zero-terminated text (never null), valid until the string next
    // changes; its length in units; whether that length is 0.
    const IUChar* getBuffer() const { return m_pBuffer; }
    unsigned int getLength() const { return m_nLength; }
    bool isEmpty() const { return m_nLength == 0; }

private:
    friend class ZvFormatSink;
    friend class ZvUStringEdit; // the library's inline edits (append, assign)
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
