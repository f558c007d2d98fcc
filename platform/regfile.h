// regfile.h - parsing the .reg text files that stand in for the registry.
//
// Accepted: the header "Windows Registry Editor Version 5.00" or "REGEDIT4"
// (a UTF-8 byte-order mark allowed), blank lines, ';' comments, key lines
// [ROOT\path], and values "name"="text" (\\ and \" escapes), @=... for the
// default value, dword:XXXXXXXX, hex:bytes, hex(N):bytes; a trailing '\'
// continues a line and CRLF line ends are accepted. Anything else, anywhere,
// makes the whole file malformed. Key and value names compare without case.
#ifndef ZEDEDOZE_PLATFORM_REGFILE_H
#define ZEDEDOZE_PLATFORM_REGFILE_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zdzreg {

struct Value {
    std::uint32_t type = 0;          // REG_SZ, REG_DWORD, ...
    std::vector<unsigned char> data; // exactly the bytes a query returns
};

// Names are kept folded to ASCII lower case, the form they are compared in.
struct Key {
    std::map<std::string, Value> values;
};

struct Registry {
    std::map<std::string, Key> keys; // "hkey_local_machine\\software\\..."
};

std::string foldName(std::string_view name);

// Parses a whole file. On failure returns false, sets *errorLine (1-based)
// and leaves out empty.
bool parseRegFile(std::string_view text, Registry& out, int* errorLine = nullptr);

} // namespace zdzreg

#endif
