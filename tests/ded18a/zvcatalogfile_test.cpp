// zvcatalogfile_test.cpp - parsing catalog source and finding messages.
#include "ded18a/zvcatalogfile.h"

#include <gtest/gtest.h>

#include "peer_table.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Messages = std::vector<std::pair<int, std::u16string>>;

Messages parsed(const std::string& source, ZvCatalogError* error = nullptr)
{
    // A buffer of exactly the source's size, so that a sanitizer sees any
    // read past it.
    std::unique_ptr<char[]> exact(new char[source.size() + (source.empty() ? 1 : 0)]);
    std::memcpy(exact.get(), source.data(), source.size());
    ZvCatalogTable table;
    ZvCatalogError ignored;
    if (!table.parse(exact.get(), source.size(), error ? error : &ignored))
        return {{-1, u"(invalid)"}};
    Messages messages;
    for (const ZvCatalogTable::Entry& entry : table.entries())
        messages.emplace_back(entry.m_nNumber, std::u16string(table.textOf(entry), entry.m_nLength));
    return messages;
}

struct ValidCase {
    const char* name;
    std::string source;
    Messages expected;
};

TEST(CatalogFile, ValidSources)
{
    const ValidCase cases[] = {
        {"plain lines, comments, sets, empty lines",
         "$ comment\n$\n$set 1 the first set\n\n1 One\n  \n2\tTwo words\n$set 2\n30 Three\n",
         {{1, u"One"}, {2, u"Two words"}, {30, u"Three"}}},
        {"one separator only; the rest is text", "1  lead\n2 trail  \n", {{1, u" lead"}, {2, u"trail  "}}},
        {"an empty text after the blank", "5 \n", {{5, u""}}},
        {"blanks before the number", "   7 seven\n", {{7, u"seven"}}},
        {"last line without a newline", "1 a\n2 b", {{1, u"a"}, {2, u"b"}}},
        {"CRLF line ends", "$set 1\r\n1 a\r\n2 b\r\n", {{1, u"a"}, {2, u"b"}}},
        {"byte-order mark", "\xEF\xBB\xBF" "1 a\n", {{1, u"a"}}},
        {"escapes", "1 a\\nb\\tc\\\\d\\\"e\\rf\\vg\\bh\\fi\n", {{1, u"a\nb\tc\\d\"e\rf\vg\bh\fi"}}},
        {"quoted text keeps its blanks", "$quote \"\n37014 \"Error: \"\n", {{37014, u"Error: "}}},
        {"quote escaped inside quotes, blanks after the closing one",
         "$quote '\n1 'it\\'s'  \n2 not 'quoted'\n", {{1, u"it's"}, {2, u"not 'quoted'"}}},
        {"quoting turned off again", "$quote \"\n$quote\n1 \"raw\"\n", {{1, u"\"raw\""}}},
        {"continuation lines", "1 first \\\nsecond\\\n third\n2 x\n", {{1, u"first second third"}, {2, u"x"}}},
        {"continuation inside quotes, with CRLF", "$quote \"\r\n1 \"a \\\r\nb \"\r\n", {{1, u"a b "}}},
        {"escaped backslash at the end is no continuation", "1 a\\\\\n2 b\n", {{1, u"a\\"}, {2, u"b"}}},
        {"UTF-8 of every length", "1 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n", {{1, u"\u00E9\u20AC\U0001F600"}}},
        {"largest number", "2147483647 max\n", {{2147483647, u"max"}}},
        {"no messages at all", "$ only a comment\n", {}},
        // Long lines, read by the one-scan path until something in them
        // needs the full parser: where it starts and stops must not show.
        {"long plain lines, seven and eight digits, leading zeros, a tab",
         "1234567 the seventh digit is the last one read at once\n12345678 eight digits\n"
         "0000042 forty-two, padded\n99\tafter a tab, sixteen+ bytes\n",
         {{1234567, u"the seventh digit is the last one read at once"}, {12345678, u"eight digits"},
          {42, u"forty-two, padded"}, {99, u"after a tab, sixteen+ bytes"}}},
        {"an escape, UTF-8 or CR late in a long line",
         "1 plain for more than sixteen bytes, then \\t\n2 plain for more than sixteen bytes, then \xC3\xA9\n"
         "3 plain for more than sixteen bytes, then CR\r\n4 exactly sixteen byte\n5 \n6 the last, without LF",
         {{1, u"plain for more than sixteen bytes, then \t"}, {2, u"plain for more than sixteen bytes, then \u00E9"},
          {3, u"plain for more than sixteen bytes, then CR"}, {4, u"exactly sixteen byte"}, {5, u""},
          {6, u"the last, without LF"}}},
        {"a long line continued", "1 a long first line, continued \\\nonto the next\n2 after it\n",
         {{1, u"a long first line, continued onto the next"}, {2, u"after it"}}},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZvCatalogError error;
        EXPECT_EQ(parsed(c.source, &error), c.expected) << "line " << error.m_nLine << ": " << error.m_sText;
    }
}

struct InvalidCase {
    const char* name;
    std::string source;
    int line;          // expected line of the fault
    const char* words; // expected in the error text
};

TEST(CatalogFile, InvalidSourcesDoNotParseAndNameTheLine)
{
    const InvalidCase cases[] = {
        {"overlong UTF-8", "1 a\n2 \xC0\x80\n", 2, "UTF-8"},
        {"UTF-8 surrogate", "1 \xED\xA0\x80\n", 1, "UTF-8"},
        {"UTF-8 beyond U+10FFFF", "1 \xF4\x90\x80\x80\n", 1, "UTF-8"},
        {"cut-off UTF-8 at the end", "1 \xE2\x82", 1, "UTF-8"},
        {"invalid UTF-8 in a comment", "$ \xFF\n1 a\n", 1, "UTF-8"},
        {"NUL byte", std::string("1 a\n2 b\0c\n", 10), 2, "NUL"},
        {"duplicate number across sets", "$set 1\n5 a\n$set 2\n5 b\n", 4, "first on line 2"},
        {"unknown directive", "$delset 1\n", 1, "$delset"},
        {"directive glued to text", "$settings\n", 1, "$settings"},
        {"$set without a number", "$set\n", 1, "set number"},
        {"$quote with two characters", "$quote ab\n", 1, "one character"},
        {"a number without text", "1 a\n2\n", 2, "no text"},
        {"number zero", "0 zero\n", 1, "between 1 and"},
        {"number zero in seven digits, in a long line", "1 a\n0000000 zero, padded to seven digits\n", 2, "between 1 and"},
        {"a long line whose number runs into its text", "1 a\n1234567x and more than sixteen bytes\n", 2, "blank after"},
        {"number too large", "2147483648 big\n", 1, "between 1 and"},
        {"huge digit run", "1" + std::string(400, '9') + " x\n", 1, "between 1 and"},
        {"letters after the number", "12x text\n", 1, "blank after"},
        {"text where a number belongs", "hello\n", 1, "message number"},
        {"unknown escape", "1 a\\qb\n", 1, "\\q"},
        {"unclosed quote", "$quote \"\n1 \"open\n", 2, "not closed"},
        {"text after the closing quote", "$quote \"\n1 \"a\" b\n", 2, "after the closing quote"},
        {"text after a closing quote, on the continued line", "$quote \"\n1 \"a\"\\\nb\n", 3, "after the closing quote"},
        {"a closing quote continued past the end", "$quote \"\n1 \"a\"\\\n", 2, "end of the file"},
        {"octal escape above ASCII", "1 a\n2 \\351\n", 2, "\\351"},
        {"continuation past the end", "1 a\\\n", 1, "end of the file"},
        {"continuation past the end, no newline", "1 a\\", 1, "end of the file"},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZvCatalogTable table;
        ZvCatalogError error;
        EXPECT_FALSE(table.parse(c.source.data(), c.source.size(), &error));
        EXPECT_EQ(error.m_nLine, c.line);
        EXPECT_NE(error.m_sText.find(c.words), std::string::npos) << error.m_sText;
        EXPECT_TRUE(table.entries().empty());
        EXPECT_EQ(table.find(1, nullptr), nullptr);
    }
}

// Our answer in the form of the table: "error" or "NUMBER:HEX ..." with the
// UTF-8 bytes of each message.
std::string answer(const std::string& source)
{
    ZvCatalogTable table;
    if (!table.parse(source.data(), source.size(), nullptr))
        return "error";
    std::string out;
    for (const ZvCatalogTable::Entry& entry : table.entries()) {
        std::string bytes;
        for (std::uint32_t i = 0; i < entry.m_nLength; ++i) {
            const char16_t u = table.textOf(entry)[i];
            if (u >= 0x80)
                return "non-ASCII text (the table holds ASCII only)";
            bytes += static_cast<char>(u);
        }
        out += (out.empty() ? "" : " ") + std::to_string(entry.m_nNumber) + ":";
        for (unsigned char b : bytes) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", b);
            out += hex;
        }
    }
    return out;
}

// Escapes, continuations and quotes as glibc's gencat and catgets read them
// (tests/fixtures/catalogs/gencat/make_cases.py made the table), except
// where the table gives our own answer on purpose.
TEST(CatalogFile, ReadsWhatGencatReads)
{
    const auto rows = zdztest::readPeerTable(ZDZ_TEST_FIXTURES "/catalogs/gencat/cases.tsv");
    EXPECT_GE(rows.size(), 20u) << "cases.tsv";
    for (const std::vector<std::string>& columns : rows) {
        ASSERT_EQ(columns.size(), 4u) << columns[0];
        SCOPED_TRACE(columns[0]);
        const std::string expected = columns[3] == "=" ? columns[2] : columns[3];
        EXPECT_EQ(answer(zdztest::unescapePeerText(columns[1])), expected) << "gencat: " << columns[2];
    }
}

TEST(CatalogFile, FindsEveryMessageOfALargeCatalogAndNothingElse)
{
    // Stride 1 and 3 numbers lie close together (indexed directly), stride
    // 7 and a huge one are spread out (hashed).
    // In file order the numbers ascend, or descend (which the index must
    // check for duplicates).
    for (long long stride : {1LL, 3LL, 7LL, 200000LL, -1LL, -3LL}) {
        SCOPED_TRACE(stride);
        const int count = 10000;
        const long long step = stride > 0 ? stride : -stride;
        auto numberOf = [step](int n) { return static_cast<int>(5 + n * step); };
        std::string source;
        for (int i = 0; i < count; ++i) {
            const int n = stride > 0 ? i : count - 1 - i;
            source += std::to_string(numberOf(n)) + " text " + std::to_string(n) + "\n";
        }
        ZvCatalogTable table;
        ASSERT_TRUE(table.parse(source.data(), source.size(), nullptr));
        ASSERT_EQ(table.entries().size(), static_cast<std::size_t>(count));
        for (int n = 0; n < count; ++n) {
            std::uint32_t length = 0;
            const char16_t* text = table.find(numberOf(n), &length);
            ASSERT_NE(text, nullptr) << n;
            const std::string expected = "text " + std::to_string(n);
            ASSERT_EQ(std::u16string(text, length), std::u16string(expected.begin(), expected.end()));
            ASSERT_EQ(text[length], 0) << "texts are zero-terminated";
            if (step > 1) {
                ASSERT_EQ(table.find(numberOf(n) + 1, nullptr), nullptr);
            }
        }
        for (int miss : {0, 4, -7, numberOf(count), 2147483647})
            EXPECT_EQ(table.find(miss, nullptr), nullptr) << miss;
    }
}

// Lines that begin with a blank are read line by line; the same catalog
// without the blanks goes through the windows of classified bytes. Both
// must read the same texts, whatever falls at a window's edge or the end.
TEST(CatalogFile, PlainLinesReadAsLineByLine)
{
    const char* const pieces[] = {"text", " ", "\t", "\\n", "\\\\", "\xC3\xA9", "\xE2\x82\xAC", "\"", "\r", "%S"};
    std::uint32_t state = 2027;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    int valid = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const bool crlf = round % 3 == 1;
        std::string plain = round % 4 == 0 ? "$quote \"\n" : "";
        int number = 1 + static_cast<int>(next(10000000)) / (round % 5 == 0 ? 1 : 1000);
        const int lines = 20 + static_cast<int>(next(400));
        for (int n = 0; n < lines; ++n, number += 1 + static_cast<int>(next(3))) {
            std::string text;
            // Mostly plain text of every length up to past a window, now
            // and then something only the line-by-line path reads.
            const std::uint32_t length = next(8) == 0 ? next(5000) : next(140);
            while (text.size() < length)
                text += next(12) == 0 ? pieces[next(10)] : std::string(1, static_cast<char>('a' + next(26)));
            if (!text.empty() && text.back() == '\\')
                text += 'x';
            plain += std::to_string(number) + (next(9) == 0 ? "\t" : " ") + text + (crlf ? "\r\n" : "\n");
        }
        if (round % 2 == 0 && !plain.empty())
            plain.resize(plain.size() - (crlf ? 2 : 1)); // the last line without its line end
        std::string indented;
        for (std::size_t at = 0; at < plain.size();) {
            std::size_t end = plain.find('\n', at);
            end = end == std::string::npos ? plain.size() : end + 1;
            indented += (plain[at] == '$' ? "" : " ") + plain.substr(at, end - at);
            at = end;
        }
        ZvCatalogError plainError, indentedError;
        const Messages read = parsed(plain, &plainError);
        ASSERT_EQ(read, parsed(indented, &indentedError));
        EXPECT_EQ(plainError.m_nLine, indentedError.m_nLine);
        valid += read.empty() || read[0].first != -1;
    }
    EXPECT_GE(valid, 40) << "most of the catalogs must be valid to compare their texts";
}

TEST(CatalogFile, ReparsingReplacesTheOldContentAndAFailureClearsIt)
{
    ZvCatalogTable table;
    const std::string first = "1 one\n";
    const std::string second = "2 two\n";
    // Fails on its second line only, after a valid message 2. The last check therefore catches
    // both content left from the earlier parse and a half-finished result of this one.
    const std::string bad = "2 two\n2 again\n";
    ASSERT_TRUE(table.parse(first.data(), first.size(), nullptr));
    ASSERT_TRUE(table.parse(second.data(), second.size(), nullptr));
    EXPECT_EQ(table.find(1, nullptr), nullptr);
    EXPECT_NE(table.find(2, nullptr), nullptr);
    EXPECT_FALSE(table.parse(bad.data(), bad.size(), nullptr));
    EXPECT_EQ(table.find(2, nullptr), nullptr);
}

TEST(CatalogFile, FilesThatCannotBeReadSayWhetherTheyAreMissing)
{
    ZvCatalogTable table;
    ZvCatalogError error;
    bool missing = false;
    EXPECT_FALSE(table.parseFile(ZDZ_TEST_FIXTURES "/catalogs/no-such-file.msg", &error, &missing));
    EXPECT_TRUE(missing);
    EXPECT_EQ(error.m_nLine, 0);
    // missing is still true from the call before, so this also shows that parseFile writes false
    // for a path that exists but cannot be read as a file.
    EXPECT_FALSE(table.parseFile(ZDZ_TEST_FIXTURES "/catalogs", &error, &missing)) << "a folder";
    EXPECT_FALSE(missing);
    EXPECT_TRUE(table.parseFile(ZDZ_TEST_FIXTURES "/catalogs/plugin/en/plugin.msg", &error, &missing))
        << error.m_sText;
    EXPECT_FALSE(table.entries().empty());
}

} // namespace
