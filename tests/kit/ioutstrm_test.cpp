// ioutstrm_test.cpp - the output stream as kit code writes to it: 64-bit
// integers, endl and flush.
#include <zededoze.h>

#include <climits>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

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
    ASSERT_EQ(pipe(fds), 0);
    {
        zostream stream(fds[1]);
        IOutputStreamImpl out;
        out.setData(&stream);
        out << u"first" << endl;
        char buffer[64] = {};
        ASSERT_EQ(read(fds[0], buffer, sizeof buffer), 6);
        EXPECT_EQ(std::string(buffer, 6), "first\n");
        out << "second" << flush;
        ASSERT_EQ(read(fds[0], buffer, sizeof buffer), 6);
        EXPECT_EQ(std::string(buffer, 6), "second");
    }
    close(fds[0]);
    close(fds[1]);
}

} // namespace
