// zvcodepage_build.h - the build-time builder of a code page's tables.
#ifndef ZEDEDOZE_ZVCODEPAGE_BUILD_H
#define ZEDEDOZE_ZVCODEPAGE_BUILD_H

#include <unicode/ucnv.h>

#include "ded18a/zvcodepage_tables.h"

// Builds the tables of a page of the given kind from an open converter (its
// callbacks are set to stop; it stays the caller's). gb18030: the page's
// four-byte sequences are GB18030's. A new object owned by the caller;
// throws std::bad_alloc when memory runs out.
ZvCodePageTables* zvBuildCodePageTables(ZvCodePage::EKind kind, UConverter* converter, bool gb18030);

// Applies the page's corrections to built tables (zvcodepage_fixups, when
// the engine has that unit); the generator writes the tables after this.
void zvFinishCodePageTables(unsigned int id, ZvCodePageTables& tables);

#endif
