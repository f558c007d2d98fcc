// imsgcati.cpp - message catalogs over the text engine's catalogs.
#include <zededoze/imsgcat.h>
#include <zededoze/isdkerr.h>
#include <zededoze/zvustring.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ded18a/zvlocale.h"
#include "ded18a/zvmsgcatalog.h"
#include "sdkassert.h"
#include "sdkstatics.h"
#include "zdzmsgno.h"
#include "zdzutf.h"

IMsgCatalog::~IMsgCatalog() {}

IMsgCatalogImpl::IMsgCatalogImpl() : m_pCatalog(nullptr) {}

IMsgCatalogImpl::~IMsgCatalogImpl()
{
    delete m_pCatalog;
    m_pCatalog = nullptr;
}

ISTATUS IMsgCatalogImpl::init(const IUString& firstName, const IUString& catalogName)
{
    ZDZ_ASSERT(m_pCatalog == nullptr);
    if (m_pCatalog != nullptr)
        return IFAILURE; // keep the catalog that is open
    const ZvLocale* locale = ZvLocale::getGlobalLocale();
    // Without a global locale the language folder is skipped.
    ZDZ_ASSERT(locale != nullptr);

    const ZvUString folder(firstName.getBuffer(), firstName.getLength());
    const ZvUString name(catalogName.getBuffer(), catalogName.getLength());
    ZvMsgCatalog* catalog = nullptr;
    if (ZvMsgCatalog::open(folder, name, catalog, locale) != 0)
        return IFAILURE;
    m_pCatalog = catalog;
    if (catalog->mismatchCount() != 0)
        sdkSetLastErrorFromCatalog(zdz::msgno::kTranslationMismatch, static_cast<unsigned int>(catalog->mismatchCount()),
                                   name.getBuffer(), catalog->firstMismatch());

    ZvUString stem = name.mid(0, name.find(u'.', 0));
    stem.makeUpper(nullptr);
    setMsgPrefix(IUString(stem.getBuffer(), stem.getLength()));
    return ISUCCESS;
}

ISTATUS IMsgCatalogImpl::getMsg(int number, IUString& text) const
{
    ZDZ_ASSERT(m_pCatalog != nullptr);
    if (m_pCatalog == nullptr)
        return IFAILURE;
    return threadSafeGetMsg(number, text);
}

ISTATUS IMsgCatalogImpl::threadSafeGetMsg(int number, IUString& text) const
{
    // The engine's texts are immutable while the catalog is open, so the
    // look-up hands out the catalog's own text instead of filling an engine
    // string, and the one copy, into text, is made after the lock.
    const IUChar* found = nullptr;
    unsigned int length = 0;
    int status;
    {
        // Only the engine's look-up runs under the lock: the copy and any
        // report to the host come after it. Should the lock fail (its mutex
        // could not be made at load) the look-up still runs; it only reads,
        // so that is safe, only not serialised.
        ICSGuard guard(s_msgCatalogLock);
        status = m_pCatalog->findMessage(number, found, length);
    }
    if (status == ZvMsgCatalog::NO_MEMORY)
        return IFAILURE; // asserted where the copy failed; the message is there
    if (status != 0) {
        sdkSetLastErrorFromCatalog(zdz::msgno::kNotInCatalog, number);
        return IFAILURE;
    }
    // A copy that could not be made leaves text as it was: not a success.
    // Its length tells: a copy fails only when it needs more room than text
    // has, so text held fewer units than the message. A catalog text holds
    // no zero unit, so it is copied by its known length, without a scan.
    iustringSetUnits(text, found, length);
    if (text.getLength() != length)
        return IFAILURE;
    return ISUCCESS;
}

ISTATUS IMsgCatalogImpl::setMsgPrefix(const IUString& prefix)
{
    ZDZ_ASSERT(m_pCatalog != nullptr);
    if (prefix.isEmpty())
        return IFAILURE;
    m_sMsgPrefix = prefix;
    // A copy that could not be made keeps the old prefix: not a success.
    const bool copied = m_sMsgPrefix.getLength() == prefix.getLength() &&
                        std::memcmp(m_sMsgPrefix.getBuffer(), prefix.getBuffer(),
                                    prefix.getLength() * sizeof(IUChar)) == 0;
    return copied ? ISUCCESS : IFAILURE;
}

IUString IMsgCatalogImpl::getMsgPrefix() const
{
    ZDZ_ASSERT(m_pCatalog != nullptr);
    return m_sMsgPrefix;
}

namespace {

// The candidate files, one a line; false when the names cannot be paths.
// Throws std::bad_alloc.
bool joinCandidateFiles(const IUString& firstName, const IUString& catalogName, std::u16string& units)
{
    const ZvUString folder(firstName.getBuffer(), firstName.getLength());
    const ZvUString name(catalogName.getBuffer(), catalogName.getLength());
    std::vector<std::string> paths;
    if (!ZvMsgCatalog::candidatePaths(folder, name, ZvLocale::getGlobalLocale(), paths))
        return false;
    std::string joined;
    for (const std::string& path : paths)
        joined += (joined.empty() ? "" : "\n") + path;
    zdz::utf::utf8ToUtf16(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), units, true);
    return true;
}

// The same, with running out of memory asserted and a failure. Caught as
// std::exception: a catch of std::bad_alloc here would make the Windows DLL
// export its type information beside the interface's own.
bool candidateFiles(const IUString& firstName, const IUString& catalogName, std::u16string& units)
{
    try {
        return joinCandidateFiles(firstName, catalogName, units);
    } catch (const std::exception&) {
        ZDZ_ASSERT(false);
        return false;
    }
}

} // namespace

ISTATUS IGetMsgCatalogFiles(const IUString& firstName, const IUString& catalogName, IUString& files)
{
    std::u16string units;
    if (!candidateFiles(firstName, catalogName, units))
        return IFAILURE;
    files.set(units.c_str(), static_cast<unsigned int>(units.size()));
    return ISUCCESS;
}
