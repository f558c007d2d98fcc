// utils.cpp - the product install directory lookup.
#include <zededoze/utils.h>

#include <cstring>
#include <new>

#include "ded18a/zvhome.h"
#include "registry.h"
#include "sdkassert.h"

namespace {

// The smallest buffer the home-directory fallback is used for.
const unsigned int kFallbackSize = 1024;

ISTATUS homeDirFallback(char* buffer, unsigned int length)
{
    if (length < kFallbackSize)
        return IFAILURE;
    getZVHomeDir(buffer, ZV_PROGRAM_DEFAULT, nullptr);
    return ISUCCESS;
}

// A REG_SZ read back may lack its terminator: one that still has room is
// terminated here; one that fills the buffer cannot be handed back.
bool terminateString(char* buffer, unsigned int length, DWORD size)
{
    if (size > 0 && std::memchr(buffer, '\0', size))
        return true;
    if (size >= length)
        return false;
    buffer[size] = '\0';
    return true;
}

} // namespace

ISTATUS IGetProductInstallDir(const char* registryPath, char* buffer, unsigned int length)
{
    if (!buffer)
        return IFAILURE;
    if (!registryPath)
        return homeDirFallback(buffer, length);

    const char* lastSlash = std::strrchr(registryPath, '\\');
    if (!lastSlash)
        return IFAILURE;
    const std::size_t keyLength = static_cast<std::size_t>(lastSlash - registryPath);
    char* keyPath = new (std::nothrow) char[keyLength + 1];
    ZDZ_ASSERT(keyPath != nullptr);
    if (!keyPath)
        return IFAILURE;
    std::memcpy(keyPath, registryPath, keyLength);
    keyPath[keyLength] = '\0';
    const char* valueName = lastSlash + 1;

    HKEY key = nullptr;
    LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key);
    delete[] keyPath;
    if (opened != ERROR_SUCCESS || !key)
        return homeDirFallback(buffer, length);

    DWORD type = REG_NONE;
    DWORD size = length;
    LONG queried = RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
    RegCloseKey(key);

    if (queried == ERROR_MORE_DATA)
        return IFAILURE;
    if (queried == ERROR_SUCCESS && type == REG_SZ)
        return terminateString(buffer, length, size) ? ISUCCESS : IFAILURE;
    return homeDirFallback(buffer, length);
}
