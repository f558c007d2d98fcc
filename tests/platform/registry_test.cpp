// registry_test.cpp - the .reg file format and the registry calls over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unicode/uchar.h>
#endif

#include "registry.h"
#include "regfile.h"
#include "temp_files.h"
#include "zdzutf.h"
#include "test_registry.h"

namespace {

// Checks the .reg parser, its name folding and the registry calls that open and query keys. The
// format tests hand whole files as bytes to zdzreg::parseRegFile and look into the Registry it
// fills, where keys and values are found by their folded names. writeAsRegedit makes such bytes
// from readable text, and the peer test compares a dump of the result with a recorded one. The
// call tests run over the system's registry on Windows and over a file named by ZEDEDOZE_REGISTRY
// elsewhere, so RegistryCalls exists in two forms with partly different expectations.
const char kHeader[] = "Windows Registry Editor Version 5.00\n";

struct ParseCase {
    const char* name;
    // The text may hold zero bytes, so the UTF-16 row passes its length of 7: the mark, R and the
    // line end as two bytes each, and one byte that lacks its other half.
    std::string text;
    bool ok;
    int errorLine; // when !ok
};

TEST(RegFile, AcceptsTheFormatAndRejectsAnyBadLine)
{
    const ParseCase cases[] = {
        {"header only", kHeader, true, 0},
        {"regedit4 header", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"y\"\n", true, 0},
        {"bom, crlf, comments and blanks", "\xEF\xBB\xBFREGEDIT4\r\n\r\n; note\r\n[HKEY_LOCAL_MACHINE\\A]\r\n@=\"d\"\r\n", true, 0},
        {"every value type", std::string(kHeader) +
             "[HKEY_LOCAL_MACHINE\\A]\n\"s\"=\"t\"\n\"d\"=dword:0000001f\n\"b\"=hex:01,02\n"
             "\"e\"=hex(2):41,00,00,00\n\"m\"=hex(7):41,00,00,00,00,00\n\"q\"=hex(b):01,00,00,00,00,00,00,00\n", true, 0},
        {"continued hex list", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"b\"=hex:01,\\\n  02,\\\n  03\n", true, 0},
        {"continued to the end of the file", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"b\"=hex:01,\\\n", true, 0},
        {"key and value deletions", std::string(kHeader) + "[-HKEY_LOCAL_MACHINE\\A]\n[HKEY_LOCAL_MACHINE\\B]\n\"x\"=-\n@=- ;c\n", true, 0},
        {"utf-8 without a mark", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\Gr\xC3\xB6\xC3\x9F" "e]\n", true, 0},
        {"no header", "[HKEY_LOCAL_MACHINE\\A]\n", false, 1},
        {"empty file", "", false, 1},
        {"wrong header", "Registry 6\n", false, 1},
        {"value before any key", std::string(kHeader) + "\"x\"=\"y\"\n", false, 2},
        {"value after a key deletion", std::string(kHeader) + "[-HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"y\"\n", false, 3},
        {"unknown root", std::string(kHeader) + "[HKEY_NOWHERE\\A]\n", false, 2},
        {"empty key component", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", false, 2},
        {"deleting a root", std::string(kHeader) + "[-HKEY_LOCAL_MACHINE]\n", false, 2},
        {"empty deletion", std::string(kHeader) + "[-]\n", false, 2},
        {"text after a deletion", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=-1\n", false, 3},
        {"unterminated string", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"y\n", false, 3},
        {"unknown escape", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"a\\nb\"\n", false, 3},
        {"text after the string", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"y\" z\n", false, 3},
        {"dword too long", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:123456789\n", false, 3},
        {"dword not hex", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:12g4\n", false, 3},
        {"text after a dword", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:1 2\n", false, 3},
        {"two commas", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:01,,02\n", false, 3},
        {"only a comma", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:,\n", false, 3},
        {"value line inside a hex list", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:01,\\\n\n\"y\"=\"1\"\n", false, 3},
        {"odd utf-16 bytes", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex(2):41\n", false, 3},
        {"missing equals", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\" \"y\"\n", false, 3},
        {"bad line far down", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"y\"\n\n\ngarbage\n", false, 6},
        {"bad line after cr-only ends", std::string("REGEDIT4\r[HKEY_LOCAL_MACHINE\\A]\r\rgarbage\r"), false, 4},
        {"version 5 text that is not utf-8", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"\xE4\"\n", false, 3},
        {"a dangling byte of utf-16", std::string("\xFF\xFER\0\n\0X", 7), false, 2},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        zdzreg::Registry registry;
        int line = 0;
        // The registry and the line number are new for each row, so nothing from an earlier file
        // can satisfy the checks.
        EXPECT_EQ(zdzreg::parseRegFile(c.text, registry, &line), c.ok);
        if (!c.ok) {
            EXPECT_EQ(line, c.errorLine);
            EXPECT_TRUE(registry.keys.empty());
        }
    }
}

TEST(RegFile, KeepsTheBytesAQueryReturns)
{
    zdzreg::Registry registry;
    ASSERT_TRUE(zdzreg::parseRegFile(std::string(kHeader) +
                                         "[HKEY_LOCAL_MACHINE\\Soft\\Prod]\n"
                                         "\"Path\"=\"C:\\\\Prod \\\"X\\\"\"\n"
                                         "\"N\"=dword:0000001f\n"
                                         "\"E\"=hex(2):25,00,48,00,25,00,00,00\n",
                                     registry));
    // Ancestors exist, names fold to lower case.
    ASSERT_TRUE(registry.keys.count("hkey_local_machine\\soft"));
    // The maps are searched with folded names, so a lookup by the spelling of the file,
    // "Soft\\Prod", would find nothing; at() throws if the key is missing.
    const zdzreg::Key& key = registry.keys.at("hkey_local_machine\\soft\\prod");
    const zdzreg::Value& path = key.values.at("path");
    EXPECT_EQ(path.type, 1u);
    // The text has 11 characters once its escapes are resolved, and the stored terminator makes
    // 12. The length is passed because a string built from the literal alone would stop before
    // that zero.
    EXPECT_EQ(std::string(path.data.begin(), path.data.end()), std::string("C:\\Prod \"X\"\0", 12));
    // A dword is kept as four bytes with the lowest first, so 0000001f becomes 1f 00 00 00.
    EXPECT_EQ(key.values.at("n").data, (std::vector<unsigned char>{0x1f, 0, 0, 0}));
    // Version 5 string data is UTF-16LE in the file, narrow when read.
    const zdzreg::Value& expand = key.values.at("e");
    EXPECT_EQ(expand.type, 2u);
    // The eight bytes of the list are the four units %, H, % and zero, which become four narrow
    // bytes.
    EXPECT_EQ(std::string(expand.data.begin(), expand.data.end()), std::string("%H%\0", 4));
}

// Writes text (UTF-8, one line per '\n') as regedit writes a file: UTF-16LE
// with a byte-order mark or code page 1252 (where <XX> stands for the byte
// XX), CRLF or CR line ends, and hex lists continued at 80 columns.
std::string writeAsRegedit(const std::string& text, const std::string& encoding)
{
    // "utf16-cr" differs from "utf16" in the line ends alone; both reach the UTF-16 output at the
    // end of the function.
    const std::string eol = encoding == "utf16-cr" ? "\r" : "\r\n";
    std::string lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::size_t start = line.find("=hex");
        // The colon is searched from "=hex" onwards, so hex: and typed forms such as hex(2): both
        // work. Without a hex list both positions are npos.
        std::size_t colon = start == std::string::npos ? start : line.find(':', start);
        // A line is broken only if it is longer than 80 characters and holds a hex list; a long
        // string value stays in one piece.
        if (line.size() <= 80 || colon == std::string::npos) {
            lines += line + eol;
            continue;
        }
        // As regedit exports: a line is broken after the byte that takes it
        // past 76 columns, and continued lines are indented by two blanks.
        std::string out = line.substr(0, colon + 1);
        std::istringstream bytes(line.substr(colon + 1));
        std::vector<std::string> items;
        for (std::string item; std::getline(bytes, item, ',');)
            items.push_back(item);
        for (std::size_t i = 0; i < items.size(); ++i) {
            out += items[i];
            // Leaving before the comma is added keeps the last byte free of a trailing comma and
            // of a continuation.
            if (i + 1 == items.size())
                break;
            out += ",";
            // The length includes the comma just added but not the backslash. With a 10 character
            // start such as "Big"=hex: and 3 characters a byte, 22 bytes give 76 and the line goes
            // on; the 23rd gives 79 and breaks it.
            if (out.size() > 76) {
                lines += out + "\\" + eol;
                // The indent counts towards the width of the next line.
                out = "  ";
            }
        }
        lines += out + eol;
    }
    if (encoding == "cp1252") {
        std::string bytes;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The bound keeps lines[i + 3] inside the text, so a '<' near the end is copied as an
            // ordinary character.
            if (lines[i] == '<' && i + 3 < lines.size() && lines[i + 3] == '>') {
                // "<E4>" becomes the single byte E4. Whatever stands between the brackets must
                // start with a hex digit, because stoi throws when it finds no number.
                bytes.push_back(static_cast<char>(std::stoi(lines.substr(i + 1, 2), nullptr, 16)));
                // Together with the loop's own step this passes the four characters of <XX>.
                i += 3;
            } else {
                // Other bytes are copied unconverted, so a letter outside ASCII has to be written
                // as <XX> in a cp1252 text; left as UTF-8 it would come out as several bytes.
                bytes.push_back(lines[i]);
            }
        }
        return bytes;
    }
    std::u16string units;
    zdz::utf::utf8ToUtf16(reinterpret_cast<const unsigned char*>(lines.data()), lines.size(), units, false);
    std::string bytes = "\xFF\xFE";
    // Each unit is written low byte first, as the FF FE mark announces: U+00E4 becomes E4 00.
    for (char16_t u : units) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

std::string readFile(const std::string& path)
{
    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives
    // an empty string, not an error, so callers have to check what they got.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "=== NAME ..." sections of a fixture file; the text after the name on the
// section line goes to heading.
std::map<std::string, std::pair<std::string, std::string>> sections(const std::string& text)
{
    std::map<std::string, std::pair<std::string, std::string>> found;
    // Points into the map, whose elements stay where they are when others are inserted. While it
    // is null, lines before the first section are dropped.
    std::pair<std::string, std::string>* current = nullptr;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 4, "=== ") == 0) {
            std::size_t blank = line.find(' ', 4);
            // Without a second blank the count is npos - 4, which substr cuts at the end of the
            // line. A name that occurs twice continues the body of its first section and takes the
            // later heading.
            current = &found[line.substr(4, blank - 4)];
            current->first = blank == std::string::npos ? "" : line.substr(blank + 1);
        } else if (current) {
            // getline removed the line end, so it is put back.
            current->second += line + "\n";
        }
    }
    return found;
}

// The keys below the probe key in the form regedit_peer.sh writes Wine's.
std::string dump(const zdzreg::Registry& registry)
{
    // Written in lower case because the paths in the registry are folded.
    static const char kProbe[] = "hkey_local_machine\\software\\zdzprobe";
    std::string out;
    for (const auto& [path, key] : registry.keys) {
        // The terminator is left out of the comparison, which makes it a test for a prefix: the
        // probe key itself passes as well as the keys below it.
        if (path.compare(0, sizeof kProbe - 1, kProbe) != 0)
            continue;
        out += "key " + path + "\n";
        for (const auto& [name, value] : key.values) {
            out += "value \"" + name + "\" " + std::to_string(value.type) + " ";
            for (unsigned char byte : value.data) {
                char hex[3];
                // Two digits for each byte and the terminator fill the three characters. A dword
                // of 1f is dumped as type 4 and 1f000000.
                std::snprintf(hex, sizeof hex, "%02x", byte);
                out += hex;
            }
            out += "\n";
        }
    }
    return out;
}

// Every file of cases.txt, written as regedit writes it, reads as the
// registry editor under Wine read it (peer.txt). With ZDZ_REGEDIT_FILES set,
// the files are only written to that folder, for regedit_peer.sh.
TEST(RegFilePeer, ReadsFilesAsTheRegistryEditorDoes)
{
    const auto cases = sections(readFile(ZDZ_TEST_FIXTURES "/registry/cases.txt"));
    // A missing or empty fixture gives no sections, and the loop below would then pass without
    // comparing anything.
    ASSERT_GE(cases.size(), 7u);
    if (const char* folder = std::getenv("ZDZ_REGEDIT_FILES")) {
        std::filesystem::create_directories(folder);
        // In each section the heading, c.first, is the encoding and c.second the text of the file.
        for (const auto& [name, c] : cases)
            std::ofstream(std::string(folder) + "/" + name + ".reg", std::ios::binary) << writeAsRegedit(c.second, c.first);
        // Skipping here means that peer.txt is not read in this mode, so the files can be written
        // before it exists.
        GTEST_SKIP() << "files written to " << folder;
    }
    const auto expected = sections(readFile(ZDZ_TEST_FIXTURES "/registry/peer.txt"));
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        // Checked first because at() below would throw for a case that has no recorded result.
        ASSERT_TRUE(expected.count(name));
        zdzreg::Registry registry;
        int line = 0;
        ASSERT_TRUE(zdzreg::parseRegFile(writeAsRegedit(c.second, c.first), registry, &line)) << "line " << line;
        EXPECT_EQ(dump(registry), expected.at(name).second);
    }
}

TEST(RegFile, WritesLongHexListsAsRegeditDoes)
{
    // The test's writer is checked against a file regedit exported.
    std::string items;
    // Lists the 30 bytes 00 to 1d. The first digit is wrapped in a std::string so that + joins
    // text instead of adding to a pointer.
    for (int i = 0; i < 30; ++i)
        items += (i ? "," : "") + std::string(1, "0123456789abcdef"[i / 16]) + "0123456789abcdef"[i % 16];
    const std::string written = writeAsRegedit("\"Big\"=hex:" + items + "\n", "cp1252");
    // The start of 10 characters and 23 bytes of 3 make 79, past 76, so the first line ends after
    // byte 16 with a backslash; the 7 bytes left follow the indent.
    EXPECT_EQ(written, "\"Big\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\r\n"
                       "  17,18,19,1a,1b,1c,1d\r\n");
}

TEST(RegFile, FoldsNamesBySimpleCaseFolding)
{
#if !defined(_WIN32) // no ICU for the Windows targets: the build machine's own build compares
    // The generated table against ICU's simple folding, every code point.
    for (UChar32 c = 0; c <= 0x10FFFF; ++c)
        ASSERT_EQ(static_cast<UChar32>(zdzreg::foldCase(static_cast<char32_t>(c))), u_foldCase(c, U_FOLD_CASE_DEFAULT))
            << std::hex << c;
#endif

    struct FoldCase {
        const char* a;
        const char* b;
        bool same;
    };
    const FoldCase cases[] = {
        {"GRÖSSE", "Grösse", true},
        {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
        {"ς", "Σ", true},             // final sigma
        {"\u212A", "k", true},        // the Kelvin sign
        {"\u1E9E", "ß", true},        // capital sharp s
        {"𐐀", "𐐨", true},           // Deseret, beyond the BMP
        {"ß", "ss", false},           // full folding only
        {"\u0130", "i", false},       // dotted capital I: Turkic folding only
        {"\xC3", "\xE3", false},      // not UTF-8: left as it is
    };
    for (const FoldCase& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(zdzreg::foldName(c.a) == zdzreg::foldName(c.b), c.same);
    }
    // A byte that starts no valid sequence is kept, and folding goes on behind it: Z still becomes
    // z.
    EXPECT_EQ(zdzreg::foldName("\xC3 Z"), "\xC3 z");
}

TEST(RegFile, TellsTheEncodingByMarkAndHeader)
{
    struct EncodingCase {
        const char* name;
        std::string file;
        const char* value; // what "v" reads as, narrow
    };
    // The header decides how hex string data is read: under REGEDIT4 e4,80 are two characters of
    // code page 1252, even in a UTF-16 file, while under version 5 00,d8,41,00 are the two units
    // D800 and 0041.
    const EncodingCase cases[] = {
        {"regedit4 is code page 1252", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"\xE4\x80\"\n", "ä€"},
        {"regedit4 after a comment", "; \xE4\nREGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"\xE4\"\n", "ä"},
        {"a utf-8 mark wins", "\xEF\xBB\xBFREGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"\xC3\xA4\"\n", "ä"},
        {"version 5 without a mark is utf-8", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"\xC3\xA4\"\n", "ä"},
        {"utf-16 regedit4 keeps 1252 hex data",
         writeAsRegedit("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=hex(2):e4,80\n", "utf16"), "ä€"},
        {"a lone surrogate becomes U+FFFD",
         writeAsRegedit(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"v\"=hex(1):00,d8,41,00\n", "utf16"), "\uFFFDA"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        zdzreg::Registry registry;
        ASSERT_TRUE(zdzreg::parseRegFile(c.file, registry));
        const zdzreg::Value& value = registry.keys.at("hkey_local_machine\\a").values.at("v");
        // The result is UTF-8 whatever the encoding of the file. The two hex rows carry no
        // terminator in their data, yet one is expected, so the parser has to add it.
        EXPECT_EQ(std::string(value.data.begin(), value.data.end()), std::string(c.value) + '\0');
    }
}


#if defined(_WIN32)
// The registry calls over Windows' own registry, on keys the tests write
// under HKEY_CURRENT_USER\Software\zededoze-tests and remove afterwards.
class RegistryCalls : public ::testing::Test {
protected:
    // Cleared before the test as well, because a run that was broken off may have left its keys
    // behind.
    void SetUp() override { testreg::removeAll(); }
    void TearDown() override { testreg::removeAll(); }
    std::string path(const char* subKey) const { return std::string(testreg::kRoot) + "\\" + subKey; }
};

TEST_F(RegistryCalls, OpenQueryAndCloseWithWin32Results)
{
    ASSERT_TRUE(testreg::setString("Maker\\Product", "", "default"));
    ASSERT_TRUE(testreg::setString("Maker\\Product", "InstallDir", "/opt/product"));
    ASSERT_TRUE(testreg::setDword("Maker\\Product", "Count", 2));
    HKEY key = nullptr;
    // The path is spelt in another case than the one it was created with and must still open the
    // same key.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path("maker\\PRODUCT").c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    ASSERT_NE(key, nullptr);

    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer the call reports only the type and the size needed.
    EXPECT_EQ(RegQueryValueExA(key, "installdir", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 13u); // the terminator counts

    char buffer[32];
    // "/opt/product" has 12 characters, so the buffer offered is short by just the terminator.
    size = 12; // the system leaves the buffer's content undefined then
    EXPECT_EQ(RegQueryValueExA(key, "InstallDir", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 13u);

    // size is both input and output: the last call left 13 in it, so it is set to the buffer's
    // size again before each query.
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "InstallDir", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "/opt/product");
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "default");
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);

    HKEY again = nullptr;
    // A null subkey opens the same key once more, as a handle of its own that needs its own close.
    EXPECT_EQ(RegOpenKeyExA(key, nullptr, 0, KEY_READ, &again), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryCalls, MissingKeysOpenNothing)
{
    ASSERT_TRUE(testreg::setString("Present", "v", "x"));
    // Starts as a value that is not null, so the check below shows that the failed open cleared
    // it.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path("Present\\Nothing").c_str(), 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
}

// The system's open key is no snapshot: a value set after the open is read.
TEST_F(RegistryCalls, AnOpenKeyReadsTheValuesAsTheyAreNow)
{
    ASSERT_TRUE(testreg::setString("A", "v", "one"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path("A").c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    ASSERT_TRUE(testreg::setString("A", "v", "two"));
    char buffer[8];
    DWORD size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(key, "v", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "two");
    RegCloseKey(key);
}

#else
// Outside Windows the registry is a .reg file, and the fixture points ZEDEDOZE_REGISTRY at one in
// a temporary folder.
class RegistryCalls : public ::testing::Test {
protected:
    void useFile(const std::string& text)
    {
        // With a single reset the new ScopedEnv would be made before the old one is destroyed, and
        // the old one's restore would then overwrite the new path.
        m_env.reset(); // restore before setting again
        m_env.reset(new ScopedEnv("ZEDEDOZE_REGISTRY", m_dir.write("registry.reg", text).c_str()));
    }

    TempDir m_dir;
    // Declared after m_dir and so destroyed before it: the variable is restored while the folder
    // still exists. It stays null until useFile is called.
    std::unique_ptr<ScopedEnv> m_env;
};

TEST_F(RegistryCalls, OpenQueryAndCloseWithWin32Results)
{
    useFile(std::string(kHeader) +
            "[HKEY_LOCAL_MACHINE\\Software\\Maker\\Product]\n"
            "@=\"default\"\n"
            "\"InstallDir\"=\"/opt/product\"\n"
            "\"Count\"=dword:00000002\n");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\maker\\PRODUCT", 0, KEY_READ, &key), ERROR_SUCCESS);
    ASSERT_NE(key, nullptr);

    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "installdir", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 13u); // the terminator counts

    char buffer[32];
    // Filled first so that the check after the short query can tell that the buffer was left
    // alone.
    std::memset(buffer, 'x', sizeof buffer);
    size = 12;
    EXPECT_EQ(RegQueryValueExA(key, "InstallDir", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 13u);
    EXPECT_EQ(buffer[0], 'x'); // not written

    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "InstallDir", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "/opt/product");

    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "default");
    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);

    // A subkey relative to an open key, and the key itself again.
    HKEY again = nullptr;
    EXPECT_EQ(RegOpenKeyExA(key, nullptr, 0, KEY_READ, &again), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE); // closed twice
}

TEST_F(RegistryCalls, MissingKeysFilesAndMalformedFilesOpenNothing)
{
    HKEY key = reinterpret_cast<HKEY>(1);
    {
        // Set directly and not through useFile, which would create the file. The variable is
        // restored at the end of the block.
        ScopedEnv none("ZEDEDOZE_REGISTRY", (m_dir.path() + "/absent.reg").c_str());
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(key, nullptr);
    }
    useFile(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\Software]\n");
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Nothing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // The file has this subkey under the other root, so the root handle has to take part in the
    // lookup.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    // One bad line anywhere and no key opens, not even a good one.
    useFile(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\Software]\n\"a\"=\"b\"\nnonsense\n");
    // A file that cannot be parsed is told apart from a missing one, which gives
    // ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(key, nullptr);
}

TEST_F(RegistryCalls, EachOpenReadsTheFileAfresh)
{
    useFile(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"one\"\n");
    HKEY first = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &first), ERROR_SUCCESS);
    // Writes over the same file while the first key is still open; only a later open may see the
    // new text.
    useFile(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"two\"\n");
    HKEY second = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &second), ERROR_SUCCESS);

    char buffer[8];
    DWORD size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(first, "v", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "one"); // an open key is a snapshot
    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(second, "v", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "two");
    RegCloseKey(first);
    RegCloseKey(second);
}

TEST_F(RegistryCalls, ReadsARegeditExportWithCaseFoldedNames)
{
    useFile(writeAsRegedit(std::string(kHeader) +
                               "\n[HKEY_LOCAL_MACHINE\\Software\\Maker\\Grösse]\n\"Grösse\"=\"Größe\"\n"
                               "\"Multi\"=hex(7):6f,00,6e,00,65,00\n"
                               "[-HKEY_LOCAL_MACHINE\\Software\\Maker\\Old]\n",
                           "utf16"));
    HKEY key = nullptr;
    // The path differs from the file in the case of Ö as well, so folding letters of ASCII alone
    // would not find the key.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\MAKER\\GRÖSSE", 0, KEY_READ, &key), ERROR_SUCCESS);
    char buffer[16];
    DWORD type = 0;
    DWORD size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(key, "GRÖSSE", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The text takes 7 bytes, as ö and ß need two each, and the terminator makes 8; in the file it
    // was 5 units of UTF-16.
    EXPECT_EQ(size, sizeof "Größe"); // UTF-8 and its terminator
    EXPECT_STREQ(buffer, "Größe");
    size = sizeof buffer;
    ASSERT_EQ(RegQueryValueExA(key, "multi", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size), ERROR_SUCCESS);
    // Compared by size because the data holds a zero, at which a comparison as a C string would
    // stop without checking the length.
    EXPECT_EQ(std::string(buffer, size), std::string("one\0", 4)); // the terminator regedit adds
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryCalls, APathFromTheRootIsABadPathname)
{
    useFile(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\Software]\n");
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "\\Software", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
    EXPECT_EQ(key, nullptr);
    // The same name without the leading backslash opens, so the backslash alone was the reason for
    // the refusal.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}
#endif

} // namespace
