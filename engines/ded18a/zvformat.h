// zvformat.h - the engine's printf-style formatting language.
//
// Directives: d i u o x X c s f F e E g G p % with the flags "-+ #0", a
// width and a precision (digits or "*"), the length modifiers h hh l ll z j;
// %S a zero-terminated UTF-16 text, %C one UTF-16 unit, %s a narrow text
// widened byte by byte. Arguments may be numbered (%2$S, *1$) - then every
// directive of the format must be. A null text prints "(null)". Anything
// that is not a valid directive is copied as it stands and reads no
// argument. Floating point prints as in the C locale.
#ifndef ZEDEDOZE_DED18A_ZVFORMAT_H
#define ZEDEDOZE_DED18A_ZVFORMAT_H

#include <cstdarg>

#include <zededoze/zvustring.h>

#include <cstdint>

// Formats into out, replacing its content. A null format gives an empty
// text. False (out then empty) when memory ran out.
bool zvFormat(ZvUString& out, const char* format, va_list arguments);
bool zvFormat(ZvUString& out, const IUChar* format, va_list arguments);

// What a directive reads its argument as (va_arg needs the promoted type).
enum ZvFormatArgClass : unsigned char {
    ZVF_NONE,
    ZVF_INT,     // int: %d %i %u %o %x %X with no or h, hh; %c %C; "*"
    ZVF_LONG,    // long: l
    ZVF_LLONG,   // long long: ll
    ZVF_INTMAX,  // intmax_t: j
    ZVF_SIZE,    // size_t: z
    ZVF_DOUBLE,  // double: %f %F %e %E %g %G
    ZVF_WINT,    // wint_t: %lc
    ZVF_NARROW,  // const char*: %s
    ZVF_WIDE,    // const wchar_t*: %ls
    ZVF_UTEXT,   // const IUChar*: %S
    ZVF_POINTER  // const void*: %p
};

union ZvFormatArg {
    std::intmax_t i;
    std::uintmax_t u;
    double d;
    const void* p;
};

// Where the formatter takes its arguments from, one at a time in the order
// they are passed (for a positional format: in number order).
class ZvFormatArgs {
public:
    virtual ZvFormatArg next(ZvFormatArgClass type) = 0;

protected:
    ~ZvFormatArgs() {}
};

bool zvFormatArgs(ZvUString& out, const char* format, ZvFormatArgs& arguments);
bool zvFormatArgs(ZvUString& out, const IUChar* format, ZvFormatArgs& arguments);

#endif
