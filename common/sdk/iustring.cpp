// iustring.cpp - IUString and the wide-text functions over the text engine.
#include <zededoze/iustring.h>
#include <zededoze/zvustring.h>

#include "sdkassert.h"
#include "sdkstatics.h"

// IUString hands IUChar buffers and strip types to the engine unchanged.
int iustringBuildChecks()
{
    ZDZ_ASSERT(sizeof(IUChar) == 2);
    ZDZ_ASSERT((int)IUString::ISTRIP_LEADING == (int)ZvUString::STRIP_LEADING);
    ZDZ_ASSERT((int)IUString::ISTRIP_TRAILING == (int)ZvUString::STRIP_TRAILING);
    ZDZ_ASSERT((int)IUString::ISTRIP_BOTH == (int)ZvUString::STRIP_BOTH);
    return 0;
}
