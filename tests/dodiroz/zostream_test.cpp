// zostream_test.cpp - the output stream's formats, its memory and
// descriptor sinks, and how it keeps a write failure.
#include <zededoze/zostream.h>

#include "dodiroz/zostreamsink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>
#if defined(_WIN32)
#include <filesystem>
#include <io.h>
#include <sys/stat.h>
#include "temp_files.h"
#endif


namespace {

// Built from the length rather than up to the terminator, so zero units inside the text take part
// in the comparison.
std::u16string textOf(const zostream& s)
{
    return std::u16string(s.getText(), s.getLength());
}

// For ASCII alone: where char is signed, a byte such as 0xE9 would be sign-extended to 0xFFE9
// here.
std::u16string widen(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

struct FormatCase {
    const char* name;
    // A std::function rather than a plain function pointer, because the infinity and NaN rows
    // capture their value.
    std::function<void(zostream&)> write;
    // Not owned: a string whose c_str() is put here must outlive the table.
    const char* expected;
};

TEST(ZoStreamFormat, ValuesAreWrittenAsTheCLocalePrintsThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Doubles appear with the fewest digits that read back as the same value: 0.1 stays "0.1",
    // while 0.1 + 0.2 differs from 0.3 and needs all 17 digits. Exponents carry a sign and at
    // least two digits, as in 1.25e-07.
    const FormatCase cases[] = {
        {"int zero", [](zostream& s) { s << 0; }, "0"},
        {"int min", [](zostream& s) { s << INT_MIN; }, "-2147483648"},
        {"unsigned max", [](zostream& s) { s << UINT_MAX; }, "4294967295"},
#if ULONG_MAX > 0xFFFFFFFFu
        {"long min", [](zostream& s) { s << LONG_MIN; }, "-9223372036854775808"},
        {"unsigned long max", [](zostream& s) { s << ULONG_MAX; }, "18446744073709551615"},
#else // long has 32 bits on Windows
        {"long min", [](zostream& s) { s << LONG_MIN; }, "-2147483648"},
        {"unsigned long max", [](zostream& s) { s << ULONG_MAX; }, "4294967295"},
#endif
        {"long long", [](zostream& s) { s << -5LL; }, "-5"},
        {"unsigned long long", [](zostream& s) { s << 7ULL; }, "7"},
        {"double 0.1", [](zostream& s) { s << 0.1; }, "0.1"},
        {"double 1.5", [](zostream& s) { s << 1.5; }, "1.5"},
        {"double integral", [](zostream& s) { s << 100.0; }, "100"},
        {"double negative zero", [](zostream& s) { s << -0.0; }, "-0"},
        {"double large", [](zostream& s) { s << 1e20; }, "1e+20"},
        {"double small", [](zostream& s) { s << 1.25e-7; }, "1.25e-07"},
        {"double full precision", [](zostream& s) { s << 0.1 + 0.2; }, "0.30000000000000004"},
        {"double max", [](zostream& s) { s << DBL_MAX; }, "1.7976931348623157e+308"},
        {"double denormal", [](zostream& s) { s << 5e-324; }, "5e-324"},
        {"double inf", [inf](zostream& s) { s << -inf; }, "-inf"},
        {"double nan", [nan](zostream& s) { s << nan; }, "nan"},
        {"long double", [](zostream& s) { s << 0.1L; }, "0.1"},
        {"long double beyond double", [](zostream& s) { s << 1e400L; }, "1e+400"},
        {"float", [](zostream& s) { s << 0.1f; }, "0.1"},
        {"char", [](zostream& s) { s << 'A'; }, "A"},
        {"narrow text", [](zostream& s) { s << "a b"; }, "a b"},
        {"narrow null", [](zostream& s) { s << static_cast<const char*>(nullptr); }, ""},
        {"wide null", [](zostream& s) { s << static_cast<const IUChar*>(nullptr); }, ""},
        {"wide text", [](zostream& s) { s << u"wide"; }, "wide"},
        {"unit and put", [](zostream& s) { s << u'x'; s.put(u'y'); }, "xy"},
        {"mixed", [](zostream& s) { s << "n=" << 3 << u", x=" << -2.5 << '!'; }, "n=3, x=-2.5!"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A stream for each row, so that neither text nor state carries over from the row before.
        zostream s;
        c.write(s);
        EXPECT_EQ(textOf(s), widen(c.expected));
        EXPECT_EQ(s.getText()[s.getLength()], 0); // zero-terminated
        EXPECT_TRUE(s.isGood());
    }
}

TEST(ZoStreamFormat, NarrowTextIsWidenedBytePerUnit)
{
    zostream s;
    // Bytes above 0x7F must widen as unsigned values: 0xE9 gives U+00E9 and 0xFF gives U+00FF,
    // also where char is signed and these chars are negative.
    s << "caf\xE9" << '\xFF';
    EXPECT_EQ(textOf(s), std::u16string(u"caf\u00E9\u00FF"));
}

TEST(ZoStreamFormat, FloatFlagGivesFloatPrecisionToTheNextDoubleOnly)
{
    zostream s;
    s.m_bFloat = 1;
    s << 7 << ' ';            // not a double: the flag waits
    EXPECT_EQ(s.m_bFloat, 1);
    s << 0.1L << ' ';         // nor is a long double
    EXPECT_EQ(s.m_bFloat, 1);
    // The double nearest to this float is 0.10000000149011612. With the flag set, digits enough
    // for a float suffice, which gives "0.1"; the same value two lines below, after the flag is
    // cleared, prints in full.
    s << static_cast<double>(0.1f) << ' ';
    EXPECT_EQ(s.m_bFloat, 0); // cleared by that double
    s << static_cast<double>(0.1f);
    EXPECT_EQ(textOf(s), std::u16string(u"7 0.1 0.1 0.10000000149011612"));

    // A value no float can hold keeps its own precision.
    zostream big;
    big.m_bFloat = 1;
    // 1e300 lies far above FLT_MAX, about 3.4e38, so float digits cannot describe it; the flag is
    // still used up.
    big << 1e300;
    EXPECT_EQ(textOf(big), std::u16string(u"1e+300"));
    EXPECT_EQ(big.m_bFloat, 0);

    zostream special;
    special.m_bFloat = 1;
    special << -std::numeric_limits<double>::infinity();
    special.m_bFloat = 1;
    // Adding 0.0 turns the float into a double, the type the flag applies to. The value is the
    // float just below FLT_MAX, so it still gets the short float form.
    special << std::nextafter(FLT_MAX, 0.0f) + 0.0; // within range
    EXPECT_EQ(textOf(special), std::u16string(u"-inf3.4028233e+38"));
}

template <int N>
ZvDecimalFixed<N> decimal(const char* text)
{
    ZvDecimalFixed<N> d;
    d.convertFrom(text, nullptr, '\0', '.');
    return d;
}

// Sets the fields directly, to reach flags and scales beyond those of the text cases. The higher
// words are cleared, so the value is low divided by ten to the power of scale: 5 with scale 2 is
// 0.05, and 5 with scale -3 is 5000.
template <int N>
ZvDecimalFixed<N> raw(unsigned flags, int scale, unsigned low)
{
    ZvDecimalFixed<N> d;
    d.m_nFlags = flags;
    d.m_nScale = scale;
    for (int i = 0; i < N; ++i)
        d.m_integer.m_nWords[i] = 0;
    d.m_integer.m_nWords[0] = low;
    return d;
}

TEST(ZoStreamFormat, DecimalsAreWrittenAsTheirText)
{
    // 1 with scale 100, that is 99 zeros after the point and then the 1. It is a named string
    // because the table keeps a pointer into it.
    const std::string tiny = "0." + std::string(99, '0') + "1";
    // Flags 12 and 8 differ in the bit of value 4. With it a zero of scale 2 prints as "0.00",
    // without it as "0"; a non-zero value keeps its decimals either way, as 0.05 shows.
    const FormatCase cases[] = {
        {"18 digits", [](zostream& s) { s << decimal<2>("-12.50"); }, "-12.50"},
        {"18 largest", [](zostream& s) { s << decimal<2>("999999999999999999"); }, "999999999999999999"},
        {"28 digits", [](zostream& s) { s << decimal<3>("-0.0000000000000000000000000001"); },
         "-0.0000000000000000000000000001"},
        {"28 largest", [](zostream& s) { s << decimal<3>("9999999999999999999999999999"); },
         "9999999999999999999999999999"},
        {"zero keeping its scale", [](zostream& s) { s << raw<2>(12, 2, 0); }, "0.00"},
        {"zero without the flag", [](zostream& s) { s << raw<3>(8, 2, 0); }, "0"},
        {"non-zero without the flag", [](zostream& s) { s << raw<2>(8, 2, 5); }, "0.05"},
        {"scale beyond the precision", [](zostream& s) { s << raw<2>(12, 100, 1); }, tiny.c_str()},
        {"negative scale", [](zostream& s) { s << raw<3>(12, -3, 5); }, "5000"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        zostream s;
        c.write(s);
        EXPECT_EQ(textOf(s), widen(c.expected));
        EXPECT_TRUE(s.isGood());
    }
}

TEST(ZoStreamWrite, WriteTakesExactlyTheCountZerosIncluded)
{
    // The zero at index 1 separates the two readings: a count of 3 passes over it and writes three
    // units, while -1 stops there and writes just "a". Another negative length writes nothing and
    // leaves the stream good.
    const IUChar text[] = {u'a', 0, u'b', u'c', 0};
    struct Case {
        int length;
        std::u16string expected;
    } cases[] = {
        {0, u""},
        {3, std::u16string(u"a\0b", 3)},
        {-1, u"a"},  // the kit's "up to the terminator"
        {-2, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        zostream s;
        s.write(text, c.length);
        EXPECT_EQ(textOf(s), c.expected);
        EXPECT_TRUE(s.isGood());
    }
    zostream s;
    // A null text with a positive count must add nothing rather than be read.
    s.write(nullptr, 5);
    EXPECT_EQ(s.getLength(), 0u);
}

TEST(ZoStreamMemory, GrowsToLongTextsAndFlushChangesNothing)
{
    zostream s;
    EXPECT_EQ(s.getLength(), 0u);
    // Even before the first write getText() points to a terminated empty text, so callers need no
    // null check.
    EXPECT_EQ(s.getText()[0], 0);
    std::u16string expected;
    // The numbers 0 to 19999 have 88890 digits and there are 20000 commas, so the text reaches
    // 108890 units in small steps and any loss while growing shows in the comparison.
    for (int i = 0; i < 20000; ++i) {
        s << i << u',';
        expected += widen(std::to_string(i)) + u",";
    }
    s.flush();
    EXPECT_EQ(textOf(s), expected);
    EXPECT_EQ(s.getText()[s.getLength()], 0);
}

TEST(ZoStreamMemory, ATextBeyondWhatALengthCanCountIsRefusedAndKeepsTheText)
{
    ZoMemorySink sink;
    // Four units are held first, so the refused count would bring the total to 4294967299, more
    // than an unsigned length can hold. Where std::size_t has 32 bits the plain sum would wrap to
    // 3, so a check made on the sum alone would miss it.
    ASSERT_TRUE(sink.append(u"kept", 4));
    // The units are never read: the count alone is refused.
    EXPECT_FALSE(sink.append(u"x", std::size_t(UINT_MAX)));
    EXPECT_EQ(std::u16string(sink.text(), sink.length()), std::u16string(u"kept"));
}

#if defined(_WIN32)
// Windows' pipes cannot be read without blocking: a file stands in, written
// through one descriptor and read back through another, to see exactly what
// reached it.
class Pipe {
public:
    Pipe() : m_sFile(m_dir.path() + "\\sink")
    {
        // Binary mode matters: in text mode the runtime would turn each "\n" into "\r\n" and the
        // bytes read back would differ from those written.
        m_fds[1] = ::_open(m_sFile.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        m_fds[0] = -1;
        EXPECT_GE(m_fds[1], 0);
    }
    ~Pipe()
    {
        if (m_fds[1] >= 0)
            ::_close(m_fds[1]);
    }
    int writeEnd() const { return m_fds[1]; }
    void closeWriteEnd()
    {
        ::_close(m_fds[1]);
        // Marks the end as closed, so the destructor does not close the number a second time.
        m_fds[1] = -1;
    }
    // What was written since the last drain, read through a descriptor of
    // its own.
    std::string drain()
    {
        std::string out;
        const int fd = ::_open(m_sFile.c_str(), _O_RDONLY | _O_BINARY);
        if (fd < 0)
            return out;
        ::_lseek(fd, m_nRead, SEEK_SET);
        char buffer[4096];
        for (int n; (n = ::_read(fd, buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(n));
        ::_close(fd);
        // Moves the start of the next drain past what was just read: after "small" the next one
        // begins at byte 5.
        m_nRead += static_cast<long>(out.size());
        return out;
    }

private:
    // Must stay declared before m_sFile, whose initializer calls m_dir.path(): members are
    // initialized in the order of their declaration.
    TempDir m_dir;
    std::string m_sFile;
    long m_nRead = 0;
    int m_fds[2];
};
#else
// A pipe whose read end does not block, to see exactly what reached it.
class Pipe {
public:
    Pipe()
    {
        EXPECT_EQ(::pipe(m_fds), 0);
        ::fcntl(m_fds[0], F_SETFL, O_NONBLOCK);
    }
    ~Pipe()
    {
        ::close(m_fds[0]);
        // closeWriteEnd leaves -1 here, which keeps the descriptor from being closed twice.
        if (m_fds[1] >= 0)
            ::close(m_fds[1]);
    }
    int writeEnd() const { return m_fds[1]; }
    void closeWriteEnd()
    {
        ::close(m_fds[1]);
        m_fds[1] = -1;
    }
    std::string drain()
    {
        std::string out;
        char buffer[4096];
        for (;;) {
            // With O_NONBLOCK an empty pipe makes read return -1 at once instead of waiting, and a
            // closed write end gives 0. Both end the drain, so "nothing written yet" comes back as
            // an empty string.
            ssize_t n = ::read(m_fds[0], buffer, sizeof buffer);
            if (n <= 0)
                return out;
            out.append(buffer, static_cast<std::size_t>(n));
        }
    }

private:
    int m_fds[2];
};
#endif

// A surrogate without its partner becomes U+FFFD, the bytes EF BF BD. In the last row the first
// D83D is followed by another high unit and is replaced, while the second joins DE00 into U+1F600.
TEST(ZoStreamDescriptor, EncodesUtf8AndTurnsLoneSurrogatesIntoReplacements)
{
    struct Case {
        const char* name;
        std::u16string units;
        std::string bytes;
    } cases[] = {
        {"ascii", u"abc", "abc"},
        {"two bytes", u"\u00E9", "\xC3\xA9"},
        {"three bytes", u"\u20AC", "\xE2\x82\xAC"},
        {"pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"lone low", std::u16string(1, char16_t(0xDC00)) + u"x", "\xEF\xBF\xBDx"},
        {"high then letter", std::u16string(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx"},
        {"high at the end", std::u16string(1, char16_t(0xDBFF)), "\xEF\xBF\xBD"},
        {"two highs then low", std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pipe pipe;
        {
            zostream s(pipe.writeEnd());
            s.write(c.units.data(), static_cast<int>(c.units.size()));
            EXPECT_EQ(s.getLength(), 0u); // a descriptor stream keeps no text
            EXPECT_EQ(s.getText()[0], 0);
        } // the destructor flushes and ends an unfinished pair
        // Read after the stream is gone, since a high unit at the end is held back until the
        // destructor knows that no partner will follow.
        EXPECT_EQ(pipe.drain(), c.bytes);
    }
}

TEST(ZoStreamDescriptor, APairSplitAcrossWritesAndAFlushStaysOneCharacter)
{
    Pipe pipe;
    // Declared after the pipe and so destroyed before it, while the descriptor its destructor
    // flushes to is still open.
    zostream s(pipe.writeEnd());
    s << char16_t(0xD83D);
    // Flushing here must not give up on the pair: the high unit stays in the stream, and the low
    // unit that follows completes U+1F600.
    s.flush();
    EXPECT_EQ(pipe.drain(), "");
    s << char16_t(0xDE00);
    s.flush();
    EXPECT_EQ(pipe.drain(), "\xF0\x9F\x98\x80");
}

TEST(ZoStreamDescriptor, Utf16leWritesEveryUnitAsItStands)
{
    Pipe pipe;
    {
        // The second argument selects UTF-16LE, where a lone DC00 goes out as it is, without a
        // replacement.
        zostream s(pipe.writeEnd(), ITRUE);
        s << u"A\u20AC" << char16_t(0xDC00);
    }
    // Low byte first: 41 00, AC 20, 00 DC. The explicit 6 is needed because the bytes include
    // zeros, which would end the literal early.
    EXPECT_EQ(pipe.drain(), std::string("A\0\xAC\x20\x00\xDC", 6));
}

TEST(ZoStreamDescriptor, BuffersUntilFlushOrAFullBuffer)
{
    Pipe pipe;
    zostream s(pipe.writeEnd());
    s << "small";
    EXPECT_EQ(pipe.drain(), "");
    s.flush();
    EXPECT_EQ(pipe.drain(), "small");

    // The POSIX pipe's write end blocks and nothing reads until the whole text is handed over, so
    // this text has to fit the pipe's capacity; a much larger BUFFER_BYTES would make the test
    // hang.
    std::string big(ZoFdSink::BUFFER_BYTES * 3 + 17, 'q');
    s << big.c_str();
    std::string early = pipe.drain();
    // At most one buffer of the 3 * BUFFER_BYTES + 17 bytes can still be held back, so at least
    // two buffers' worth must have arrived before the flush.
    EXPECT_GE(early.size(), std::size_t(ZoFdSink::BUFFER_BYTES) * 2); // written as the buffer filled
    s.flush();
    EXPECT_EQ(early + pipe.drain(), big);
    EXPECT_TRUE(s.isGood());
}

TEST(ZoStreamDescriptor, TheDescriptorStaysTheCallers)
{
    Pipe pipe;
    {
        zostream s(pipe.writeEnd());
        s << "one";
    }
#if !defined(_WIN32)
    EXPECT_NE(::fcntl(pipe.writeEnd(), F_GETFD), -1); // still open
#endif
    // Writing directly after the stream's end shows that the descriptor still works, and the order
    // "onetwo" that the destructor had already flushed.
    EXPECT_EQ(::write(pipe.writeEnd(), "two", 3), 3);
    EXPECT_EQ(pipe.drain(), "onetwo");
}

// A write call the tests control.
struct FakeWrite {
    enum Mode { Dribble, Fail, NoProgress } mode;
    std::string written;
    int calls = 0;
};
// The write hook is a plain function without a context argument, so it finds the state of the
// running test through this pointer.
FakeWrite* g_fake = nullptr;

// Ignores the descriptor, so the streams below can use 99 without anything being open there.
long fakeWrite(int, const void* bytes, std::size_t count)
{
    FakeWrite& f = *g_fake;
    ++f.calls;
    switch (f.mode) {
    case FakeWrite::Dribble:
        // Odd calls take up to three bytes and even calls fail with EINTR, so a text longer than
        // three bytes needs both a resumed partial write and a retry.
        if (f.calls % 2 == 0) { // every other call is interrupted
            errno = EINTR;
            return -1;
        }
        count = count < 3 ? count : 3; // and the rest are cut short
        f.written.append(static_cast<const char*>(bytes), count);
        return static_cast<long>(count);
    case FakeWrite::Fail:
        errno = ENOSPC;
        return -1;
    case FakeWrite::NoProgress:
        // Zero bytes taken and no errno set: a loop that merely repeats until all is written would
        // spin here for ever.
        return 0;
    }
    return -1;
}

class ZoStreamWriteErrors : public testing::Test {
protected:
    void SetUp() override
    {
        g_fake = &m_fake;
        // Installed after g_fake is set, because fakeWrite dereferences it at once. The function
        // replaced is kept for TearDown.
        m_previous = zoSetWriteFunction(fakeWrite);
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the real function returns first, then the pointer is
        // cleared. Streams local to a test body are destroyed before this runs, so their last
        // flush still meets the fake.
        zoSetWriteFunction(m_previous);
        g_fake = nullptr;
    }

    FakeWrite m_fake{FakeWrite::Dribble, {}};
    ZoWriteFunction m_previous = nullptr;
};

TEST_F(ZoStreamWriteErrors, PartialAndInterruptedWritesAreResumed)
{
    zostream s(99);
    s << u"h\u00E9llo, " << 12345 << ' ' << 2.5;
    s.flush();
    EXPECT_TRUE(s.isGood());
    EXPECT_EQ(m_fake.written, "h\xC3\xA9llo, 12345 2.5");
    // The text is 17 bytes, since the é takes two. At three bytes a time that is six accepted
    // calls with five interrupted ones between them, 11 in all.
    EXPECT_GT(m_fake.calls, 10);
}

TEST_F(ZoStreamWriteErrors, AFailedWriteIsKeptAndLaterTextIsDiscarded)
{
    for (FakeWrite::Mode mode : {FakeWrite::Fail, FakeWrite::NoProgress}) {
        SCOPED_TRACE(mode);
        m_fake.mode = mode;
        // Both rounds share m_fake, so the count starts again for each mode.
        m_fake.calls = 0;
        zostream s(99);
        s << "lost";
        EXPECT_TRUE(s.isGood()); // still buffered
        s.flush();
        EXPECT_FALSE(s.isGood());
        EXPECT_EQ(m_fake.calls, 1); // no retry loop on a real failure

        // The fake would accept bytes again from here on, so an empty written shows that the
        // stream itself discards the text after its failure.
        m_fake.mode = FakeWrite::Dribble;
        s << "later";
        s.flush();
        EXPECT_FALSE(s.isGood()); // stays failed
        EXPECT_EQ(m_fake.written, "");
    }
}

TEST_F(ZoStreamWriteErrors, AFailureWhileTheBufferFillsIsKeptToo)
{
    m_fake.mode = FakeWrite::Fail;
    zostream s(99);
    // One byte more than the buffer holds forces a write inside operator<<, so the failure must
    // show without any flush.
    std::string big(ZoFdSink::BUFFER_BYTES + 1, 'z');
    s << big.c_str();
    EXPECT_FALSE(s.isGood());
}

TEST(ZoStreamDescriptor, WritingToAClosedDescriptorFails)
{
    Pipe pipe;
    // A number that was just valid and is now closed. Nothing may open a descriptor between the
    // close and the flush, or the number could be reused and the write would succeed.
    int fd = ::dup(pipe.writeEnd());
    ::close(fd); // fd is now a closed descriptor
    zostream s(fd);
    s << "x";
    s.flush();
    EXPECT_FALSE(s.isGood());
}

} // namespace
