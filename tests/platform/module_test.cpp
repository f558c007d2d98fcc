// module_test.cpp - module handles found by address, and their files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "module.h"

namespace {

const DWORD kFromAddress = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;

#if defined(_WIN32)
// On Windows the C library is linked into the program; a system DLL stands
// in for it.
TEST(Module, AHandleFoundByAddressIsALoaderHandle)
{
    HMODULE kernel = LoadLibraryA("kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    FARPROC entry = GetProcAddress(kernel, "GetTickCount");
    ASSERT_NE(entry, nullptr);
    HMODULE found = nullptr;
    ASSERT_TRUE(GetModuleHandleExA(kFromAddress, reinterpret_cast<LPCSTR>(entry), &found));
    EXPECT_EQ(found, kernel);

    char path[4096];
    DWORD length = GetModuleFileNameA(found, path, sizeof path);
    ASSERT_GT(length, 2u);
    EXPECT_EQ(path[1], ':') << path; // a drive-letter path
    std::string lower(path);
    for (char& c : lower)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    EXPECT_NE(lower.find("kernel32.dll"), std::string::npos) << path;
    EXPECT_TRUE(FreeLibrary(kernel));
}
#else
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
#endif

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
