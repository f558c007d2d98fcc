// ioutstrmi.cpp - IOutputStreamImpl, the kit's output stream over an
// attached zostream.
//
// Each operation checks that a stream is attached and hands its argument to
// the zostream operator of the same type; only a float (widened after the
// stream's float flag is set) and an IUString (written as the zero-terminated
// text of an engine copy) are converted on the way.
#include <zededoze/ioutstrm.h>
#include <zededoze/iustring.h>
#include <zededoze/zostream.h>
#include <zededoze/zvustring.h>

#include "sdkassert.h"

namespace {

// Reports a missing stream; nothing is written then.
bool attached(const zostream* stream)
{
    ZDZ_ASSERT(stream != nullptr);
    return stream != nullptr;
}

} // namespace

IOutputStreamImpl::IOutputStreamImpl() : m_pStream(nullptr) {}

IOutputStreamImpl::IOutputStreamImpl(const IOutputStreamImpl& other) : IOutputStream(), m_pStream(other.m_pStream) {}

IOutputStreamImpl& IOutputStreamImpl::operator=(const IOutputStreamImpl& other)
{
    m_pStream = other.m_pStream;
    return *this;
}

IOutputStreamImpl::~IOutputStreamImpl()
{
    m_pStream = nullptr;
}

void IOutputStreamImpl::setData(zostream* stream)
{
    m_pStream = stream;
}

zostream* IOutputStreamImpl::getData() const
{
    return m_pStream;
}

IOutputStream& IOutputStreamImpl::operator<<(IOutputStream& (*manipulator)(IOutputStream&))
{
    attached(m_pStream);
    ZDZ_ASSERT(manipulator != nullptr);
    if (manipulator)
        manipulator(*this);
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(const ZvDecimalFixed<3>& value)
{
    if (attached(m_pStream))
        *m_pStream << value;
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(const ZvDecimalFixed<2>& value)
{
    if (attached(m_pStream))
        *m_pStream << value;
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(long double value)
{
    if (attached(m_pStream))
        *m_pStream << value;
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(double value)
{
    if (attached(m_pStream))
        *m_pStream << value;
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(float value)
{
    if (attached(m_pStream)) {
        m_pStream->m_bFloat = 1;
        *m_pStream << static_cast<double>(value);
    }
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(unsigned long value)
{
    if (attached(m_pStream))
        *m_pStream << value;
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(long value)
{
    if (attached(m_pStream))
        *m_pStream << value;
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(unsigned int value)
{
    if (attached(m_pStream))
        *m_pStream << value;
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(int value)
{
    if (attached(m_pStream))
        *m_pStream << value;
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(const IUString& text)
{
    if (attached(m_pStream)) {
        // The copy is zero-terminated at the text's length; the stream reads
        // it up to the first zero unit.
        ZvUString copy(text.getBuffer(), text.getLength());
        *m_pStream << copy.getBuffer();
    }
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(IUChar ch)
{
    if (attached(m_pStream))
        *m_pStream << ch;
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(const IUChar* text)
{
    const bool ready = attached(m_pStream);
    ZDZ_ASSERT(text != nullptr);
    if (ready && text)
        *m_pStream << text;
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(char ch)
{
    if (attached(m_pStream))
        *m_pStream << ch;
    return *this;
}

IOutputStream& IOutputStreamImpl::operator<<(const char* text)
{
    const bool ready = attached(m_pStream);
    ZDZ_ASSERT(text != nullptr);
    if (ready && text)
        *m_pStream << text;
    return *this;
}

IOutputStream& IOutputStreamImpl::put(IUChar ch)
{
    if (attached(m_pStream))
        m_pStream->put(ch);
    return *this;
}

IOutputStream& IOutputStreamImpl::write(const IUChar* text, int length)
{
    const bool ready = attached(m_pStream);
    ZDZ_ASSERT(text != nullptr);
    if (ready && text)
        m_pStream->write(text, length);
    return *this;
}

IOutputStream& IOutputStreamImpl::flush()
{
    if (attached(m_pStream))
        m_pStream->flush();
    return *this;
}
