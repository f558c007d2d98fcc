// temp_files.cpp - temporary folders and environment settings for tests.
#include "temp_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

// Gives a test a private folder and temporary environment values, both undone by destructors.
// Failure to create the folder throws, while failure to remove it is ignored.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zdztest-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_sPath = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing on a failed removal.
    std::error_code ignored;
    std::filesystem::remove_all(m_sPath, ignored);
}

std::string TempDir::write(const std::string& relative, const std::string& text) const
{
    std::filesystem::path full = std::filesystem::path(m_sPath) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << text;
    return full.string();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_sName(name)
{
    const char* old = std::getenv(name);
    // Tells a variable set to empty text from one that was not set.
    m_bHadOld = old != nullptr;
    if (old)
        m_sOld = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_bHadOld)
        setenv(m_sName.c_str(), m_sOld.c_str(), 1);
    else
        unsetenv(m_sName.c_str());
}
