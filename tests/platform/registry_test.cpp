// registry_test.cpp - the .reg file format and the registry calls over it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "registry.h"
#include "regfile.h"
#include "temp_files.h"
#include "test_registry.h"

namespace {

const char kHeader[] = "Windows Registry Editor Version 5.00\n";

struct ParseCase {
    const char* name;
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
        {"no header", "[HKEY_LOCAL_MACHINE\\A]\n", false, 1},
        {"empty file", "", false, 1},
        {"wrong header", "Registry 6\n", false, 1},
        {"value before any key", std::string(kHeader) + "\"x\"=\"y\"\n", false, 2},
        {"unknown root", std::string(kHeader) + "[HKEY_NOWHERE\\A]\n", false, 2},
        {"empty key component", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", false, 2},
        {"key deletion", std::string(kHeader) + "[-HKEY_LOCAL_MACHINE\\A]\n", false, 2},
        {"value deletion", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=-\n", false, 3},
        {"unterminated string", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"y\n", false, 3},
        {"unknown escape", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"a\\nb\"\n", false, 3},
        {"text after the string", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"y\" z\n", false, 3},
        {"dword too long", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:123456789\n", false, 3},
        {"dword not hex", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=dword:12g4\n", false, 3},
        {"dangling comma", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:01,\n", false, 3},
        {"odd utf-16 bytes", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex(2):41\n", false, 3},
        {"missing equals", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\" \"y\"\n", false, 3},
        {"bad line far down", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"y\"\n\n\ngarbage\n", false, 6},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        zdzreg::Registry registry;
        int line = 0;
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
    const zdzreg::Key& key = registry.keys.at("hkey_local_machine\\soft\\prod");
    const zdzreg::Value& path = key.values.at("path");
    EXPECT_EQ(path.type, 1u);
    EXPECT_EQ(std::string(path.data.begin(), path.data.end()), std::string("C:\\Prod \"X\"\0", 12));
    EXPECT_EQ(key.values.at("n").data, (std::vector<unsigned char>{0x1f, 0, 0, 0}));
    // Version 5 string data is UTF-16LE in the file, narrow when read.
    const zdzreg::Value& expand = key.values.at("e");
    EXPECT_EQ(expand.type, 2u);
    EXPECT_EQ(std::string(expand.data.begin(), expand.data.end()), std::string("%H%\0", 4));
}

#if defined(_WIN32)
// The registry calls over Windows' own registry, on keys the tests write
// under HKEY_CURRENT_USER\Software\zededoze-tests and remove afterwards.
class RegistryCalls : public ::testing::Test {
protected:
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
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path("maker\\PRODUCT").c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    ASSERT_NE(key, nullptr);

    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "installdir", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(size, 13u); // the terminator counts

    char buffer[32];
    size = 12; // the system leaves the buffer's content undefined then
    EXPECT_EQ(RegQueryValueExA(key, "InstallDir", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 13u);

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
    EXPECT_EQ(RegOpenKeyExA(key, nullptr, 0, KEY_READ, &again), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryCalls, MissingKeysOpenNothing)
{
    ASSERT_TRUE(testreg::setString("Present", "v", "x"));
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
class RegistryCalls : public ::testing::Test {
protected:
    void useFile(const std::string& text)
    {
        m_env.reset(); // restore before setting again
        m_env.reset(new ScopedEnv("ZEDEDOZE_REGISTRY", m_dir.write("registry.reg", text).c_str()));
    }

    TempDir m_dir;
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
        ScopedEnv none("ZEDEDOZE_REGISTRY", (m_dir.path() + "/absent.reg").c_str());
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(key, nullptr);
    }
    useFile(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\Software]\n");
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Nothing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    // One bad line anywhere and no key opens, not even a good one.
    useFile(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\Software]\n\"a\"=\"b\"\nnonsense\n");
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(key, nullptr);
}

TEST_F(RegistryCalls, EachOpenReadsTheFileAfresh)
{
    useFile(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"one\"\n");
    HKEY first = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &first), ERROR_SUCCESS);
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

#endif

} // namespace
