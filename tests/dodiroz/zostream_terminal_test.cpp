// zostream_terminal_test.cpp - a descriptor stream on a terminal writes each
// line as it ends; elsewhere it keeps the text until flush.
#include <zededoze/zostream.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace {

// What can be read from fd within a short wait, without blocking.
std::string available(int fd)
{
    std::string got;
    pollfd p = {fd, POLLIN, 0};
    while (poll(&p, 1, 100) == 1 && (p.revents & POLLIN)) {
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

TEST(ZoStreamTerminal, WritesEachLineAsItEnds)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    termios raw;
    ASSERT_EQ(tcgetattr(terminal, &raw), 0);
    cfmakeraw(&raw); // no "\r\n" for "\n"
    ASSERT_EQ(tcsetattr(terminal, TCSANOW, &raw), 0);
    {
        zostream out(terminal);
        out << u"one\ntwo";
        EXPECT_EQ(available(master), "one\n");
        out << u" more\nthree\n" << u"four";
        EXPECT_EQ(available(master), "two more\nthree\n");
        out.flush();
        EXPECT_EQ(available(master), "four");
        EXPECT_EQ(out.isGood(), ITRUE);
    }
    close(terminal);
    close(master);
}

TEST(ZoStreamTerminal, APipeKeepsTheTextUntilFlush)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    {
        zostream out(fds[1]);
        out << u"one\ntwo\n";
        EXPECT_EQ(available(fds[0]), "");
        out.flush();
        EXPECT_EQ(available(fds[0]), "one\ntwo\n");
    }
    close(fds[0]);
    close(fds[1]);
}

} // namespace
