// test_registry.cpp - the tests' keys on Windows' registry (see test_registry.h).
#include "test_registry.h"

#if defined(_WIN32)
#include <windows.h>

namespace testreg {

const char kRoot[] = "Software\\zededoze-tests";

namespace {

bool setValue(const std::string& subKey, const std::string& name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    const std::string path = std::string(kRoot) + (subKey.empty() ? "" : "\\" + subKey);
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LONG status = RegSetValueExA(key, name.empty() ? nullptr : name.c_str(), 0, type,
                                       static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

} // namespace

bool setString(const std::string& subKey, const std::string& name, const std::string& value)
{
    return setValue(subKey, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

bool setDword(const std::string& subKey, const std::string& name, std::uint32_t value)
{
    const DWORD data = value;
    return setValue(subKey, name, REG_DWORD, &data, sizeof data);
}

void removeAll()
{
    RegDeleteTreeA(HKEY_CURRENT_USER, kRoot);
    RegDeleteKeyA(HKEY_CURRENT_USER, kRoot);
}

} // namespace testreg

#endif
