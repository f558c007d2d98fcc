// utils_test.cpp - the product install directory lookup against real .reg files.
#include <zededoze/utils.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assert_recorder.h"
#include "temp_files.h"

namespace {

const char kHome[] = "/opt/zededoze-home";

// Gives each test a registry file of its own and a home directory that serves as the fallback.
class InstallDir : public ::testing::Test {
protected:
    // Exact holds its characters without a terminating zero, so the lookup has to add one. Long is
    // 40 characters and needs 41 bytes. Expand and Number have types the lookup does not accept.
    InstallDir()
        : m_home("ZEDEDOZE_HOME", kHome),
          m_registry("ZEDEDOZE_REGISTRY",
                     m_dir.write("registry.reg",
                                 "Windows Registry Editor Version 5.00\n"
                                 "[HKEY_LOCAL_MACHINE\\Software\\Maker]\n"
                                 "@=\"/maker/default\"\n"
                                 "[HKEY_LOCAL_MACHINE\\Software\\Maker\\Product\\1.0]\n"
                                 "\"InstallDir\"=\"/opt/product\"\n"
                                 "\"Expand\"=hex(2):2f,00,78,00,00,00\n"
                                 "\"Number\"=dword:00000010\n"
                                 "\"Long\"=\"" + std::string(40, 'L') + "\"\n"
                                 "\"Exact\"=hex(1):2f,00,61,00,62,00\n")
                         .c_str())
    {
    }

    // Must stay ahead of m_registry: members are initialised in declaration order, and the
    // registry variable is set from a file written into this directory.
    TempDir m_dir;
    ScopedEnv m_home;
    ScopedEnv m_registry;
};

struct LookupCase {
    const char* name;
    const char* path;
    unsigned int length;
    ISTATUS status;
    // Null for the failing cases, where the buffer content is not checked.
    const char* text; // expected buffer content on success
};

TEST_F(InstallDir, FollowsTheRegistryThenTheHomeDirectory)
{
#if defined(_WIN32)
    GTEST_SKIP() << "on Windows the lookup reads HKEY_LOCAL_MACHINE, which a test may not write; the registry "
                    "calls are tested under HKEY_CURRENT_USER (platform tests)";
#endif
    const LookupCase cases[] = {
        {"nested key, named value", "Software\\Maker\\Product\\1.0\\InstallDir", 64, ISUCCESS, "/opt/product"},
        {"names without case", "SOFTWARE\\maker\\product\\1.0\\installdir", 64, ISUCCESS, "/opt/product"},
        {"trailing backslash reads the default value", "Software\\Maker\\", 64, ISUCCESS, "/maker/default"},
        {"value larger than the buffer, small", "Software\\Maker\\Product\\1.0\\Long", 16, IFAILURE, nullptr},
        {"value larger than the buffer, no fallback", "Software\\Maker\\Product\\1.0\\Long", 40, IFAILURE, nullptr},
        {"expandable string is not used", "Software\\Maker\\Product\\1.0\\Expand", 1024, ISUCCESS, kHome},
        {"number is not used", "Software\\Maker\\Product\\1.0\\Number", 1024, ISUCCESS, kHome},
        {"other type, small buffer", "Software\\Maker\\Product\\1.0\\Number", 64, IFAILURE, nullptr},
        {"missing value, 1024", "Software\\Maker\\Product\\1.0\\Nothing", 1024, ISUCCESS, kHome},
        {"missing key, 1023", "Software\\Nobody\\Dir", 1023, IFAILURE, nullptr},
        {"missing key, 1024", "Software\\Nobody\\Dir", 1024, ISUCCESS, kHome},
        {"no backslash, even with room", "InstallDir", 4096, IFAILURE, nullptr},
        {"null path, 1024", nullptr, 1024, ISUCCESS, kHome},
        {"null path, 1023", nullptr, 1023, IFAILURE, nullptr},
        {"unterminated string with room is terminated", "Software\\Maker\\Product\\1.0\\Exact", 8, ISUCCESS, "/ab"},
        {"unterminated string that fills the buffer", "Software\\Maker\\Product\\1.0\\Exact", 3, IFAILURE, nullptr},
    };
    AssertRecorder asserts;
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> buffer(c.length + 1, '#');
        EXPECT_EQ(IGetProductInstallDir(c.path, buffer.data(), c.length), c.status);
        if (c.text) {
            EXPECT_STREQ(buffer.data(), c.text);
        }
        EXPECT_EQ(buffer[c.length], '#'); // nothing written past the length
    }
    EXPECT_TRUE(asserts.none());
}

// Both calls would succeed with a real buffer, the first from the registry and the second from the
// home directory, so the null buffer alone causes the failure.
TEST_F(InstallDir, NullBufferFailsWhateverThePath)
{
    EXPECT_EQ(IGetProductInstallDir("Software\\Maker\\Product\\1.0\\InstallDir", nullptr, 1024), IFAILURE);
    EXPECT_EQ(IGetProductInstallDir(nullptr, nullptr, 4096), IFAILURE);
}

// The bad line comes after a value that is itself well formed, yet that value is not used: one
// malformed line discards the whole file.
TEST_F(InstallDir, AMalformedRegistryFallsBackLikeAMissingKey)
{
    ScopedEnv broken("ZEDEDOZE_REGISTRY",
                     m_dir.write("broken.reg", "Windows Registry Editor Version 5.00\n"
                                               "[HKEY_LOCAL_MACHINE\\Software\\Maker]\n"
                                               "@=\"/maker/default\"\nbroken line\n")
                         .c_str());
    // 1024 is the smallest size that allows the fallback.
    char buffer[1024];
    EXPECT_EQ(IGetProductInstallDir("Software\\Maker\\", buffer, sizeof buffer), ISUCCESS);
    EXPECT_STREQ(buffer, kHome);
    // "/maker/default" would fit in 100 bytes, so the failure shows that the value was not read
    // and that the buffer was too small for the fallback.
    EXPECT_EQ(IGetProductInstallDir("Software\\Maker\\", buffer, 100), IFAILURE);
}

} // namespace
