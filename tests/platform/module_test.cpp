// module_test.cpp - module handles found by address, and their files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "module.h"

namespace {

const DWORD kFromAddress = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;

TEST(Module, AHandleFoundByAddressIsALoaderHandle)
{
    double (*cosine)(double) = &std::cos;
    HMODULE libm = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(kFromAddress, reinterpret_cast<LPCSTR>(cosine), &libm));
    ASSERT_NE(libm, nullptr);
    // The same kind of handle LoadLibraryA gives: GetProcAddress works on it.
    EXPECT_NE(GetProcAddress(libm, "cos"), nullptr);

    char path[4096];
    DWORD length = GetModuleFileNameA(libm, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(path[0], '/');
    EXPECT_NE(std::string(path).find("libm"), std::string::npos) << path;
}

TEST(Module, TheMainProgramIsFoundByItsFile)
{
    static const char anchor = 0;
    HMODULE self = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(kFromAddress, &anchor, &self));
    char path[4096];
    DWORD length = GetModuleFileNameA(self, path, sizeof path);
    ASSERT_GT(length, 0u);
    EXPECT_NE(std::string(path).find("platform_tests"), std::string::npos) << path;

    // Too small a buffer: cut, terminated, and the size returned.
    char small[8];
    EXPECT_EQ(GetModuleFileNameA(self, small, sizeof small), sizeof small);
    EXPECT_EQ(std::strlen(small), sizeof small - 1);
}

TEST(Module, RefusesWhatItDoesNotOffer)
{
    HMODULE module = reinterpret_cast<HMODULE>(1);
    EXPECT_FALSE(GetModuleHandleExA(0, "libm.so.6", &module)); // by name: not offered
    EXPECT_EQ(module, nullptr);
    EXPECT_FALSE(GetModuleHandleExA(kFromAddress, nullptr, &module));
    EXPECT_FALSE(GetModuleHandleExA(kFromAddress, "x", nullptr));
    char path[16];
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path), 0u);
}

} // namespace
