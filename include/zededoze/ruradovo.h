// ruradovo.h - the assertion reporter behind IAssertHandler.
//
// Every failed assertion of the library reaches ruradovoReport with the
// __FILE__ of the unit (or header) that asserted and the line. The default
// reporter writes "assertion failed: FILE:LINE" to standard error and returns
// 0, so the operation goes on. A program may install its own:
//
//   static int myReporter(const char* file, int line) { log(file, line); return 0; }
//   RuradovoReporter previous = ruradovoSetReporter(myReporter);
#ifndef ZEDEDOZE_RURADOVO_H
#define ZEDEDOZE_RURADOVO_H

#include "iframe.h"

extern "C" {
// A reporter: receives the __FILE__ and line of a failed assertion. Its
// result is what ruradovoReport and IAssertHandler return; the library's
// own assertions ignore it and go on.
typedef int (*RuradovoReporter)(const char* file, int line);

// Installs reporter (null restores the default) and returns the previous one.
// Safe to call from any thread; a report in flight uses the old or the new one.
ZEDEDOZE_EXPORT RuradovoReporter ruradovoSetReporter(RuradovoReporter reporter);

// Entry 1 of the assertion library: reports file and line, returns the
// reporter's result.
ZEDEDOZE_EXPORT int ruradovoReport(const char* file, int line);
}

#endif
