// ioutstrm.h - the kit's output stream interface over the utilities'
// zostream.
//
// IOutputStreamImpl forwards every write to the zostream attached with
// setData; it never creates or destroys that stream, and wrappers that
// share one stream (by copy, assignment or setData) write to the same text.
// A manipulator is a plain function the stream calls with itself:
//
//   static IOutputStream& newline(IOutputStream& s) { return s << u'\n'; }
//
//   zostream text;                               // the caller's stream
//   IOutputStreamImpl out;
//   out.setData(&text);
//   out << u"sum: " << 42 << ' ' << 0.5f << newline;
//   out.flush();                                 // text.getText(): u"sum: 42 0.5\n"
//
// Every operation returns the stream itself. A descriptor stream on a
// terminal writes each line as it ends (zostream.h). Writing with no stream
// attached, a null text or a null manipulator is a caller's error: it is
// reported under "ioutstrmi" and nothing is written. Failures of the stream
// are the zostream's own (zostream::isGood).
#ifndef ZEDEDOZE_IOUTSTRM_H
#define ZEDEDOZE_IOUTSTRM_H

#include "iframe.h"
#include "zvdecimal.h"

class IUString;
class zostream;

// The kit's output stream: values written as text to the stream behind it.
// Never destroyed through this interface (its destructor is protected).
class ZEDEDOZE_EXPORT IOutputStream {
public:
    // Calls manipulator with this stream; its result is not used.
    virtual IOutputStream& operator<<(IOutputStream& (*manipulator)(IOutputStream&)) = 0;
    // A decimal as its text; a long double or a double as the shortest text
    // that reads back as the value (zostream.h).
    virtual IOutputStream& operator<<(const ZvDecimalFixed<3>& value) = 0;
    virtual IOutputStream& operator<<(const ZvDecimalFixed<2>& value) = 0;
    virtual IOutputStream& operator<<(long double value) = 0;
    virtual IOutputStream& operator<<(double value) = 0;
    // Written as a double with the float precision of the value.
    virtual IOutputStream& operator<<(float value) = 0;
    // An integer in decimal, with "-" for a negative value.
    virtual IOutputStream& operator<<(unsigned long value) = 0;
    virtual IOutputStream& operator<<(long value) = 0;
    virtual IOutputStream& operator<<(unsigned int value) = 0;
    virtual IOutputStream& operator<<(int value) = 0;
    // The text up to its first zero unit.
    virtual IOutputStream& operator<<(const IUString& text) = 0;
    // One UTF-16 unit, or a zero-terminated UTF-16 text.
    virtual IOutputStream& operator<<(IUChar ch) = 0;
    virtual IOutputStream& operator<<(const IUChar* text) = 0;
    // A byte widened to one unit, or a zero-terminated narrow text widened
    // byte by byte.
    virtual IOutputStream& operator<<(char ch) = 0;
    virtual IOutputStream& operator<<(const char* text) = 0;
    // One UTF-16 unit, as operator<< writes it.
    virtual IOutputStream& put(IUChar ch) = 0;
    // length units of text, as zostream::write takes them.
    virtual IOutputStream& write(const IUChar* text, int length) = 0;
    // Hands what the stream buffers to its sink (zostream::flush).
    virtual IOutputStream& flush() = 0;

    // 64-bit integers, the same on every platform (long is 32 bits on
    // Windows): written through write() as their decimal text.
    IOutputStream& operator<<(long long value)
    {
        const unsigned long long magnitude =
            value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        return writeInteger(magnitude, value < 0);
    }
    IOutputStream& operator<<(unsigned long long value) { return writeInteger(value, false); }

protected:
    IOutputStream() {}
    // Not virtual, and not public: a stream is never destroyed through
    // this interface.
    ~IOutputStream() {}

private:
    IOutputStream& writeInteger(unsigned long long magnitude, bool negative)
    {
        IUChar text[21];
        int start = 21;
        do {
            text[--start] = static_cast<IUChar>(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative)
            text[--start] = u'-';
        return write(text + start, 21 - start);
    }
};

// Manipulators: a line end that flushes, and a flush.
//
//   out << u"total: " << 42 << endl;   // written to the descriptor now
inline IOutputStream& endl(IOutputStream& stream) { return stream.put(u'\n').flush(); }
inline IOutputStream& flush(IOutputStream& stream) { return stream.flush(); }

// The IOutputStream over an attached zostream, which it never owns; copies
// write to the same stream (see the file comment).
class ZEDEDOZE_EXPORT IOutputStreamImpl : public IOutputStream {
public:
    using IOutputStream::operator<<; // the 64-bit integers

    // No stream attached.
    IOutputStreamImpl();
    // Both wrappers write to the stream of other.
    IOutputStreamImpl(const IOutputStreamImpl& other);
    IOutputStreamImpl& operator=(const IOutputStreamImpl& other);
    // Detaches; the stream is left alone.
    ~IOutputStreamImpl();

    // Attaches stream (null detaches); the previous one is left alone.
    void setData(zostream* stream);
    // The attached stream, or null.
    zostream* getData() const;

    IOutputStream& operator<<(IOutputStream& (*manipulator)(IOutputStream&));
    IOutputStream& operator<<(const ZvDecimalFixed<3>& value);
    IOutputStream& operator<<(const ZvDecimalFixed<2>& value);
    IOutputStream& operator<<(long double value);
    IOutputStream& operator<<(double value);
    IOutputStream& operator<<(float value);
    IOutputStream& operator<<(unsigned long value);
    IOutputStream& operator<<(long value);
    IOutputStream& operator<<(unsigned int value);
    IOutputStream& operator<<(int value);
    IOutputStream& operator<<(const IUString& text);
    IOutputStream& operator<<(IUChar ch);
    IOutputStream& operator<<(const IUChar* text);
    IOutputStream& operator<<(char ch);
    IOutputStream& operator<<(const char* text);
    IOutputStream& put(IUChar ch);
    IOutputStream& write(const IUChar* text, int length);
    IOutputStream& flush();

private:
    zostream* m_pStream; // the attached stream, not owned; null when none
};

#endif
