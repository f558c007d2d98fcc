// zvcodepage_names.cpp - charset names of the code pages, matched against
// the aliases the build machine's converters list (compiled in).
#include "ded18a/zvcodepage_tables.h"

namespace {

// The next character of a name that counts, lower-cased; 0 at the end.
// Only ASCII letters and digits count, and a zero that starts a number
// before another digit does not ("ISO-8859-01" is "iso88591").
char nextSignificant(const char*& p, bool& afterDigit)
{
    for (char c; (c = *p++) != '\0';) {
        if (c >= 'A' && c <= 'Z') {
            afterDigit = false;
            return static_cast<char>(c - 'A' + 'a');
        }
        if (c >= 'a' && c <= 'z') {
            afterDigit = false;
            return c;
        }
        if (c == '0') {
            if (!afterDigit && *p >= '0' && *p <= '9')
                continue;
            return c;
        }
        if (c >= '1' && c <= '9') {
            afterDigit = true;
            return c;
        }
        afterDigit = false;
    }
    --p; // stay on the terminator
    return '\0';
}

bool namesEqual(const char* a, const char* b)
{
    bool afterA = false, afterB = false;
    for (;;) {
        char ca = nextSignificant(a, afterA);
        char cb = nextSignificant(b, afterB);
        if (ca != cb)
            return false;
        if (ca == '\0')
            return true;
    }
}

} // namespace

bool zvCharsetNamesMatch(const char* charset, const char* name)
{
    if (const char* const* aliases = zvCharsetAliases(charset))
        for (; *aliases != nullptr; ++aliases)
            if (namesEqual(*aliases, name))
                return true;
    return namesEqual(charset, name);
}
