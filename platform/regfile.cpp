// regfile.cpp - the .reg text format behind the POSIX registry.
#include "regfile.h"

#include <algorithm>

#include "zdzutf.h"

namespace zdzreg {

namespace {

// These must equal the REG_ values in registry.h, since Value::type holds them as they are. hex(N)
// takes other numbers too and keeps their bytes unchanged.
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;
constexpr std::uint32_t kRegMultiSz = 7;

// Headers are compared exactly, case included, once blanks around the line are trimmed.
const char kHeader5[] = "Windows Registry Editor Version 5.00";
const char kHeader4[] = "REGEDIT4";

// Kept in lower case because parseKeyPath compares them with an already folded path. A short form
// such as HKLM is not in the list and makes the file malformed.
const char* const kRoots[] = {
    "hkey_classes_root", "hkey_current_user", "hkey_local_machine", "hkey_users", "hkey_current_config",
};

// One run of code points that fold by the same distance: first, first + stride and so on, count
// members in all, each mapped to itself plus delta. With first 0x100, count 3 and stride 2 the
// members are 0x100, 0x102 and 0x104.
struct FoldRun {
    char32_t first;
    std::uint16_t count;
    std::uint8_t stride;
    std::int32_t delta;
};

// Runs must be sorted by first, because foldCase finds its run by binary search.
const FoldRun kFoldRuns[] = {
#include "regfile_fold.inc"
};

// Code page 1252 from 0x80 to 0x9F, as Windows reads it (the five unassigned
// bytes become the C1 controls of the same value); the other bytes are
// their own code points.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Byte 0x80 takes entry 0, U+20AC, and becomes the three bytes E2 82 AC; byte 0xE9 is outside the
// table and becomes U+00E9.
void appendCp1252(std::string& out, unsigned char byte)
{
    zdz::utf::appendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Physical lines, split at CRLF, LF or CR.
std::vector<std::string_view> splitLines(std::string_view text)
{
    // The views point into the caller's text, which has to outlive them. A line break at the very
    // end adds no empty last line: "a\r\nb\n" gives "a" and "b".
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        std::size_t next = end + 1;
        // CRLF counts as one break; taken as two it would add an empty line and shift every later
        // line number.
        if (text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        text.remove_prefix(next);
    }
    return lines;
}

// Without a byte-order mark, the first line that is not blank or a comment
// says the encoding: REGEDIT4 files are in code page 1252.
bool startsAsRegedit4(std::string_view bytes)
{
    for (std::string_view line : splitLines(bytes)) {
        line = trim(line);
        if (!line.empty() && line.front() != ';')
            return line == kHeader4;
    }
    return false;
}

// The 1-based line that holds text[offset].
int lineOfOffset(std::string_view text, std::size_t offset)
{
    int line = 1;
    // A CR directly before an LF is not counted, the LF is, so the numbers agree with those
    // splitLines leads to.
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++line;
    return line;
}

// The file's text as UTF-8. False, with the line, for a dangling byte of
// UTF-16 or for bytes that are not UTF-8 where UTF-8 is expected.
bool decodeFile(std::string_view bytes, std::string& text, int& badLine)
{
    text.clear();
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        bytes.remove_prefix(2);
        // An odd last byte is left out here and refused below, after the conversion, because its
        // line number is counted in the converted text.
        std::u16string units(bytes.size() / 2, u'\0');
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i])
                                             | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        zdz::utf::utf16ToUtf8(units.data(), units.size(), text, true);
        if (bytes.size() % 2 != 0) {
            badLine = lineOfOffset(text, text.size());
            return false;
        }
        return true;
    }
    // The mark is tested before the header, so a REGEDIT4 file with a UTF-8 mark is read as UTF-8
    // and not as code page 1252.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    } else if (startsAsRegedit4(bytes)) {
        text.reserve(bytes.size());
        for (char c : bytes)
            appendCp1252(text, static_cast<unsigned char>(c));
        return true;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // This pass only validates: the bytes are copied unchanged once the whole file has proved well
    // formed, and the first bad sequence gives the line to report.
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t c;
        std::size_t length = zdz::utf::decodeUtf8(p + i, bytes.size() - i, c);
        if (c == zdz::utf::kIllFormed) {
            badLine = lineOfOffset(bytes, i);
            return false;
        }
        i += length;
    }
    text.assign(bytes);
    return true;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// 1 to 8 hex digits, nothing else.
bool parseHex32(std::string_view s, std::uint32_t& out)
{
    // Eight digits fill the 32 bits exactly, so the shifts below cannot lose any. On failure out
    // keeps its old value.
    if (s.empty() || s.size() > 8)
        return false;
    std::uint32_t value = 0;
    for (char c : s) {
        int d = hexDigit(c);
        if (d < 0)
            return false;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    out = value;
    return true;
}

// What follows a value may be blanks and a ';' comment.
bool onlyComment(std::string_view rest)
{
    rest = trim(rest);
    return rest.empty() || rest.front() == ';';
}

// Cuts at the first ';' without regard to quotes, so it suits only dword and hex data; quoted text
// goes through parseQuoted and onlyComment instead.
std::string_view beforeComment(std::string_view s) { return trim(s.substr(0, s.find(';'))); }

// A quoted text with the \\ and \" escapes, from s[0] == '"'. On success
// `rest` is what follows the closing quote.
bool parseQuoted(std::string_view s, std::string& out, std::string_view& rest)
{
    // On failure out may hold part of the text, and rest is not set.
    if (s.empty() || s.front() != '"')
        return false;
    out.clear();
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            rest = s.substr(i + 1);
            return true;
        }
        if (c == '\\') {
            // Any other escape, such as \n, is refused rather than kept, so a path with single
            // backslashes makes the file malformed.
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                return false;
            c = s[++i];
        }
        out.push_back(c);
    }
    return false; // no closing quote
}

// "01,ab, 2f" -> bytes; an empty list and one trailing comma are allowed.
bool parseHexBytes(std::string_view s, std::vector<unsigned char>& out)
{
    out.clear();
    s = trim(s);
    if (s.empty())
        return true;
    while (true) {
        std::size_t comma = s.find(',');
        std::string_view item = trim(s.substr(0, comma));
        std::uint32_t byte = 0;
        // The limit of two digits keeps the number within a byte. An empty item fails in
        // parseHex32, so "01,,02" and a lone "," are refused.
        if (item.size() > 2 || !parseHex32(item, byte))
            return false;
        out.push_back(static_cast<unsigned char>(byte));
        // Only blanks after the comma means it was the trailing one: "01,ab," gives two bytes.
        if (comma == std::string_view::npos || trim(s.substr(comma + 1)).empty())
            return true;
        s.remove_prefix(comma + 1);
    }
}

bool isStringType(std::uint32_t type)
{
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// String-typed hex data in its narrow form, with a terminator added when the
// data has none: UTF-16LE in a version 5 file, code page 1252 in REGEDIT4.
bool stringDataToNarrow(std::vector<unsigned char>& data, bool ansiFile)
{
    std::string narrow;
    if (ansiFile) {
        // Empty data stays empty in both branches; a terminator is added only behind existing
        // data.
        if (!data.empty() && data.back() != 0)
            data.push_back(0);
        for (unsigned char byte : data)
            appendCp1252(narrow, byte);
    } else {
        // UTF-16 units are two bytes each, so an odd count makes the value, and with it the file,
        // malformed.
        if (data.size() % 2 != 0)
            return false;
        std::u16string units(data.size() / 2, u'\0');
        // The low byte comes first: 61,00 is the unit 0x0061, and with the added terminator the
        // stored bytes become 61 00, now as UTF-8.
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
        if (!units.empty() && units.back() != 0)
            units.push_back(0);
        zdz::utf::utf16ToUtf8(units.data(), units.size(), narrow, true);
    }
    data.assign(narrow.begin(), narrow.end());
    return true;
}

// "ROOT\a\b" -> folded, every component non-empty, a known root first;
// trailing backslashes are dropped.
bool parseKeyPath(std::string_view path, std::string& out)
{
    // Without this, "ROOT\a\" and "ROOT\a" would be two different keys in the map.
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    if (path.empty())
        return false;
    out = foldName(path);
    // A path without a backslash is all root. A leading backslash gives an empty root, which the
    // list does not hold.
    std::string_view root = std::string_view(out).substr(0, out.find('\\'));
    if (std::find(std::begin(kRoots), std::end(kRoots), root) == std::end(kRoots))
        return false;
    return out.find("\\\\") == std::string::npos;
}

// Holds for paths from parseKeyPath, which has already dropped the trailing backslashes.
bool isRoot(const std::string& path) { return path.find('\\') == std::string::npos; }

// The first character decides: a quote means REG_SZ, anything else needs a kind before a colon. On
// failure value may be partly filled, so the caller must drop it.
bool parseValueData(std::string_view data, bool ansiFile, Value& value)
{
    data = trim(data);
    if (!data.empty() && data.front() == '"') {
        std::string text;
        std::string_view rest;
        if (!parseQuoted(data, text, rest) || !onlyComment(rest))
            return false;
        value.type = kRegSz;
        value.data.assign(text.begin(), text.end());
        // The terminator is part of the data, so an empty text is stored as one zero byte.
        value.data.push_back(0);
        return true;
    }
    std::size_t colon = data.find(':');
    if (colon == std::string_view::npos)
        return false;
    // Folding the kind lets DWORD: and HEX(2): pass as well.
    std::string kind = foldName(trim(data.substr(0, colon)));
    std::string_view body = beforeComment(data.substr(colon + 1));
    if (kind == "dword") {
        std::uint32_t number = 0;
        if (!parseHex32(body, number))
            return false;
        value.type = kRegDword;
        // Stored low byte first whatever the host's byte order: dword:00000102 gives 02 01 00 00.
        value.data = {static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
                      static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24)};
        return true;
    }
    std::uint32_t type = kRegBinary;
    if (kind != "hex") {
        // The shortest form is "hex(2)" with six characters. Taking size - 5 characters from
        // position 4 leaves what stands between the brackets, here "2", which is read as
        // hexadecimal.
        if (kind.size() < 6 || kind.compare(0, 4, "hex(") != 0 || kind.back() != ')')
            return false;
        if (!parseHex32(std::string_view(kind).substr(4, kind.size() - 5), type))
            return false;
    }
    if (!parseHexBytes(body, value.data))
        return false;
    value.type = type;
    // Tested by number, so hex(1) data ends up in the same UTF-8 form as quoted text, while plain
    // hex keeps its bytes.
    if (isStringType(type))
        return stringDataToNarrow(value.data, ansiFile);
    return true;
}

// Physical lines joined where a line ends in '\' (blank and comment lines
// inside such a run are skipped); each keeps the number of its first
// physical line.
struct LogicalLine {
    std::string text;
    int number;
};

std::vector<LogicalLine> logicalLines(std::string_view text)
{
    std::vector<LogicalLine> lines;
    bool continuing = false;
    int number = 0;
    for (std::string_view line : splitLines(text)) {
        ++number;
        std::string_view right = trim(line);
        // Skipped lines leave continuing set, so the run goes on after them; they still count in
        // number.
        if (continuing && (right.empty() || right.front() == ';'))
            continue;
        // Key lines and comments never continue, even with a backslash at the end; otherwise a
        // comment could swallow the value below it.
        bool continues = !right.empty() && right.back() == '\\' && right.front() != '[' && right.front() != ';';
        std::string_view body = continuing ? right : line;
        // Drops the backslash itself: "hex:01,\" followed by "  02" is joined to "hex:01,02".
        if (continues)
            body = trim(body).substr(0, trim(body).size() - 1);
        // lines cannot be empty here, as continuing is set only after a line has been pushed.
        if (continuing)
            lines.back().text.append(body);
        else
            lines.push_back({std::string(body), number});
        continuing = continues;
    }
    return lines;
}

// Removes the key and every key below it. They sort after it, among
// siblings such as "a b" (' ' sorts before '\\'), until the first path that
// no longer starts with it.
void deleteTree(Registry& registry, const std::string& path)
{
    for (auto it = registry.keys.lower_bound(path);
         it != registry.keys.end() && it->first.compare(0, path.size(), path) == 0;) {
        // Sharing the prefix is not enough: deleting "root\a" takes "root\a\c" but must leave
        // "root\ab" and "root\a b". erase returns the next entry, which keeps the walk valid.
        if (it->first.size() == path.size() || it->first[path.size()] == '\\')
            it = registry.keys.erase(it);
        else
            ++it;
    }
}

} // namespace

char32_t foldCase(char32_t c)
{
    const FoldRun* end = std::end(kFoldRuns);
    // Finds the first run that starts after c; the one before it is the only run that can hold c.
    // No such run means c lies below the whole table.
    const FoldRun* run = std::upper_bound(std::begin(kFoldRuns), end, c,
                                          [](char32_t v, const FoldRun& r) { return v < r.first; });
    if (run == std::begin(kFoldRuns))
        return c;
    --run;
    const char32_t offset = c - run->first;
    // Rejects code points that fall between the members of a run or behind its last one; these
    // fold to themselves.
    if (offset % run->stride != 0 || offset / run->stride >= run->count)
        return c;
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + run->delta);
}

std::string foldName(std::string_view name)
{
    std::string folded;
    folded.reserve(name.size());
    const auto* p = reinterpret_cast<const unsigned char*>(name.data());
    for (std::size_t i = 0; i < name.size();) {
        // ASCII is folded directly, without decoding or a table search. This also leaves
        // backslashes alone, so a folded path splits at the same places.
        if (p[i] < 0x80) {
            char c = name[i++];
            folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            continue;
        }
        char32_t c;
        std::size_t length = zdz::utf::decodeUtf8(p + i, name.size() - i, c);
        if (c == zdz::utf::kIllFormed)
            folded.append(name.substr(i, length));
        else
            zdz::utf::appendUtf8(folded, foldCase(c));
        // The loop ends only because decodeUtf8 reports a length above zero, for ill-formed bytes
        // too.
        i += length;
    }
    return folded;
}

bool parseRegFile(std::string_view bytes, Registry& out, int* errorLine)
{
    // Cleared first and filled only by the move at the end, so every failure leaves the caller an
    // empty registry and never half a file.
    out.keys.clear();
    auto fail = [&](int line) {
        if (errorLine)
            *errorLine = line;
        return false;
    };
    std::string text;
    int badLine = 1;
    if (!decodeFile(bytes, text, badLine))
        return fail(badLine);

    Registry parsed;
    // Points into parsed.keys. Map entries stay in place when others are inserted, so only a
    // deletion can invalidate it.
    Key* current = nullptr;
    bool haveHeader = false;
    bool ansiFile = false;
    for (const LogicalLine& line : logicalLines(text)) {
        std::string_view s = trim(line.text);
        if (s.empty() || s.front() == ';')
            continue;
        if (!haveHeader) {
            if (s == kHeader4)
                ansiFile = true;
            else if (s != kHeader5)
                return fail(line.number);
            haveHeader = true;
            continue;
        }
        if (s.front() == '[') {
            const bool deletion = s.size() > 1 && s[1] == '-';
            const std::size_t start = deletion ? 2 : 1;
            // At least one character must stand between the brackets: "[a]" has three characters,
            // "[-a]" four.
            if (s.back() != ']' || s.size() < start + 2)
                return fail(line.number);
            std::string path;
            if (!parseKeyPath(s.substr(start, s.size() - start - 1), path))
                return fail(line.number);
            if (deletion) {
                if (isRoot(path))
                    return fail(line.number); // a root cannot be deleted
                deleteTree(parsed, path);
                // The key may just have been erased, so the pointer must go. Values need a new key
                // line after any deletion.
                current = nullptr;
                continue;
            }
            // Every ancestor of a key exists too.
            for (std::size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1))
                parsed.keys[path.substr(0, slash)];
            // A key named again continues with the values it already has.
            current = &parsed.keys[path];
            continue;
        }
        if (!current)
            return fail(line.number);
        std::string name;
        std::string_view rest;
        // For '@' the name stays empty, and the empty name stands for the default value; ""=
        // therefore reaches the same entry.
        if (s.front() == '@') {
            rest = s.substr(1);
        } else if (!parseQuoted(s, name, rest)) {
            return fail(line.number);
        }
        rest = trim(rest);
        if (rest.empty() || rest.front() != '=')
            return fail(line.number);
        rest = trim(rest.substr(1));
        // Must come before parseValueData, which refuses a '-'. Erasing a name the key lacks is no
        // error.
        if (!rest.empty() && rest.front() == '-') {
            if (!onlyComment(rest.substr(1)))
                return fail(line.number);
            current->values.erase(foldName(name));
            continue;
        }
        Value value;
        if (!parseValueData(rest, ansiFile, value))
            return fail(line.number);
        // A later line for the same name, in whatever case, replaces the earlier value.
        current->values[foldName(name)] = std::move(value);
    }
    // Reached by a file that is empty or holds nothing but blank lines and comments.
    if (!haveHeader)
        return fail(1);
    out = std::move(parsed);
    return true;
}

} // namespace zdzreg
