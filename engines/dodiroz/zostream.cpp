// zostream.cpp - the UTF-16 output stream: formatting and the sinks.
#include <zededoze/zostream.h>
#include <zededoze/ruradovo.h>

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "dodiroz/zostreamsink.h"
#include "zdzutf.h"

// Turns values into text and hands it, as UTF-16 units, to one sink: a growing memory buffer or a
// descriptor with a fixed byte buffer. The insertion operators end in append(), which passes the
// units to m_pSink. m_bGood is the shared state: the first failure clears it, and append() then
// drops what follows. ZO_ASSERT only reports the place and runs on, so each use is followed by a
// real test of the same condition.
#define ZO_ASSERT(cond) ((cond) ? (void)0 : (void)ruradovoReport(__FILE__, __LINE__))

// ---- memory sink ---------------------------------------------------------

bool ZoMemorySink::reserve(std::size_t units)
{
    // The buffer is tested as well as the capacity: a request for 0 units on a fresh sink must
    // still allocate, because append() writes a terminator afterwards.
    if (units <= m_nCapacity && m_pBuffer)
        return true;
    // getLength() reports the length as an unsigned int.
    const std::size_t limit = UINT_MAX - 1;
    if (units > limit)
        return false;
    // Doubles from 32 or the present capacity until the request fits: 100 units on an empty sink
    // go 32, 64, 128. Past half the limit it jumps to the limit, so the doubling cannot overflow
    // and the loop ends.
    std::size_t capacity = m_nCapacity < 32 ? 32 : m_nCapacity;
    while (capacity < units)
        capacity = capacity > limit / 2 ? limit : capacity * 2;
    IUChar* buffer = new (std::nothrow) IUChar[capacity + 1];
    ZO_ASSERT(buffer != nullptr);
    if (!buffer)
        return false;
    // An empty sink may have no buffer yet, and memcpy must not be given null. The old buffer is
    // freed only after the copy, so a failed allocation leaves the text as it was.
    if (m_nLength)
        std::memcpy(buffer, m_pBuffer, m_nLength * sizeof(IUChar));
    buffer[m_nLength] = 0;
    delete[] m_pBuffer;
    m_pBuffer = buffer;
    m_nCapacity = capacity;
    return true;
}

bool ZoMemorySink::append(const IUChar* units, std::size_t count)
{
    // Written as a subtraction because m_nLength + count could wrap; m_nLength never exceeds
    // UINT_MAX - 1, so the right side cannot.
    if (count > UINT_MAX - 1 - m_nLength || !reserve(m_nLength + count))
        return false;
    std::memcpy(m_pBuffer + m_nLength, units, count * sizeof(IUChar));
    m_nLength += count;
    m_pBuffer[m_nLength] = 0;
    return true;
}

// ---- descriptor sink -----------------------------------------------------

bool ZoFdSink::makeRoom(std::size_t bytes)
{
    // A flush empties the whole buffer, so a request that did not fit fits afterwards. Requests
    // must stay below BUFFER_BYTES; the largest here is 6.
    return m_nUsed + bytes <= BUFFER_BYTES || flush();
}

// Takes three bytes; the caller has already made room for them.
void ZoFdSink::putReplacement()
{
    m_nUsed += zdz::utf::encodeUtf8(zdz::utf::kReplacement, m_aBytes + m_nUsed);
}

bool ZoFdSink::append(const IUChar* units, std::size_t count)
{
    if (m_bUtf16le) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!makeRoom(2))
                return false;
            // Low byte first whatever the machine's own order: 0x20AC goes out as AC 20.
            m_aBytes[m_nUsed++] = static_cast<unsigned char>(units[i] & 0xFF);
            m_aBytes[m_nUsed++] = static_cast<unsigned char>(units[i] >> 8);
        }
        return true;
    }
    // A pair may be split between two calls: its first half waits in m_cHigh.
    for (std::size_t i = 0; i < count; ++i) {
        const IUChar u = units[i];
        if (!makeRoom(6)) // a lone high surrogate's replacement and one more character
            return false;
        if (m_cHigh) {
            const IUChar high = m_cHigh;
            // Cleared before the unit is looked at, since the wait ends either way. If the unit is
            // no low half, the waiting one becomes a replacement and the unit itself is then
            // handled as usual, and may start a new wait.
            m_cHigh = 0;
            if (zdz::utf::isTrailSurrogate(u)) {
                m_nUsed += zdz::utf::encodeUtf8(zdz::utf::combineSurrogates(high, u), m_aBytes + m_nUsed);
                continue;
            }
            putReplacement();
        }
        if (zdz::utf::isLeadSurrogate(u))
            m_cHigh = u;
        else if (zdz::utf::isTrailSurrogate(u))
            putReplacement();
        else
            m_nUsed += zdz::utf::encodeUtf8(u, m_aBytes + m_nUsed);
    }
    return true;
}

bool ZoFdSink::flush()
{
    // The count is reset before the write, so bytes that failed to go out are dropped and not sent
    // again by a later flush. m_cHigh is left alone, as its partner may still come.
    const std::size_t used = m_nUsed;
    m_nUsed = 0;
    return zoWriteAll(m_nFd, m_aBytes, used);
}

bool ZoFdSink::finish()
{
    // No partner can follow any more, so the waiting half becomes a replacement. In UTF-16LE mode
    // m_cHigh stays 0 and this is skipped.
    if (m_cHigh) {
        m_cHigh = 0;
        if (!makeRoom(3))
            return false;
        putReplacement();
    }
    return flush();
}

// ---- the stream ----------------------------------------------------------

zostream::zostream() : m_bFloat(0), m_pSink(new (std::nothrow) ZoMemorySink()), m_bGood(ITRUE)
{
    ZO_ASSERT(m_pSink != nullptr);
    if (!m_pSink)
        m_bGood = IFALSE;
}

zostream::zostream(int fd, IBOOLEAN utf16le)
    : m_bFloat(0), m_pSink(new (std::nothrow) ZoFdSink(fd, utf16le != IFALSE)), m_bGood(ITRUE)
{
    ZO_ASSERT(m_pSink != nullptr);
    if (!m_pSink)
        m_bGood = IFALSE;
}

// After a failure nothing more is written. The result of finish() is not kept, so a caller that
// must know whether the text arrived calls flush() and isGood() first.
zostream::~zostream()
{
    if (m_pSink && m_bGood)
        m_pSink->finish();
    delete m_pSink;
}

zostream& zostream::append(const IUChar* units, unsigned long count)
{
    if (count == 0)
        return *this;
    // The m_bGood test also guards the pointer: the constructors clear the flag when there is no
    // sink.
    if (m_bGood && !m_pSink->append(units, count))
        m_bGood = IFALSE;
    return *this;
}

// Widens through a small stack buffer, 300 characters as 128, 128 and 44. Going through unsigned
// char keeps byte 0xE9 at 0x00E9 instead of extending its sign to 0xFFE9.
zostream& zostream::appendAscii(const char* text, unsigned long count)
{
    IUChar wide[128];
    while (count > 0 && m_bGood) {
        const unsigned long chunk = count < 128 ? count : 128;
        for (unsigned long i = 0; i < chunk; ++i)
            wide[i] = static_cast<unsigned char>(text[i]);
        append(wide, chunk);
        text += chunk;
        count -= chunk;
    }
    return *this;
}

namespace {

// Formats value with std::to_chars (shortest round trip for floating
// point, printf's %f or %e style in the "C" locale) and widens it.
template <class T>
unsigned long formatNumber(char (&text)[64], T value)
{
    std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminator, so the length is all the caller has. An error gives 0, which
    // appends nothing and leaves the stream good.
    return r.ec == std::errc() ? static_cast<unsigned long>(r.ptr - text) : 0;
}

} // namespace

// The utilities' decimal text: a zero whose scale is not kept prints with
// scale 0, anything else with its own scale. A scale beyond the precision
// can need more room than any value in range; the text then goes through a
// buffer of the length the converter asks for.
template <int N>
zostream& zostream::appendDecimal(const ZvDecimalFixed<N>& value)
{
    int scale = value.m_nScale;
    if (!(value.m_nFlags & ZvDecimalImpl<N>::FLAG_KEEP_SCALE) && value.m_integer.isZero())
        scale = 0;
    char text[64];
    int cut = 0;
    int written = 0;
    const unsigned int needed = ZiZodStringConvert<char, N>::toString(
        text, static_cast<int>(sizeof text), cut, written, value.m_integer, scale, '\0', '.', -1);
    if (!cut)
        return appendAscii(text, static_cast<unsigned long>(written));
    // needed + 1 is passed on as an int, hence the bound. A longer text or a failed allocation
    // makes the stream bad, and the cut text is not appended.
    char* whole = needed < INT_MAX ? new (std::nothrow) char[needed + 1] : nullptr;
    ZO_ASSERT(whole != nullptr);
    if (!whole) {
        m_bGood = IFALSE;
        return *this;
    }
    ZiZodStringConvert<char, N>::toString(whole, static_cast<int>(needed + 1), cut, written, value.m_integer, scale,
                                          '\0', '.', -1);
    appendAscii(whole, static_cast<unsigned long>(written));
    delete[] whole;
    return *this;
}

zostream& zostream::operator<<(const ZvDecimalFixed<3>& value)
{
    return appendDecimal(value);
}

zostream& zostream::operator<<(const ZvDecimalFixed<2>& value)
{
    return appendDecimal(value);
}

zostream& zostream::operator<<(long double value)
{
    char text[64];
    return appendAscii(text, formatNumber(text, value));
}

zostream& zostream::operator<<(double value)
{
    // The mark holds for one value and is cleared at once, or the next true double would be
    // shortened to float precision.
    const bool asFloat = m_bFloat != 0;
    m_bFloat = 0;
    char text[64];
    // A double beyond the float range cannot have been a float: it keeps
    // its own precision rather than becoming an infinity.
    if (asFloat && !(std::isfinite(value) && std::fabs(value) > FLT_MAX))
        return appendAscii(text, formatNumber(text, static_cast<float>(value)));
    return appendAscii(text, formatNumber(text, value));
}

zostream& zostream::operator<<(float value)
{
    // Marks the value before widening it. 0.1f as a double is 0.10000000149...; narrowed back by
    // the double operator it prints as 0.1.
    m_bFloat = 1;
    return *this << static_cast<double>(value);
}

zostream& zostream::operator<<(unsigned long long value)
{
    // Enough for any 64-bit integer: the longest takes 20 characters, sign included.
    char text[64];
    return appendAscii(text, formatNumber(text, value));
}

zostream& zostream::operator<<(long long value)
{
    char text[64];
    return appendAscii(text, formatNumber(text, value));
}

zostream& zostream::operator<<(unsigned long value)
{
    char text[64];
    return appendAscii(text, formatNumber(text, value));
}

zostream& zostream::operator<<(long value)
{
    char text[64];
    return appendAscii(text, formatNumber(text, value));
}

zostream& zostream::operator<<(unsigned int value)
{
    char text[64];
    return appendAscii(text, formatNumber(text, value));
}

zostream& zostream::operator<<(int value)
{
    char text[64];
    return appendAscii(text, formatNumber(text, value));
}

zostream& zostream::operator<<(IUChar ch)
{
    return append(&ch, 1);
}

zostream& zostream::operator<<(const IUChar* text)
{
    if (!text)
        return *this;
    unsigned long length = 0;
    while (text[length])
        ++length;
    return append(text, length);
}

zostream& zostream::operator<<(char ch)
{
    return appendAscii(&ch, 1);
}

zostream& zostream::operator<<(const char* text)
{
    if (!text)
        return *this;
    return appendAscii(text, std::strlen(text));
}

zostream& zostream::put(IUChar ch)
{
    return append(&ch, 1);
}

// A length of -1 means zero-terminated text; other negative lengths append nothing. A given length
// is taken as it stands, zero units included.
zostream& zostream::write(const IUChar* text, int length)
{
    if (!text)
        return *this;
    if (length == -1)
        return *this << text;
    if (length < 0)
        return *this;
    return append(text, static_cast<unsigned long>(length));
}

zostream& zostream::flush()
{
    if (m_bGood && !m_pSink->flush())
        m_bGood = IFALSE;
    return *this;
}

// The pointer belongs to the sink: an append that grows the buffer, or the stream's end,
// invalidates it. A descriptor stream gives an empty text.
const IUChar* zostream::getText() const
{
    return m_pSink ? m_pSink->text() : u"";
}

unsigned int zostream::getLength() const
{
    return m_pSink ? m_pSink->length() : 0;
}

IBOOLEAN zostream::isGood() const
{
    return m_bGood;
}
