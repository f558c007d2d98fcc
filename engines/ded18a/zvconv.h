// zvconv.h - the text engine's conversions between UTF-16 and a locale's
// code page, and its representability checks.
//
// A null locale means the global locale, or UTF-8 when there is none.
// Whole-text forms read to the terminating zero, write a terminated result
// into a destination the caller sized (ZvLocale::getMaxMBCSBytesPerChar and
// getSizeOfShiftCode bound it) and return the count written without the
// terminator. Bounded forms write no terminator, only whole characters and
// never more than the capacity, and return the count written.
//
//   char bytes[64];
//   int used = 0, endState = 0;
//   unsigned n = zvU2M(text, -1, used, bytes, sizeof bytes, 0, endState, ITRUE, sjis);
#ifndef ZEDEDOZE_ZVCONV_H
#define ZEDEDOZE_ZVCONV_H

#include <cstdint>

#include <zededoze/iframe.h>

class ZvLocale;

unsigned int zvU2M(const IUChar* source, char* destination, const ZvLocale* locale);
unsigned int zvM2U(const char* source, IUChar* destination, const ZvLocale* locale);

// Converts at most sourceLength units (negative: to the terminator) into at
// most capacity bytes, starting from initialState; consumed and finalState
// receive the units used and the state reached. flag ITRUE: the source ends
// here (a stateful page returns to its initial state, a lone high surrogate
// at the end is unrepresentable); IFALSE leaves both open for the next call.
unsigned int zvU2M(const IUChar* source, int sourceLength, int& consumed, char* destination,
                   int capacity, int initialState, int& finalState, IBOOLEAN flag,
                   const ZvLocale* locale);
// Converts at most sourceLength bytes (negative: to the zero byte) into at
// most capacity units. flag non-zero: the source ends here (a character cut
// off at the end is invalid and becomes U+FFFD); 0 leaves it unconsumed.
unsigned int zvM2U(const char* source, int sourceLength, int initialState, int& finalState,
                   int& consumed, IUChar* destination, unsigned int capacity, int flag,
                   const ZvLocale* locale);

// A test of one code point against a locale: 1 passes, 0 fails.
typedef int (*ZvUCharTest)(std::uint32_t codePoint, const ZvLocale* locale);
// 1 when the code point converts to the locale's code page and back unchanged.
int zvUIsValid(std::uint32_t codePoint, const ZvLocale* locale);
// Runs test over every character of the zero-terminated text (a lone
// surrogate is the code point of its unit). Non-zero when all pass, with
// position = the text's length; 0 with position = the first failing unit.
int zvUCheckAll(const IUChar* text, unsigned int& position, ZvUCharTest test, const ZvLocale* locale);

// A new zero-terminated 8-bit copy of count units of text ((unsigned)-1: to
// the terminator); units above U+00FF become '?'. The caller frees it with
// the global operator delete. Null for a null text or when memory runs out.
char* zvUnicodeToLatin1(const IUChar* text, unsigned int count = (unsigned int)-1);

#endif
