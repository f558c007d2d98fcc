// sdkassert.h - the assertion form of every unit of the library.
//
// ZDZ_ASSERT(cond) evaluates cond; when it fails it reports the including
// file's __FILE__ and line to the assertion reporter and execution goes on
// with the next statement. The reporter's result is not used. A unit (or an
// inline header) is identified in reports by its file's stem, so the macro
// must expand in the file that owns the check.
#ifndef ZEDEDOZE_SDKASSERT_H
#define ZEDEDOZE_SDKASSERT_H

#include <zededoze/ruradovo.h>

#define ZDZ_ASSERT(cond) \
    ((cond) ? (void)0 : (void)ruradovoReport(__FILE__, __LINE__))

#endif
