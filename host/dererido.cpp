// dererido.cpp - the reference host run-time library: receives the messages
// the library reports and writes each as one UTF-8 line to standard error.
#include <zededoze/iframe.h>
#include <zededoze/isdkerr.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// Appends the UTF-8 form of one code point.
char* putUtf8(char* out, char32_t c)
{
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace

#if defined(_WIN32)
#define ZDZ_HOST_EXPORT extern "C" __declspec(dllexport)
#else
#define ZDZ_HOST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The host's message channel. The code and the two reserved values are not
// used by this host. A lone surrogate is written as U+FFFD.
ZDZ_HOST_EXPORT int NotifyMessage(int, int, const IUChar* text, int)
{
    std::size_t units = 0;
    if (text) {
        while (text[units])
            ++units;
    }
    // Each unit gives at most three bytes (a pair gives four for two units).
    char local[1024];
    const std::size_t size = units * 3 + 2;
    char* line = size <= sizeof local ? local : static_cast<char*>(std::malloc(size));
    if (!line)
        return -1;
    char* out = line;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        out = putUtf8(out, c);
    }
    *out++ = '\n';
    // One write per message, so lines of concurrent reports do not mix.
    std::fwrite(line, 1, static_cast<std::size_t>(out - line), stderr);
    if (line != local)
        std::free(line);
    return 0;
}

// The entry point has exactly the type the library binds it as: a change of
// either signature fails to compile here.
static_assert(std::is_same<decltype(&NotifyMessage), NotifyMessageProc>::value,
              "NotifyMessage has the type NotifyMessageProc");
