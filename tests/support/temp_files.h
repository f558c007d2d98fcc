// temp_files.h - files and environment settings that live as long as a test.
#ifndef ZEDEDOZE_TESTS_TEMP_FILES_H
#define ZEDEDOZE_TESTS_TEMP_FILES_H

#include <string>

// A fresh directory under the system's temporary folder, removed with its
// contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_sPath; }
    // Writes text to path()/relative (creating folders) and returns the full path.
    std::string write(const std::string& relative, const std::string& text) const;

private:
    std::string m_sPath;
};

// Sets (or, with a null value, unsets) an environment variable and restores
// the previous state on destruction.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_sName;
    std::string m_sOld;
    bool m_bHadOld;
};

#endif
