// iverimpl.cpp - IVersionImpl: parsing, printing and comparing versions.
#include "sdkcmnin/iverimpl.h"

#include <zededoze/isdkerr.h>
#include <zededoze/zvustring.h>

#include "ded18a/zvustrfuncs.h"
#include "sdkassert.h"
#include "zdzmsgno.h"

namespace {

const int kParts = 3;
// With this limit the value tested is at most 999999 * 10 + 9 = 9999999, well inside an int.
const int kLargestPart = 999999;

} // namespace

IVersion::~IVersion() {}

IVersionImpl::IVersionImpl() : m_bInited(IFALSE), m_nMajor(0), m_nMinor(0), m_nPatchLevel(0) {}

// Delegating to the default constructor first gives every member a defined value. The virtual call
// in the body runs this class's own setVersion, even while a derived object is being built.
IVersionImpl::IVersionImpl(unsigned int major, unsigned int minor, unsigned int patchLevel)
    : IVersionImpl()
{
    setVersion(major, minor, patchLevel);
}

IVersionImpl::IVersionImpl(IVersionImpl& other) : IVersionImpl()
{
    copy(other);
}

// The status of the parse is dropped here, so a caller learns of a failure through isInited().
IVersionImpl::IVersionImpl(const IUString& text) : IVersionImpl()
{
    setVersion(text);
}

IVersionImpl::IVersionImpl(const char* text) : IVersionImpl()
{
    ZDZ_ASSERT(text != nullptr);
    if (text)
        setVersion(IUString(text, IUSTRING_ALL));
}

IVersionImpl::~IVersionImpl() {}

IVersionImpl& IVersionImpl::operator=(const IVersionImpl& other)
{
    m_bInited = other.m_bInited;
    m_nMajor = other.m_nMajor;
    m_nMinor = other.m_nMinor;
    m_nPatchLevel = other.m_nPatchLevel;
    m_sVersion = other.m_sVersion;
    return *this;
}

IUString IVersionImpl::toString() const
{
    checkObjInited();
    return m_sVersion;
}

unsigned int IVersionImpl::getMajor() const
{
    checkObjInited();
    return m_nMajor;
}

unsigned int IVersionImpl::getMinor() const
{
    checkObjInited();
    return m_nMinor;
}

unsigned int IVersionImpl::getPatchLevel() const
{
    checkObjInited();
    return m_nPatchLevel;
}

// Numbers, text and flag change together here, so the stored text matches the numbers. Both
// parsing and copy() end in this overload. The parts are not held to kLargestPart; that limit
// applies to parsed text.
void IVersionImpl::setVersion(unsigned int major, unsigned int minor, unsigned int patchLevel)
{
    m_nMajor = major;
    m_nMinor = minor;
    m_nPatchLevel = patchLevel;
    ZvUString text;
    text.sprint("%u.%u.%u", major, minor, patchLevel);
    m_sVersion.set(text.getBuffer(), text.getLength());
    m_bInited = ITRUE;
}

ISTATUS IVersionImpl::setVersion(const char* text)
{
    ZDZ_ASSERT(text != nullptr);
    if (!text)
        return IFAILURE;
    return setVersion(IUString(text, IUSTRING_ALL));
}

// Digits gather in local parts and reach the members only through the final setVersion, so each
// early return leaves the object untouched. "7.30.1" gives 7, then 3 and 3 * 10 + 0 = 30, then 1.
// ".." gives 0.0.0, while an empty text fails for having too few parts.
ISTATUS IVersionImpl::setVersion(const IUString& text)
{
    const IUChar* buffer = text.getBuffer();
    int parts[kParts] = {0, 0, 0};
    int index = 0;
    // The walk stops at the first fault, so only that one is reported. The
    // limit is tested after every digit, so a part cannot overflow.
    for (const IUChar* unit = buffer; *unit; ++unit) {
        if (zvUIsDigit(*unit)) {
            parts[index] = parts[index] * 10 + (static_cast<signed char>(*unit & 0xFF) - '0');
            // The value counts, not the number of digits: "0000001" passes as 1, and "1000000"
            // fails at its seventh digit.
            if (parts[index] > kLargestPart) {
                // Parts are numbered from 1 in the message, hence index + 1.
                sdkSetLastErrorFromCatalog(zdz::msgno::kVersionPartTooLarge, index + 1, buffer, kLargestPart);
                return IFAILURE;
            }
        } else if (*unit == u'.') {
            // The third full stop takes index to 3, one past the array, so the return must come
            // before another digit is stored.
            if (++index == kParts) {
                sdkSetLastErrorFromCatalog(zdz::msgno::kVersionTooManyParts, buffer);
                return IFAILURE;
            }
        } else {
            sdkSetLastErrorFromCatalog(zdz::msgno::kVersionBadCharacter, static_cast<int>(*unit), buffer);
            return IFAILURE;
        }
    }
    // index equals the number of full stops met, and three parts need exactly two.
    if (index != kParts - 1) {
        sdkSetLastErrorFromCatalog(zdz::msgno::kVersionTooFewParts, buffer);
        return IFAILURE;
    }
    setVersion(static_cast<unsigned int>(parts[0]), static_cast<unsigned int>(parts[1]),
               static_cast<unsigned int>(parts[2]));
    return ISUCCESS;
}

// A higher major number does not meet a lower requirement: 8.0.0 fails against 7.1.9.
IBOOLEAN IVersionImpl::isCompatibleWithComponent(const IVersion& other) const
{
    // Read in the order own major, other's major, own minor, other's minor.
    const unsigned int major = getMajor();
    if (major != other.getMajor())
        return IFALSE;
    const unsigned int minor = getMinor();
    return minor >= other.getMinor() ? ITRUE : IFALSE;
}

IBOOLEAN IVersionImpl::equals(IVersionImpl& other) const
{
    checkObjInited();
    other.checkObjInited();
    // Each pair is read other's number first; the first difference decides.
    unsigned int theirs = other.getMajor();
    if (theirs != getMajor())
        return IFALSE;
    theirs = other.getMinor();
    if (theirs != getMinor())
        return IFALSE;
    theirs = other.getPatchLevel();
    return theirs == getPatchLevel() ? ITRUE : IFALSE;
}

// Unlike operator=, which carries over an empty state, this goes through setVersion, so the target
// is marked as holding a version afterwards.
void IVersionImpl::copy(IVersionImpl& other)
{
    if (&other == this)
        return;
    other.checkObjInited();
    setVersion(other.m_nMajor, other.m_nMinor, other.m_nPatchLevel);
}
