// zdzmsg_test.cpp - the catalog checker, run as kit developers run it.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <memory>

#include "temp_files.h"
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

#if defined(_WIN32)
// The tool run through the command interpreter: its path in backslashes,
// the arguments' shell quotes as its double quotes, and the exit status as
// _pclose gives it.
// The tool's command line: its standard error to the pipe, or with
// toOutput its standard output.
std::string toolCommand(std::string arguments, bool toOutput)
{
    std::string tool = ZDZMSG_PATH;
    for (char& c : tool)
        if (c == '/')
            c = '\\';
    for (char& c : arguments)
        if (c == '\'')
            c = '"';
    // cmd /c drops the first and the last quote of a line that starts with
    // one: the whole line is quoted once more.
    return "\"\"" + tool + "\" " + arguments + (toOutput ? " 2>NUL\"" : " 2>&1 >NUL\"");
}
FILE* openPipe(const std::string& command) { return _popen(command.c_str(), "r"); }
int closePipe(FILE* pipe) { return _pclose(pipe); }
#else
std::string toolCommand(const std::string& arguments, bool toOutput)
{
    return std::string(ZDZMSG_PATH) + " " + arguments + (toOutput ? " 2>/dev/null" : " 2>&1 >/dev/null");
}
FILE* openPipe(const std::string& command) { return popen(command.c_str(), "r"); }
int closePipe(FILE* pipe)
{
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// Runs the catalog checker as a separate process and checks its exit status and exact error text.
// Each test writes small catalogs into its own folder, passes their quoted paths through the shell
// and compares what comes back on standard error. The folder is removed after the test.
struct ToolRun {
    int status;         // exit status
    std::string errors; // what it wrote to standard error
};

// Catalog files written for one test in a folder of their own.
class ZdzmsgTest : public ::testing::Test {
protected:
#if defined(_WIN32)
    void SetUp() override
    {
        m_pDir = std::make_unique<TempDir>();
        m_sDir = m_pDir->path();
    }
    void TearDown() override { m_pDir.reset(); }
    std::unique_ptr<TempDir> m_pDir;
#else
    void SetUp() override
    {
        char pattern[] = ZDZ_TEST_BINARY_DIR "/zdzmsg-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_sDir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_sDir + "'").c_str()); }
#endif

    std::string write(const std::string& name, const std::string& content)
    {
        const std::string path = m_sDir + "/" + name;
        // The temporary stream closes at the end of this statement, so the content is on file
        // before the tool is run.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Runs the tool; errors holds its standard error, or with toOutput its
    // standard output.
    ToolRun run(const std::string& arguments, bool toOutput = false)
    {
        FILE* pipe = openPipe(toolCommand(arguments, toOutput));
        ToolRun result{-1, ""};
        if (!pipe)
            return result;
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.errors.append(buffer, n);
        result.status = closePipe(pipe);
        return result;
    }

    std::string m_sDir;
};

const char kBase[] =
    "$quote \"\n"
    "37002 Part %d of the version \"%S\" is larger than %d.\n"
    "37006 The code page %u is not known.\n"
    "37014 \"Error: \"\n";

TEST_F(ZdzmsgTest, SoundFilesPassSilently)
{
    const std::string base = write("base.msg", kBase);
    // The translation takes its arguments in another order, but the numbered directives still give
    // the base's order %d %S %d. It also leaves out 37006, which the check accepts. The literal is
    // split before "er" because e would otherwise be read as part of the hex escape.
    const std::string de = write("de.msg",
                                 "$quote \"\n"
                                 "37002 Version %2$S: Teil %1$d ist gr\xC3\xB6\xC3\x9F" "er als %3$d.\n"
                                 "37014 \"Fehler: \"\n");
    const ToolRun checked = run("'" + base + "' '" + de + "'");
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.errors, "");
    const ToolRun against = run("--against '" + base + "' '" + de + "'");
    EXPECT_EQ(against.status, 0);
    EXPECT_EQ(against.errors, "");
}

TEST_F(ZdzmsgTest, SyntaxFaultsAreReportedWithFileAndLine)
{
    const std::string duplicate = write("dup.msg", "1 one\n2 two\n1 again\n");
    // C3 opens a two-byte sequence, and the parenthesis after it is no continuation byte.
    const std::string encoding = write("utf8.msg", "1 ok\n2 \xC3(\n");
    const ToolRun result = run("'" + duplicate + "' '" + encoding + "'");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, duplicate + ":3: duplicate message number 1 (first on line 1)\n" + encoding
                                 + ":2: invalid UTF-8\n");
}

TEST_F(ZdzmsgTest, DirectivesThatDoNotMatchTheBaseAreReported)
{
    const std::string base = write("base.msg", kBase);
    // One fault a line: wrong order, wrong type, a forbidden directive and an unknown number.
    const std::string bad = write("bad.msg",
                                  "37002 Version %S: Teil %d ist gr\xC3\xB6\xC3\x9F" "er als %d.\n"
                                  "37006 Die Codepage %s ist unbekannt.\n"
                                  "37014 Fehler %n\n"
                                  "37099 Nicht in der Basis.\n");
    const ToolRun result = run("--against '" + base + "' '" + bad + "'");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors,
              bad + ":1: message 37002 reads %S %d %d but the base reads %d %S %d\n"
                  + bad + ":2: message 37006 reads %s but the base reads %u\n"
                  + bad + ":3: message 37014: %n is not allowed\n"
                  + bad + ":4: message 37099 is not in the base catalog " + base + "\n");
}

TEST_F(ZdzmsgTest, WideTextsAndCharactersAreCheckedLikeTheOtherDirectives)
{
    const std::string base = write("wide.msg", "1 The file %ls has %lc at %d.\n2 Plain %s.\n");
    const std::string de = write("wide-de.msg", "1 Die Datei %ls hat %lc bei %d.\n2 Schlicht %ls.\n");
    const ToolRun result = run("--against '" + base + "' '" + de + "'");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, de + ":2: message 2 reads %ls but the base reads %s\n");
}

TEST_F(ZdzmsgTest, UnusableArgumentsAndFilesFail)
{
    const std::string base = write("base.msg", kBase);
    const std::string missing = m_sDir + "/missing.msg";
    // A wrong command line is 2, a file that cannot be read is a fault (1).
    const struct {
        std::string arguments;
        int status;
        const char* words;
    } cases[] = {
        {"", 2, "usage"},
        {"--against", 2, "usage"},
        {"--against '" + base + "'", 2, "usage"},
        {"--against= '" + base + "'", 2, "usage"},
        {"--against '" + base + "' --against '" + base + "' '" + base + "'", 2, "usage"},
        {"--frobnicate '" + base + "'", 2, "unknown option"},
        {"'" + missing + "'", 1, "missing.msg: cannot open the file"},
        {"--against '" + missing + "' '" + base + "'", 1, "missing.msg: cannot open the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun result = run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.errors.find(c.words), std::string::npos) << result.errors;
    }
}

TEST_F(ZdzmsgTest, HelpAndVersionGoToStandardOutput)
{
    const ToolRun help = run("--help", true);
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--against BASE", "--help", "--version", "Exit status"})
        EXPECT_NE(help.errors.find(option), std::string::npos) << option;
    EXPECT_TRUE(run("--help").errors.empty());
    const ToolRun version = run("--version", true);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.errors, "zdzmsg (zededoze) " ZEDEDOZE_VERSION "\n");
}

} // namespace
