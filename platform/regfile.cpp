// regfile.cpp - the .reg text format behind the POSIX registry.
#include "regfile.h"

#include <cctype>

namespace zdzreg {

namespace {

// These numbers are the registry's own type codes, stored unchanged in Value::type. They must keep
// their values, because hex(N) puts N straight into the same field and isStringType compares
// against them.
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;
constexpr std::uint32_t kRegMultiSz = 7;

// Spelled in lower case because parseKeyPath compares them with a path already folded by foldName;
// an entry with a capital letter would never match.
const char* const kRoots[] = {
    "hkey_classes_root", "hkey_current_user", "hkey_local_machine", "hkey_users", "hkey_current_config",
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Returns a view into the caller's text, so the result is valid only as long as that text is.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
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
    // The limit of eight digits keeps the shifts below from pushing bits out of 32. An empty text
    // is refused here, otherwise it would read as 0.
    if (s.empty() || s.size() > 8)
        return false;
    std::uint32_t value = 0;
    for (char c : s) {
        int d = hexDigit(c);
        if (d < 0)
            return false;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    // Written only once every digit has passed, so a failed parse leaves out as it was.
    out = value;
    return true;
}

// A quoted text with the \\ and \" escapes, from s[0] == '"'. On success
// `rest` is what follows the closing quote.
bool parseQuoted(std::string_view s, std::string& out, std::string_view& rest)
{
    if (s.empty() || s.front() != '"')
        return false;
    // After a failure out may hold the part read so far and rest is untouched, so callers must
    // check the result first.
    out.clear();
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            rest = s.substr(i + 1);
            return true;
        }
        if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"'))
                return false;
            // Stepping over the escaped character here keeps an escaped quote from being taken as
            // the closing one.
            c = s[++i];
        }
        out.push_back(c);
    }
    return false; // no closing quote
}

// "01,ab, 2f" -> bytes; an empty list is allowed, a dangling comma is not.
bool parseHexBytes(std::string_view s, std::vector<unsigned char>& out)
{
    out.clear();
    s = trim(s);
    if (s.empty())
        return true;
    while (true) {
        std::size_t comma = s.find(',');
        std::string_view item = trim(s.substr(0, comma));
        // The dangling comma of "01," is caught here, since it leaves an empty last item. At most
        // two digits per item also means the cast to a byte below loses nothing.
        if (item.empty() || item.size() > 2)
            return false;
        std::uint32_t byte = 0;
        if (!parseHex32(item, byte))
            return false;
        out.push_back(static_cast<unsigned char>(byte));
        if (comma == std::string_view::npos)
            return true;
        s.remove_prefix(comma + 1);
    }
}

// Expects cp to be at most 0x10FFFF and not a surrogate, which utf16leToNarrow ensures. For
// example, 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Version 5 files hold string-typed hex data as UTF-16LE; the narrow query
// returns it in the narrow code page (UTF-8). A lone surrogate becomes U+FFFD.
bool utf16leToNarrow(std::vector<unsigned char>& data)
{
    // Half a UTF-16 unit at the end cannot be decoded, so an odd byte count makes the value
    // malformed.
    if (data.size() % 2 != 0)
        return false;
    std::string narrow;
    const std::size_t units = data.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t u = data[2 * i] | static_cast<std::uint32_t>(data[2 * i + 1]) << 8;
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            std::uint32_t v = data[2 * i + 2] | static_cast<std::uint32_t>(data[2 * i + 3]) << 8;
            if (v >= 0xDC00 && v < 0xE000) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
                // step of i skips the low half, which would otherwise be decoded again as a lone
                // surrogate.
                appendUtf8(narrow, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                ++i;
                continue;
            }
        }
        appendUtf8(narrow, (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u);
    }
    // Zero units were converted like all others, so terminators present in the file survive as
    // single zero bytes and none are added.
    data.assign(narrow.begin(), narrow.end());
    return true;
}

bool isStringType(std::uint32_t type)
{
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// "ROOT\a\b" -> folded, every component non-empty, a known root first.
bool parseKeyPath(std::string_view path, std::string& out)
{
    out = foldName(path);
    std::size_t slash = out.find('\\');
    // Without a backslash, slash is npos and the whole path is the root, so a key line naming just
    // a root is accepted.
    std::string_view root = std::string_view(out).substr(0, slash);
    bool known = false;
    for (const char* r : kRoots)
        known |= root == r;
    if (!known)
        return false;
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == '\\' && out[i + 1] == '\\')
            return false;
    // The path is not empty here, because it starts with a known root, so back() is valid.
    return out.back() != '\\';
}

bool parseValueData(std::string_view data, bool unicodeFile, Value& value)
{
    data = trim(data);
    if (!data.empty() && data.front() == '"') {
        std::string text;
        std::string_view rest;
        if (!parseQuoted(data, text, rest) || !trim(rest).empty())
            return false;
        value.type = kRegSz;
        value.data.assign(text.begin(), text.end());
        // The quoted form gets its terminating zero here; string data given as hex must bring its
        // own.
        value.data.push_back(0);
        return true;
    }
    std::size_t colon = data.find(':');
    if (colon == std::string_view::npos)
        return false;
    // Folding makes "DWORD:" and "Hex(2):" work as well as the lower case forms.
    std::string kind = foldName(trim(data.substr(0, colon)));
    std::string_view body = data.substr(colon + 1);
    if (kind == "dword") {
        std::uint32_t number = 0;
        if (!parseHex32(trim(body), number))
            return false;
        value.type = kRegDword;
        // Least significant byte first: dword:00000102 is stored as 02 01 00 00.
        value.data = {static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
                      static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24)};
        return true;
    }
    std::uint32_t type = kRegBinary;
    if (kind != "hex") {
        // The shortest valid form is "hex(2)", six characters, from which substr(4, 1) takes "2";
        // "hex()" is refused. The number is read as hexadecimal, so hex(b) means type 11.
        if (kind.size() < 6 || kind.compare(0, 4, "hex(") != 0 || kind.back() != ')')
            return false;
        if (!parseHex32(std::string_view(kind).substr(4, kind.size() - 5), type))
            return false;
    }
    if (!parseHexBytes(body, value.data))
        return false;
    value.type = type;
    // Under the REGEDIT4 header string data is already narrow, so its bytes are kept as given.
    if (unicodeFile && isStringType(type))
        return utf16leToNarrow(value.data);
    return true;
}

// Physical lines joined where a line ends in '\'; each keeps the number of
// its first physical line.
struct LogicalLine {
    std::string text;
    int number;
};

std::vector<LogicalLine> logicalLines(std::string_view text)
{
    std::vector<LogicalLine> lines;
    bool continuing = false;
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string_view body = continuing ? trim(line) : line;
        std::string_view right = trim(body);
        // Key lines and comments never continue, so a comment ending in a backslash does not
        // swallow the line after it. Blanks after the backslash are tolerated.
        bool continues = !right.empty() && right.back() == '\\' && right.front() != '[' && right.front() != ';';
        if (continues)
            body = right.substr(0, right.size() - 1);
        // continuing is set only after a line was stored, so lines.back() exists. "hex:01,\"
        // followed by "  02" joins to "hex:01,02".
        if (continuing)
            lines.back().text.append(body);
        else
            lines.push_back({std::string(body), number});
        continuing = continues;
    }
    return lines;
}

} // namespace

// Folds ASCII letters only and ignores the locale; bytes of non-ASCII UTF-8 characters pass
// unchanged, so such letters still compare with case.
std::string foldName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool parseRegFile(std::string_view text, Registry& out, int* errorLine)
{
    // Cleared first, and filled only by the final move from parsed, so every failing return leaves
    // out empty.
    out.keys.clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    Registry parsed;
    Key* current = nullptr;
    bool haveHeader = false;
    bool unicodeFile = false;
    for (const LogicalLine& line : logicalLines(text)) {
        std::string_view s = trim(line.text);
        auto fail = [&]() {
            if (errorLine)
                *errorLine = line.number;
            return false;
        };
        if (s.empty() || s.front() == ';')
            continue;
        // The header must be the first line that is neither blank nor a comment, and it is matched
        // exactly, including case.
        if (!haveHeader) {
            if (s == "Windows Registry Editor Version 5.00")
                unicodeFile = true;
            else if (s != "REGEDIT4")
                return fail();
            haveHeader = true;
            continue;
        }
        if (s.front() == '[') {
            if (s.back() != ']' || s.size() < 3)
                return fail();
            std::string path;
            if (!parseKeyPath(s.substr(1, s.size() - 2), path))
                return fail();
            // Every ancestor of a key exists too.
            for (std::size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1))
                parsed.keys[path.substr(0, slash)];
            // A key that appears twice continues the same entry, so its values are merged. The
            // pointer stays valid while more keys are added, because std::map does not move its
            // elements.
            current = &parsed.keys[path];
            continue;
        }
        if (!current)
            return fail();
        std::string name;
        std::string_view rest;
        // For '@' the name stays empty, and the default value is stored under that empty name.
        if (s.front() == '@') {
            rest = s.substr(1);
        } else if (!parseQuoted(s, name, rest)) {
            return fail();
        }
        rest = trim(rest);
        if (rest.empty() || rest.front() != '=')
            return fail();
        Value value;
        if (!parseValueData(rest.substr(1), unicodeFile, value))
            return fail();
        // A value name repeated within a key, in whatever case, replaces the earlier value.
        current->values[foldName(name)] = std::move(value);
    }
    if (!haveHeader) {
        if (errorLine)
            *errorLine = 1;
        return false;
    }
    out = std::move(parsed);
    return true;
}

} // namespace zdzreg
