// zostreamsink.h - where a zostream's text goes: memory, or a file
// descriptor in UTF-8 or UTF-16LE.
#ifndef ZEDEDOZE_DODIROZ_ZOSTREAMSINK_H
#define ZEDEDOZE_DODIROZ_ZOSTREAMSINK_H

#include <zededoze/zostream.h>

#include <cstddef>

class zostream::Sink {
public:
    virtual ~Sink() {}
    // Takes count units; false when any of them was lost.
    virtual bool append(const IUChar* units, std::size_t count) = 0;
    // Hands on what is buffered; false when that failed.
    virtual bool flush() = 0;
    // Flushes for the last time, ending any unfinished character.
    virtual bool finish() { return flush(); }
    // The text kept in memory, zero-terminated; empty for a descriptor.
    virtual const IUChar* text() const { return u""; }
    virtual unsigned int length() const { return 0; }
};

// All of the text in one growing zero-terminated buffer.
class ZoMemorySink final : public zostream::Sink {
public:
    ZoMemorySink() : m_pBuffer(nullptr), m_nLength(0), m_nCapacity(0) {}
    ~ZoMemorySink() override { delete[] m_pBuffer; }
    ZoMemorySink(const ZoMemorySink&) = delete;
    ZoMemorySink& operator=(const ZoMemorySink&) = delete;

    bool append(const IUChar* units, std::size_t count) override;
    bool flush() override { return true; }
    const IUChar* text() const override { return m_pBuffer ? m_pBuffer : u""; }
    unsigned int length() const override { return static_cast<unsigned int>(m_nLength); }

private:
    bool reserve(std::size_t units);

    IUChar* m_pBuffer;       // m_nCapacity units and a terminator, or null before the first write
    std::size_t m_nLength;   // units before the terminator
    std::size_t m_nCapacity; // units the buffer holds, terminator not counted
};

// Whether fd is a terminal, where a stream writes each line as it ends.
bool zoIsTerminal(int fd);

// Encodes into a fixed byte buffer and writes it out when it fills up and
// on flush. A high surrogate waits for the unit after it, across flushes,
// so a pair split between two writes still makes one character; a surrogate
// without its partner becomes U+FFFD in UTF-8. UTF-16LE is written unit
// for unit, as it stands.
class ZoFdSink final : public zostream::Sink {
public:
    ZoFdSink(int fd, bool utf16le)
        : m_nFd(fd), m_bUtf16le(utf16le), m_bLineBuffered(zoIsTerminal(fd)), m_cHigh(0), m_nUsed(0)
    {
    }
    ZoFdSink(const ZoFdSink&) = delete;
    ZoFdSink& operator=(const ZoFdSink&) = delete;

    bool append(const IUChar* units, std::size_t count) override;
    bool flush() override;
    bool finish() override;

    enum { BUFFER_BYTES = 8192 };

private:
    bool makeRoom(std::size_t bytes);
    void putReplacement();

    int m_nFd;                             // the caller's descriptor
    bool m_bUtf16le;                       // UTF-16LE instead of UTF-8
    bool m_bLineBuffered;                  // a terminal: each line is written when it ends
    IUChar m_cHigh;                        // a high surrogate waiting for its low half, or 0
    std::size_t m_nUsed;                   // bytes in m_aBytes
    unsigned char m_aBytes[BUFFER_BYTES];  // encoded text not yet written
};

// Writes count bytes to fd, resuming after partial writes and
// interruptions; false on any other failure or when a write makes no
// progress.
bool zoWriteAll(int fd, const unsigned char* bytes, std::size_t count);

// The write call behind zoWriteAll, so tests can make it fail, cut writes
// short or interrupt them. Returns bytes written or -1 with errno set, as
// write(2). Null restores the system's; the previous one is returned.
typedef long (*ZoWriteFunction)(int fd, const void* bytes, std::size_t count);
ZoWriteFunction zoSetWriteFunction(ZoWriteFunction function);

#endif
