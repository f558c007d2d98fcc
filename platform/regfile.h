// regfile.h - parsing the .reg text files that stand in for the registry.
//
// A file is read as regedit writes and reads it:
// - Encoding: UTF-16LE with a byte-order mark (what regedit writes for
//   "Windows Registry Editor Version 5.00"), UTF-8 with a mark, or without a
//   mark UTF-8 for a version 5 header and code page 1252 for "REGEDIT4".
//   Every text is kept as UTF-8, the narrow form of the library. CRLF, LF or
//   CR line ends.
// - Lines: blank lines, ';' comments, key lines [ROOT\path] (a trailing '\'
//   is dropped), key deletions [-ROOT\path] (the key and all below it),
//   values "name"=data or @=data for the default value, value deletions
//   "name"=- and @=-. Lines apply in file order.
// - Data: "text" (\\ and \" escapes) for REG_SZ, dword:XXXXXXXX, hex:bytes,
//   hex(N):bytes; a ';' comment may follow. A hex list may end in a comma and
//   be continued with a trailing '\' over lines, blank and comment lines
//   among them. String-typed hex data (hex(1), hex(2), hex(7)) is UTF-16LE in
//   a version 5 file and code page 1252 in a REGEDIT4 file; it is kept as
//   UTF-8 and given a terminator when it has none.
// Anything else, anywhere, makes the whole file malformed. Key and value
// names compare by simple Unicode case folding.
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
    std::vector<unsigned char> data; // exactly the bytes a narrow query returns
};

// Names are kept folded, the form they are compared in.
struct Key {
    std::map<std::string, Value> values;
};

struct Registry {
    std::map<std::string, Key> keys; // "hkey_local_machine\\software\\..."
};

// The simple case folding of one code point.
char32_t foldCase(char32_t c);

// A UTF-8 name folded code point by code point; bytes that are not UTF-8
// stay as they are.
std::string foldName(std::string_view name);

// Parses a whole file, as its bytes. On failure returns false, sets
// *errorLine (1-based) and leaves out empty.
bool parseRegFile(std::string_view bytes, Registry& out, int* errorLine = nullptr);

} // namespace zdzreg

#endif
