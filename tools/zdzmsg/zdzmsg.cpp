// zdzmsg - checks message catalog files before they ship.
//
//   zdzmsg FILE...                  syntax, encoding and duplicate numbers
//   zdzmsg --against BASE FILE...   also: every message of FILE exists in
//                                   BASE and reads the same arguments
//
// Each fault is printed to standard error as FILE:LINE: message. Exit
// status: 0 when every file is sound, 1 when a file has a fault or cannot be
// read, 2 when the command line is wrong.
#include "ded18a/zvcatalogfile.h"
#include "ded18a/zvmsgformat.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Exit statuses, as the help text and the manual page give them.
constexpr int kSound = 0;
constexpr int kFaults = 1;
constexpr int kUsageError = 2;

const char kUsage[] = "usage: zdzmsg [--against BASE] FILE...\n";

const char kHelp[] =
    "usage: zdzmsg [--against BASE] FILE...\n"
    "Checks message catalog files: syntax, UTF-8 and duplicate numbers.\n"
    "\n"
    "  --against BASE, --against=BASE\n"
    "              also check that each message is in the base catalog BASE\n"
    "              and that its directives (count, order and kind of\n"
    "              arguments) match BASE's\n"
    "  --          every argument after it is a FILE\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "Faults go to standard error as FILE:LINE: message.\n"
    "Exit status: 0 when every file is sound, 1 when a file has a fault or\n"
    "cannot be read, 2 when the command line is wrong.\n";

int usageError()
{
    std::fputs(kUsage, stderr);
    std::fputs("Try 'zdzmsg --help' for more.\n", stderr);
    return kUsageError;
}

void report(const std::string& file, int line, const std::string& text)
{
    if (line > 0)
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, text.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", file.c_str(), text.c_str());
}

// Prints the parse fault itself, so callers need only record the failure and must not report it
// again.
bool load(const std::string& path, ZvCatalogTable& table)
{
    ZvCatalogError error;
    if (table.parseFile(path.c_str(), &error))
        return true;
    report(path, error.m_nLine, error.m_sText);
    return false;
}

// A base catalog's messages with their signatures; a message whose own
// directives are refused is reported once, against the base.
struct Base {
    std::string m_sPath;
    struct Message {
        // When false, m_signature is not to be compared.
        bool m_bChecked;                          // its signature could be computed
        std::vector<ZvFormatArgKind> m_signature; // the arguments it reads
    };
    std::unordered_map<int, Message> m_messages;
};

// False has two meanings here: the file did not parse, or it parsed but some message was refused.
// In the second case the base is filled in and still usable; m_sPath tells them apart.
bool loadBase(const std::string& path, Base& base)
{
    ZvCatalogTable table;
    if (!load(path, table))
        return false;
    // Set only once the parse has succeeded, because main takes an empty m_sPath to mean there is
    // no base to compare with.
    base.m_sPath = path;
    bool ok = true;
    for (const ZvCatalogTable::Entry& entry : table.entries()) {
        Base::Message message;
        std::string why;
        message.m_bChecked = zvFormatSignature(table.textOf(entry), entry.m_nLength, message.m_signature, &why);
        if (!message.m_bChecked) {
            report(path, entry.m_nLine, "message " + std::to_string(entry.m_nNumber) + ": " + why);
            ok = false;
        }
        // Refused messages are stored too; left out, they would be reported a second time as not
        // in the base.
        base.m_messages.emplace(entry.m_nNumber, message);
    }
    return ok;
}

// The check runs one way: base messages that the file lacks are not reported. It carries on after
// a fault, so one run lists them all.
bool checkAgainst(const std::string& path, const ZvCatalogTable& table, const Base& base)
{
    bool ok = true;
    for (const ZvCatalogTable::Entry& entry : table.entries()) {
        const std::string name = "message " + std::to_string(entry.m_nNumber);
        auto found = base.m_messages.find(entry.m_nNumber);
        if (found == base.m_messages.end()) {
            report(path, entry.m_nLine, name + " is not in the base catalog " + base.m_sPath);
            ok = false;
            continue;
        }
        if (!found->second.m_bChecked)
            continue; // already reported against the base
        std::vector<ZvFormatArgKind> signature;
        std::string why;
        if (!zvFormatSignature(table.textOf(entry), entry.m_nLength, signature, &why)) {
            report(path, entry.m_nLine, name + ": " + why);
            ok = false;
        } else if (signature != found->second.m_signature) {
            // Vectors compare by length and then element by element, so the same kinds in another
            // order count as a mismatch.
            report(path, entry.m_nLine, name + " reads " + zvFormatSignatureText(signature) + " but the base reads "
                       + zvFormatSignatureText(found->second.m_signature));
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    std::string basePath;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return kSound;
        }
        if (arg == "--version") {
            std::fputs("zdzmsg (zededoze) " ZEDEDOZE_VERSION "\n", stdout);
            return kSound;
        }
        if (arg == "--against") {
            if (i + 1 == argc || !basePath.empty())
                return usageError();
            basePath = argv[++i];
        } else if (arg.rfind("--against=", 0) == 0) {
            if (!basePath.empty() || arg.size() == std::strlen("--against="))
                return usageError();
            basePath = arg.substr(std::strlen("--against="));
        } else if (arg == "--") {
            files.insert(files.end(), argv + i + 1, argv + argc);
            break;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "zdzmsg: unknown option %s\n", arg.c_str());
            return usageError();
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty())
        return usageError();

    bool ok = true;
    Base base;
    const bool against = !basePath.empty();
    if (against && !loadBase(basePath, base))
        ok = false;
    for (const std::string& path : files) {
        ZvCatalogTable table;
        if (!load(path, table)) {
            ok = false;
            continue;
        }
        if (against && !base.m_sPath.empty() && !checkAgainst(path, table, base))
            ok = false;
    }
    return ok ? kSound : kFaults;
}
