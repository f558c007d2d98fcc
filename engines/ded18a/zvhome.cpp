// zvhome.cpp - where the product lives and which product it is.
#include "ded18a/zvhome.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "module.h"

namespace {

bool copyIfFits(char* buffer, const char* text, std::size_t length)
{
    if (length >= ZV_HOME_DIR_SIZE)
        return false;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return true;
}

// The last folder separator of path, or null. Windows takes '\\' and '/'.
char* lastSeparator(char* path)
{
    char* slash = std::strrchr(path, '/');
#if defined(_WIN32)
    char* backslash = std::strrchr(path, '\\');
    if (!slash || (backslash && backslash > slash))
        slash = backslash;
#endif
    return slash;
}

// The parent of the folder that holds this library: <prefix>/lib/libzededoze.so
// -> <prefix> (on Windows <prefix>\bin\zededoze.dll -> <prefix>).
bool installPrefix(char* buffer)
{
    HMODULE self = nullptr;
    static const char anchor = 0;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            &anchor, &self))
        return false;
    char path[ZV_HOME_DIR_SIZE + 64];
    DWORD length = GetModuleFileNameA(self, path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return false;
    for (int level = 0; level < 2; ++level) {
        char* slash = lastSeparator(path);
        if (!slash)
            return false;
        *slash = '\0';
    }
    if (path[0] == '\0')
        return copyIfFits(buffer, "/", 1); // a library directly in /lib
#if defined(_WIN32)
    if (path[1] == ':' && path[2] == '\0')
        return copyIfFits(buffer, path, 2) && copyIfFits(buffer + 2, "\\", 1); // a library directly in C:\bin
#endif
    return copyIfFits(buffer, path, std::strlen(path));
}

} // namespace

void getZVHomeDir(char* buffer, eZVProgramType, void*)
{
    if (!buffer)
        return;
    if (const char* home = std::getenv("ZEDEDOZE_HOME"); home && *home && copyIfFits(buffer, home, std::strlen(home)))
        return;
    if (installPrefix(buffer))
        return;
    buffer[0] = '\0';
}

int getProdType()
{
    const char* text = std::getenv("ZEDEDOZE_PRODUCT_TYPE");
    if (!text)
        return 1;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == text || !end || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return 0;
    return static_cast<int>(value);
}
