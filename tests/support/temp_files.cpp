// temp_files.cpp - temporary folders and environment settings for tests.
#include "temp_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace {

#if defined(_WIN32)
// The C run-time's environment, which getenv reads.
void setVariable(const char* name, const char* value) { _putenv_s(name, value); }
void unsetVariable(const char* name) { _putenv_s(name, ""); }

// No mkdtemp: a random name, made only when it is new.
std::string makeTempDir()
{
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("zdztest-" + std::to_string(random() % 1000000000u));
        std::error_code error;
        if (std::filesystem::create_directory(path, error))
            return path.string();
    }
    throw std::runtime_error("no temporary folder could be made");
}
#else
void setVariable(const char* name, const char* value) { setenv(name, value, 1); }
void unsetVariable(const char* name) { unsetenv(name); }

std::string makeTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zdztest-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}
#endif

} // namespace

TempDir::TempDir() : m_sPath(makeTempDir())
{
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing on a failed removal.
    std::error_code ignored;
    std::filesystem::remove_all(m_sPath, ignored);
}

std::string TempDir::write(const std::string& relative, const std::string& text) const
{
    // The relative name is UTF-8 (a u8path, so that Windows' wide names take it).
    std::filesystem::path full = std::filesystem::path(m_sPath) / std::filesystem::u8path(relative);
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << text;
    const std::u8string name = full.u8string();
    return std::string(name.begin(), name.end());
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_sName(name)
{
    const char* old = std::getenv(name);
    m_bHadOld = old != nullptr;
    if (old)
        m_sOld = old;
    if (value)
        setVariable(name, value);
    else
        unsetVariable(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_bHadOld)
        setVariable(m_sName.c_str(), m_sOld.c_str());
    else
        unsetVariable(m_sName.c_str());
}
