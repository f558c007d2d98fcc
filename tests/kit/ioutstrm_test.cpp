// ioutstrm_test.cpp - the output stream as kit code writes to it: 64-bit
// integers, endl and flush.
#include <zededoze.h>

#include <climits>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

namespace {

#if defined(_WIN32)
int makePipe(int fds[2]) { return _pipe(fds, 4096, _O_BINARY); }
int readSome(int fd, char* buffer, unsigned int size) { return _read(fd, buffer, size); }
void closeFd(int fd) { _close(fd); }
#else
int makePipe(int fds[2]) { return pipe(fds); }
int readSome(int fd, char* buffer, unsigned int size) { return static_cast<int>(read(fd, buffer, size)); }
void closeFd(int fd) { close(fd); }
#endif

TEST(IOutputStreamKit, LongLongResolvesAndPrintsAsTheStreamDoes)
{
    zostream text;
    IOutputStreamImpl out;
    out.setData(&text);
    out << (long long)LLONG_MIN << u' ' << (unsigned long long)ULLONG_MAX << u' ' << 0LL << u' ' << -7LL;
    IOutputStream& base = out;
    base << u' ' << 1234567890123LL;
    out.flush();
    zostream reference;
    reference << (long long)LLONG_MIN << u' ' << (unsigned long long)ULLONG_MAX << u' ' << 0LL << u' ' << -7LL << u' '
              << 1234567890123LL;
    EXPECT_EQ(std::u16string(text.getText()), std::u16string(reference.getText()));
    EXPECT_EQ(std::u16string(text.getText()), u"-9223372036854775808 18446744073709551615 0 -7 1234567890123");
}

// endl ends the line and hands it to the descriptor; flush hands on what
// is buffered. Read back through a pipe, which is no terminal.
TEST(IOutputStreamKit, EndlAndFlushHandTheTextToTheDescriptor)
{
    int fds[2];
    ASSERT_EQ(makePipe(fds), 0);
    {
        zostream stream(fds[1]);
        IOutputStreamImpl out;
        out.setData(&stream);
        out << u"first" << endl;
        char buffer[64] = {};
        ASSERT_EQ(readSome(fds[0], buffer, sizeof buffer), 6);
        EXPECT_EQ(std::string(buffer, 6), "first\n");
        out << "second" << flush;
        ASSERT_EQ(readSome(fds[0], buffer, sizeof buffer), 6);
        EXPECT_EQ(std::string(buffer, 6), "second");
    }
    closeFd(fds[0]);
    closeFd(fds[1]);
}

} // namespace
