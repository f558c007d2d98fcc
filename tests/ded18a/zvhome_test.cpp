// zvhome_test.cpp - the product home directory and product type.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ded18a/zvhome.h"
#include "temp_files.h"

namespace {

TEST(ZvHome, HomeComesFromTheEnvironmentWhenItFits)
{
    char buffer[ZV_HOME_DIR_SIZE];
    ScopedEnv home("ZEDEDOZE_HOME", "/opt/kit");
    getZVHomeDir(buffer, ZV_PROGRAM_DEFAULT, nullptr);
    EXPECT_STREQ(buffer, "/opt/kit");
}

TEST(ZvHome, WithoutTheVariableOrWhenItIsTooLongTheInstallPrefixIsUsed)
{
    char expected[ZV_HOME_DIR_SIZE];
    {
        ScopedEnv home("ZEDEDOZE_HOME", nullptr);
        getZVHomeDir(expected, ZV_PROGRAM_DEFAULT, nullptr);
    }
    // The test program stands where the library would: the prefix is the
    // parent of the folder that holds it.
#if defined(_WIN32)
    // A drive path with backslashes (Wine shows the build's folders on a
    // drive of its own): compared in the build's spelling.
    ASSERT_EQ(expected[1], ':') << expected;
    std::string prefix(expected + 2);
    for (char& c : prefix)
        if (c == '\\')
            c = '/';
#else
    ASSERT_EQ(expected[0], '/');
    const std::string prefix(expected);
#endif
    const std::string build(ZDZ_TEST_BINARY_DIR);
    EXPECT_EQ(prefix.compare(0, build.size(), build), 0) << prefix;
    EXPECT_EQ(prefix.find("/tests/"), std::string::npos) << prefix;

    std::string tooLong(ZV_HOME_DIR_SIZE, 'a'); // 1024 characters need 1025 bytes
    ScopedEnv home("ZEDEDOZE_HOME", tooLong.c_str());
    char buffer[ZV_HOME_DIR_SIZE];
    getZVHomeDir(buffer, ZV_PROGRAM_DEFAULT, nullptr);
    EXPECT_STREQ(buffer, expected); // never a cut path

    std::string fits(ZV_HOME_DIR_SIZE - 1, 'b');
    ScopedEnv fitting("ZEDEDOZE_HOME", fits.c_str());
    getZVHomeDir(buffer, ZV_PROGRAM_DEFAULT, nullptr);
    EXPECT_EQ(std::string(buffer), fits);
}

TEST(ZvHome, ProductTypeFromTheEnvironment)
{
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {
        {nullptr, 1}, {"2", 2}, {"4", 4}, {"-3", -3}, {" 7", 7}, {"7 ", 7},
        {"", 0}, {"x", 0}, {"3x", 0}, {"99999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
#if defined(_WIN32)
        if (c.value && !*c.value)
            continue; // Windows keeps no empty variable: setting one removes it
#endif
        ScopedEnv type("ZEDEDOZE_PRODUCT_TYPE", c.value);
        EXPECT_EQ(getProdType(), c.expected);
    }
}

} // namespace
