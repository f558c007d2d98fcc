// zvcodepage_build.h - the build-time builder of a code page's tables.
#ifndef ZEDEDOZE_ZVCODEPAGE_BUILD_H
#define ZEDEDOZE_ZVCODEPAGE_BUILD_H

#include <unicode/ucnv.h>

#include "ded18a/zvcodepage_tables.h"

// Builds the tables of page id, of the given kind, from an open converter
// (its callbacks are set to stop; it stays the caller's), corrected by
// zvFixCodePageTables (left as the converter gives them when corrected is
// false: the tests compare the two). gb18030: the page's four-byte
// sequences are GB18030's. A new object owned by the caller; throws
// std::bad_alloc when memory runs out.
ZvCodePageTables* zvBuildCodePageTables(unsigned int id, ZvCodePage::EKind kind, UConverter* converter,
                                        bool gb18030, bool corrected = true);

#endif
