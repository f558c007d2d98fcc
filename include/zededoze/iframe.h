// iframe.h - the types, export convention and assertion hook every family uses.
//
// Every operation of the library returns ISTATUS, IBOOLEAN, a count or a null
// pointer on failure, and the facade classes (every class named I...) throw
// nothing. The one exception is the decimal engine's own type in
// zvdecimal.h: ZvDecimalImpl's conversions and arithmetic throw
// ZiZodException, which the decimal utilities (iutildec.h) turn into
// IFAILURE. Wide text is zero-terminated UTF-16 in units of IUChar, and a
// count of (unsigned)-1 means "up to the terminator":
//
//   IUString name(u"zededoze", (unsigned)-1);
//   if (IAssertHandler(__FILE__, __LINE__) != 0) { /* the reporter asked to stop */ }
#ifndef ZEDEDOZE_IFRAME_H
#define ZEDEDOZE_IFRAME_H

// ZEDEDOZE_EXPORT marks what the library exports: on Windows dllexport while
// the library is built (ZEDEDOZE_BUILDING) and dllimport for kit code,
// elsewhere default visibility.
#if defined(_WIN32)
#  if defined(ZEDEDOZE_BUILDING)
#    define ZEDEDOZE_EXPORT __declspec(dllexport)
#  else
#    define ZEDEDOZE_EXPORT __declspec(dllimport)
#  endif
#else
#  define ZEDEDOZE_EXPORT __attribute__((visibility("default")))
#endif

// Result of an operation: exactly one of the two values, never another.
enum ISTATUS { ISUCCESS = 0, IFAILURE = -1 };

// Truth value: exactly 0 or 1 wherever the library computes one.
enum IBOOLEAN { IFALSE = 0, ITRUE = 1 };

// One UTF-16 code unit.
typedef char16_t IUChar;

// The count that means "up to the terminating zero".
#define IUSTRING_ALL ((unsigned int)-1)

// Hands file and line to the assertion reporter and returns its result. Kit
// code may report its own broken preconditions through it.
extern "C" ZEDEDOZE_EXPORT int IAssertHandler(const char* file, int line);

#endif
