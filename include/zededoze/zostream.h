// zostream.h - the utilities library's UTF-16 output stream.
//
// A zostream turns values into UTF-16 text and hands it, buffered, to its
// sink: memory, read back with getText(), or a file descriptor that it writes
// UTF-8 (or UTF-16LE) to and does not own. Numbers are written as the C
// locale prints them; decimals as their text.
//
//   zostream out(1);                       // standard output, UTF-8
//   out << u"total: " << 42 << ' ' << 2.5 << '\n';
//   out.flush();
//   if (!out.isGood()) { /* a write failed: the text did not all arrive */ }
//
//   zostream text;                         // in memory
//   text << 1.5 << u'/' << -7L;
//   text.getText();                        // u"1.5/-7"
//
// Formats:
// - Integers in decimal, with "-" for negative values.
// - Floating-point values as the shortest text that reads back as the same
//   value, written as printf would write it in the "C" locale with %f or %e,
//   whichever is shorter: "0.1", "100", "1e+20", "-0", "inf", "nan".
//   When m_bFloat is non-zero, the next double is written with the precision
//   of a float (the shortest text that reads back as the same float) and
//   m_bFloat is cleared.
// - Decimals as the utilities' decimal text: "-", the digits, "." and exactly
//   scale fraction digits ("0.00", "-1.50", "123"); a zero without the
//   scale-keeping flag prints as "0".
// - Narrow characters and texts are widened byte by byte (one unit per byte),
//   as the library's other narrow texts are.
// - A null text writes nothing.
//
// Buffering: a descriptor stream keeps its text until flush, the buffer
// fills, or the stream is destroyed; on a terminal it also writes each line
// as soon as it ends.
//
// Errors: a write that fails (also one that is cut short and cannot go on)
// or memory that runs out makes isGood() IFALSE for good; what follows is
// discarded. An interrupted or partial write of the descriptor is resumed.
// A stream belongs to one thread at a time.
#ifndef ZEDEDOZE_ZOSTREAM_H
#define ZEDEDOZE_ZOSTREAM_H

#include "iframe.h"
#include "zvdecimal.h"

// The UTF-16 output stream into memory or onto a file descriptor; not
// copyable, used by one thread at a time (see the file comment).
class ZEDEDOZE_EXPORT zostream {
public:
    // A stream into memory.
    zostream();
    // A stream to the file descriptor fd, in UTF-8, or in UTF-16LE when
    // utf16le is ITRUE. The descriptor stays the caller's; the stream only
    // writes to it.
    explicit zostream(int fd, IBOOLEAN utf16le = IFALSE);
    // Flushes a descriptor stream.
    ~zostream();

    // A decimal as its text (see Formats above).
    zostream& operator<<(const ZvDecimalFixed<3>& value);
    zostream& operator<<(const ZvDecimalFixed<2>& value);
    // The shortest text that reads back as the same long double.
    zostream& operator<<(long double value);
    // The shortest text that reads back as the same double (as the same float
    // when m_bFloat is set, which it clears).
    zostream& operator<<(double value);
    // As a double written with m_bFloat set.
    zostream& operator<<(float value);
    // An integer in decimal, with "-" for a negative value.
    zostream& operator<<(unsigned long long value);
    zostream& operator<<(long long value);
    zostream& operator<<(unsigned long value);
    zostream& operator<<(long value);
    zostream& operator<<(unsigned int value);
    zostream& operator<<(int value);
    // One UTF-16 unit.
    zostream& operator<<(IUChar ch);
    // The text up to its terminating zero.
    zostream& operator<<(const IUChar* text);
    // A byte widened to one unit, or a zero-terminated narrow text widened
    // byte by byte (a null text writes nothing).
    zostream& operator<<(char ch);
    zostream& operator<<(const char* text);

    // One UTF-16 unit, as operator<<(IUChar) writes it.
    zostream& put(IUChar ch);
    // length units of text, zeros included; -1 means up to the terminating
    // zero, and any other negative length writes nothing.
    zostream& write(const IUChar* text, int length);
    // Hands what is buffered to the descriptor; a memory stream has nothing
    // to hand on.
    zostream& flush();

    // A memory stream's text, zero-terminated: everything written so far.
    // Valid until the next write. A descriptor stream gives an empty text.
    const IUChar* getText() const;
    // Units in getText(), not counting the terminator.
    unsigned int getLength() const;
    // IFALSE once a write or an allocation failed.
    IBOOLEAN isGood() const;

    class Sink; // where the text goes; the engine's own

    int m_bFloat; // non-zero: the next double is written with float precision; cleared after it

private:
    zostream(const zostream&);            // not copyable
    zostream& operator=(const zostream&);

    zostream& append(const IUChar* units, unsigned long count);
    zostream& appendAscii(const char* text, unsigned long count);
    template <int N> zostream& appendDecimal(const ZvDecimalFixed<N>& value);

    Sink* m_pSink;   // memory or descriptor sink; null when its creation failed
    IBOOLEAN m_bGood; // IFALSE once anything was lost
};

#endif
