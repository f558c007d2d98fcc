// zvmsgcatalog.cpp - opening catalog files by folder, language and name.
#include "ded18a/zvmsgcatalog.h"

#include "ded18a/zvhome.h"
#include "ded18a/zvlocale.h"
#include "zdzutf.h"

#include <atomic>
#include <new>

namespace {

std::atomic<ZvMsgCatalog::LookupHook> s_lookupHook{nullptr};

// A language code usable as a folder name: letters, digits, "_" and "-".
bool isFolderName(const std::string& name)
{
    if (name.empty())
        return false;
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
    for (const std::string& path : paths) {
        ZvMsgCatalog* catalog = new (std::nothrow) ZvMsgCatalog;
        if (catalog == nullptr)
            return INVALID;
        bool missing = false;
        if (catalog->m_table.parseFile(path.c_str(), nullptr, &missing)) {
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

int ZvMsgCatalog::getMessage(int number, ZvUString& out) const
{
    const LookupHook hook = s_lookupHook.load(std::memory_order_acquire);
    if (hook)
        hook(1);
    std::uint32_t length = 0;
    const char16_t* text = m_table.find(number, &length);
    int status = text ? OK : NOT_FOUND;
    if (text && out.assign(text, length).getLength() != length)
        status = NO_MEMORY; // the string asserted and kept what it had
    if (hook)
        hook(0);
    return status;
}

int ZvMsgCatalog::findMessage(int number, const IUChar*& text, unsigned int& length) const
{
    const LookupHook hook = s_lookupHook.load(std::memory_order_acquire);
    if (hook)
        hook(1);
    std::uint32_t found = 0;
    const char16_t* units = m_table.find(number, &found);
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
