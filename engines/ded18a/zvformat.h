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

// Formats into out, replacing its content. A null format gives an empty
// text. False (out then holds part of the text) when memory ran out.
bool zvFormat(ZvUString& out, const char* format, va_list arguments);
bool zvFormat(ZvUString& out, const IUChar* format, va_list arguments);

#endif
