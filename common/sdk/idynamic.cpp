// idynamic.cpp - IDynLoadLib: library-name composition over the utilities
// library's loader.
#include <zededoze/idynamic.h>
#include <zededoze/iustring.h>
#include <zededoze/zvustring.h>

#include <cstdio>
#include <new>

#include "dodiroz/dynloadlib.h"
#include "sdkassert.h"

namespace {

// The platform's library-file decoration.
const char kPrefix[] = "";
const char kSuffix[] = ".dll";
const IUChar kWideSuffix[] = u".dll";

// Room for a composed narrow name, terminator included.
const int kNarrowNameSize = 260;

} // namespace

IDynLoadLib::IDynLoadLib() : m_pDynLoadLib(new (std::nothrow) DynLoadLib)
{
    ZDZ_ASSERT(m_pDynLoadLib != nullptr);
}

IDynLoadLib::~IDynLoadLib()
{
    delete m_pDynLoadLib;
}

ISTATUS IDynLoadLib::load(const IUString& name, IBOOLEAN decorate)
{
    if (!m_pDynLoadLib)
        return IFAILURE;
    IUString file(name);
    if (decorate == ITRUE) {
        // The prefix is empty: the name followed by the suffix.
        file.append(kWideSuffix, IUSTRING_ALL);
    }
    const ZvUString engineName(file.getBuffer(), IUSTRING_ALL);
    return m_pDynLoadLib->load(engineName, nullptr, 0, LOAD_ORDER_DEFAULT) == 0 ? ISUCCESS : IFAILURE;
}

ISTATUS IDynLoadLib::load(const char* name, IBOOLEAN decorate)
{
    ZDZ_ASSERT(name != nullptr);
    if (!name || !m_pDynLoadLib)
        return IFAILURE;
    char composed[kNarrowNameSize];
    const char* file = name;
    if (decorate == ITRUE) {
        const int length = std::snprintf(composed, sizeof composed, "%s%s%s", kPrefix, name, kSuffix);
        // A name cut short would load a different library.
        if (length < 0 || length >= kNarrowNameSize)
            return IFAILURE;
        file = composed;
    }
    return m_pDynLoadLib->load(file, nullptr, 0, LOAD_ORDER_DEFAULT) == 0 ? ISUCCESS : IFAILURE;
}

void* IDynLoadLib::getFunctionAddr(const char* name) const
{
    return m_pDynLoadLib ? m_pDynLoadLib->getFunctionAddr(name) : nullptr;
}
