// zvmsgcatalog.cpp - opening catalog files by folder, language and name.
#include "ded18a/zvmsgcatalog.h"

#include "ded18a/zvhome.h"
#include "ded18a/zvlocale.h"
#include "zdzutf.h"

#include <atomic>
#include <new>
#include <vector>

#include "ded18a/zvmsgformat.h"

namespace {

// A language code usable as a folder name: letters, digits, "_" and "-".
bool isFolderName(const std::string& name)
{
    if (name.empty())
        return false;
    // Without "/" and "." in the set, the language adds exactly one path component and can never
    // be "..".
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

bool zvUtf16ToUtf8(const char16_t* text, std::size_t length, std::string& out)
{
    out.clear();
    return zdz::utf::utf16ToUtf8(text, length, out, false);
}

std::atomic<ZvMsgCatalog::LookupHook> ZvMsgCatalog::s_lookupHook{nullptr};

ZvMsgCatalog::~ZvMsgCatalog() {}

namespace {

// A folder named from the root: "/x"; on Windows also "\\x" and "C:\x" or "C:/x".
bool isAbsoluteFolder(const std::string& folder)
{
    if (!folder.empty() && folder[0] == '/')
        return true;
#if defined(_WIN32)
    if (!folder.empty() && folder[0] == '\\')
        return true;
    const bool letter = folder.size() > 2 && ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
    if (letter && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/'))
        return true;
#endif
    return false;
}

bool endsWithSeparator(const std::string& path)
{
#if defined(_WIN32)
    if (!path.empty() && path.back() == '\\')
        return true;
#endif
    return !path.empty() && path.back() == '/';
}

} // namespace

bool ZvMsgCatalog::candidatePaths(const ZvUString& firstName, const ZvUString& catalogName,
                                  const ZvLocale* locale, std::vector<std::string>& paths)
{
    paths.clear();
    std::string folder;
    std::string name;
    if (!zvUtf16ToUtf8(firstName.getBuffer(), firstName.getLength(), folder)
        || !zvUtf16ToUtf8(catalogName.getBuffer(), catalogName.getLength(), name) || name.empty())
        return false;
    if (!isAbsoluteFolder(folder)) {
        char home[ZV_HOME_DIR_SIZE] = {0};
        getZVHomeDir(home, ZV_PROGRAM_DEFAULT, nullptr);
        home[ZV_HOME_DIR_SIZE - 1] = 0;
        std::string base = home;
        if (base.empty())
            return false; // no home: a relative folder names nothing
        if (!endsWithSeparator(base))
            base += '/';
        base += "msg";
        folder = folder.empty() ? base : base + "/" + folder;
    }
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    std::string language;
    if (locale != nullptr) {
        ZvUString code;
        locale->getAttr(ZvLocale::ATTR_LANGUAGE, code);
        if (!zvUtf16ToUtf8(code.getBuffer(), code.getLength(), language) || !isFolderName(language))
            language.clear();
    }
    const std::string prefix = folder == "/" ? "/" : folder + "/";
    if (!language.empty() && language != "en")
        paths.push_back(prefix + language + "/" + name);
    paths.push_back(prefix + "en/" + name);
    paths.push_back(prefix + name);
    return true;
}

int ZvMsgCatalog::open(const ZvUString& firstName, const ZvUString& catalogName, ZvMsgCatalog*& out,
                       const ZvLocale* locale)
{
    std::vector<std::string> paths;
    try {
        if (!candidatePaths(firstName, catalogName, locale, paths))
            return BAD_ARGUMENT;
    } catch (const std::bad_alloc&) {
        return BAD_ARGUMENT;
    }
    // With a language folder there are three candidates, the English one second.
    const bool translated = paths.size() == 3;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        ZvMsgCatalog* catalog = new (std::nothrow) ZvMsgCatalog;
        if (catalog == nullptr)
            return INVALID;
        bool missing = false;
        if (catalog->m_table.parseFile(path.c_str(), nullptr, &missing)) {
            if (translated && i == 0)
                catalog->takeMismatchesFrom(paths[1]);
            out = catalog;
            return OK;
        }
        delete catalog;
        if (!missing)
            return INVALID;
    }
    return NOT_FOUND;
}

int ZvMsgCatalog::openFile(const char* path, ZvMsgCatalog*& out, ZvCatalogError* error)
{
    if (path == nullptr)
        return BAD_ARGUMENT;
    ZvMsgCatalog* catalog = new (std::nothrow) ZvMsgCatalog;
    if (catalog == nullptr)
        return INVALID;
    bool missing = false;
    if (!catalog->m_table.parseFile(path, error, &missing)) {
        delete catalog;
        return missing ? NOT_FOUND : INVALID;
    }
    out = catalog;
    return OK;
}

void ZvMsgCatalog::takeMismatchesFrom(const std::string& englishPath)
{
    try {
        std::unique_ptr<ZvMsgCatalog> english(new ZvMsgCatalog);
        if (!english->m_table.parseFile(englishPath.c_str(), nullptr, nullptr))
            return; // no valid English file: the translation stands alone
        std::vector<ZvFormatArgKind> expected, found;
        for (const ZvCatalogTable::Entry& entry : m_table.entries()) {
            std::uint32_t length = 0;
            const char16_t* base = english->m_table.find(entry.m_nNumber, &length);
            if (base == nullptr || !zvFormatSignature(base, length, expected, nullptr))
                continue; // nothing to compare with
            if (zvFormatSignature(m_table.textOf(entry), entry.m_nLength, found, nullptr) && found == expected)
                continue;
            m_fallback.insert(entry.m_nNumber);
            if (m_nFirstMismatch == 0 || entry.m_nNumber < m_nFirstMismatch)
                m_nFirstMismatch = entry.m_nNumber;
        }
        if (!m_fallback.empty())
            m_pEnglish = std::move(english);
    } catch (const std::bad_alloc&) {
        m_fallback.clear(); // the translation as it stands, as before the check
        m_nFirstMismatch = 0;
    }
}

const char16_t* ZvMsgCatalog::lookUp(int number, std::uint32_t* length) const
{
    if (m_pEnglish && m_fallback.count(number) != 0)
        return m_pEnglish->m_table.find(number, length);
    return m_table.find(number, length);
}

int ZvMsgCatalog::getMessage(int number, ZvUString& out) const
{
    const LookupHook hook = s_lookupHook.load(std::memory_order_acquire);
    if (hook)
        hook(1);
    std::uint32_t length = 0;
    const char16_t* text = lookUp(number, &length);
    int status = text ? OK : NOT_FOUND;
    if (text && out.assign(text, length).getLength() != length)
        status = NO_MEMORY; // the string asserted and kept what it had
    if (hook)
        hook(0);
    return status;
}

int ZvMsgCatalog::findMessageObserved(int number, const IUChar*& text, unsigned int& length) const
{
    const LookupHook hook = s_lookupHook.load(std::memory_order_acquire);
    if (hook)
        hook(1);
    std::uint32_t found = 0;
    const char16_t* units = lookUp(number, &found);
    if (units) {
        text = units;
        length = found;
    }
    if (hook)
        hook(0);
    return units ? OK : NOT_FOUND;
}

void ZvMsgCatalog::setLookupHook(LookupHook hook)
{
    s_lookupHook.store(hook, std::memory_order_release);
}
