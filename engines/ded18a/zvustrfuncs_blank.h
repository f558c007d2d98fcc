// zvustrfuncs_blank.h - the white-space test that the number readers and
// the classification of the text engine share.
#ifndef ZEDEDOZE_DED18A_ZVUSTRFUNCS_BLANK_H
#define ZEDEDOZE_DED18A_ZVUSTRFUNCS_BLANK_H

#include "ded18a/zvuchar.h"

#include <zededoze/iframe.h>

namespace zvustr {

// Unicode White_Space; ASCII without a look-up.
inline bool isBlank(IUChar c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x80 && zvuchar::isUWhiteSpace(c));
}

} // namespace zvustr

#endif
