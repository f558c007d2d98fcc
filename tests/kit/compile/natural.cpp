// natural.cpp - a first program's string code, written the natural way: it
// compiles as C++11 and as C++20 without a warning.
#include <zededoze.h>

int natural(const IUString& why)
{
    IUString name(u"plugin.msg");
    IUString tag = u"abc";
    IUString ascii("row");
    IUString text;
    text.sprint("%S %S %s %d %.2f", name, why, "x", 3, 2.5);
    text.sprint(u"%S", tag);
    const char* runtime = "%S";
    text.sprint(runtime, ascii);
    IUString fromCatalog(u"row %S: %S");  // a format read at run time, as getMsg gives it
    text.sprint(fromCatalog, name, why);
    const IUString constant(u"%S");
    text.sprint(constant, why);
    const char* const fixed = "%d";
    text.sprint(fixed, 1);
    char buffer[8] = "%d";
    text.sprint(buffer, 2);
    return static_cast<int>(text.getLength());
}
