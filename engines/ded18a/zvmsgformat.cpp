// zvmsgformat.cpp - the argument signature of a format text.
#include "ded18a/zvmsgformat.h"

#include <climits>

namespace {

// Works out which kinds of argument a format text reads, in the order they are passed, and refuses
// texts for which this cannot be settled. Each directive is first parsed into a small record; the
// records then show whether the text numbers its arguments or takes them in sequence, as the two
// may not be mixed. Sequential kinds are appended as they come, numbered ones are placed by
// position and checked for conflicts and gaps. On refusal the reason goes to the caller's string,
// if one was given, and the argument list is not to be used.
struct Directive {
    int m_nPosition = 0;       // 1-based argument of the conversion, 0 when sequential
    int m_nWidthArg = -1;      // -1 none; 0 sequential "*"; n: "*n$"
    int m_nPrecisionArg = -1;  // likewise for the precision
    ZvFormatArgKind m_sKind;   // empty for "%%"
};

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Reads digits at p; false when there are none or the value is absurd.
bool readCount(const char16_t*& p, const char16_t* end, int& value)
{
    if (p == end || !isDigit(*p))
        return false;
    long long n = 0;
    while (p != end && isDigit(*p)) {
        n = n * 10 + (*p - u'0');
        // Checked after each digit, so n is at most INT_MAX before the next multiplication and the
        // long long cannot overflow. On this failure p is left inside the number.
        if (n > INT_MAX)
            return false;
        ++p;
    }
    value = static_cast<int>(n);
    return true;
}

// "n$" at p: a position, consumed when present.
bool readPosition(const char16_t*& p, const char16_t* end, int& position)
{
    // Works on a copy, because digits without "$" are not a position: in "%5d" p stays on the 5,
    // which is read later as the width.
    const char16_t* q = p;
    int n = 0;
    if (!readCount(q, end, n) || q == end || *q != u'$')
        return false;
    position = n;
    p = q + 1;
    return true;
}

// A width or precision: digits, "*" (0) or "*n$" (n); -1 when absent.
bool readStar(const char16_t*& p, const char16_t* end, int& arg, std::string* why)
{
    // Stays -1 for literal digits too, since they read no argument. A bare "." as the precision is
    // accepted in the same way.
    arg = -1;
    if (p != end && *p == u'*') {
        ++p;
        int position = 0;
        if (readPosition(p, end, position)) {
            if (position == 0) {
                if (why)
                    *why = "argument position 0";
                return false;
            }
            arg = position;
        } else {
            arg = 0;
        }
        return true;
    }
    int ignored = 0;
    if (p != end && isDigit(*p) && !readCount(p, end, ignored)) {
        if (why)
            *why = "width or precision out of range";
        return false;
    }
    return true;
}

bool parseDirective(const char16_t*& p, const char16_t* end, Directive& d, std::string* why)
{
    auto refuse = [why](const char* text) {
        if (why)
            *why = text;
        return false;
    };
    // p is just after '%'.
    if (p != end && *p == u'%') {
        ++p;
        return true;
    }
    if (readPosition(p, end, d.m_nPosition) && d.m_nPosition == 0)
        return refuse("argument position 0");
    while (p != end && (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0'))
        ++p;
    if (!readStar(p, end, d.m_nWidthArg, why))
        return false;
    if (p != end && *p == u'.') {
        ++p;
        if (!readStar(p, end, d.m_nPrecisionArg, why))
            return false;
    }
    std::string length;
    if (p != end && (*p == u'h' || *p == u'l')) {
        length += static_cast<char>(*p++);
        if (p != end && *p == static_cast<char16_t>(length[0]))
            length += static_cast<char>(*p++);
    } else if (p != end && (*p == u'z' || *p == u'j')) {
        length += static_cast<char>(*p++);
    }
    if (p == end)
        return refuse("incomplete directive at the end of the text");
    const char16_t c = *p++;
    switch (c) {
    case u'd': case u'i':
        d.m_sKind = length + "d";
        return true;
    case u'u': case u'o': case u'x': case u'X':
        d.m_sKind = length + "u";
        return true;
    case u'n':
        return refuse("%n is not allowed");
    default:
        break;
    }
    // l on c and s reads a wide character or text; on the floating-point
    // conversions it changes nothing (the argument is a double either way).
    const bool floating = c == u'f' || c == u'F' || c == u'e' || c == u'E' || c == u'g' || c == u'G';
    if (!length.empty() && !(length == "l" && (floating || c == u'c' || c == u's')))
        return refuse("a length modifier on a conversion that takes none");
    if (floating) {
        d.m_sKind = "f";
        return true;
    }
    switch (c) {
    case u'c': d.m_sKind = length + "c"; return true;
    case u's': d.m_sKind = length + "s"; return true;
    case u'S': d.m_sKind = "S"; return true;
    case u'C': d.m_sKind = "C"; return true;
    case u'p': d.m_sKind = "p"; return true;
    default:
        return refuse("unknown directive");
    }
}

// Puts kind at 1-based position; false on a conflict.
bool place(std::vector<ZvFormatArgKind>& args, std::vector<bool>& seen, int position, const ZvFormatArgKind& kind)
{
    // The position must be at least 1, as 0 would wrap to a huge index; the caller skips values of
    // 0 and below.
    const std::size_t index = static_cast<std::size_t>(position - 1);
    if (index >= args.size()) {
        args.resize(index + 1);
        seen.resize(index + 1, false);
    }
    // An argument may be used repeatedly as long as the kind agrees: "%1$d %1$i" passes, "%1$d
    // %1$s" does not.
    if (seen[index] && args[index] != kind)
        return false;
    seen[index] = true;
    args[index] = kind;
    return true;
}

} // namespace

bool zvFormatSignature(const char16_t* text, std::size_t length, std::vector<ZvFormatArgKind>& args,
                       std::string* why)
{
    args.clear();
    if (text == nullptr)
        return true;
    const char16_t* p = text;
    const char16_t* const end = text + length;
    std::vector<Directive> directives;
    while (p != end) {
        if (*p++ != u'%')
            continue;
        Directive d;
        if (!parseDirective(p, end, d, why))
            return false;
        if (!d.m_sKind.empty())
            directives.push_back(d);
    }

    bool positional = false;
    bool sequential = false;
    // A single directive can set both flags: "%1$*d" has a numbered value but a sequential width,
    // and is refused as mixed.
    for (const Directive& d : directives) {
        (d.m_nPosition > 0 ? positional : sequential) = true;
        if (d.m_nWidthArg >= 0)
            (d.m_nWidthArg > 0 ? positional : sequential) = true;
        if (d.m_nPrecisionArg >= 0)
            (d.m_nPrecisionArg > 0 ? positional : sequential) = true;
    }
    if (positional && sequential) {
        if (why)
            *why = "positional and sequential directives mixed";
        return false;
    }
    if (!positional) {
        for (const Directive& d : directives) {
            // A star takes its int before the value is read, so "%*.*f" yields d, d, f.
            if (d.m_nWidthArg == 0)
                args.push_back("d");
            if (d.m_nPrecisionArg == 0)
                args.push_back("d");
            args.push_back(d.m_sKind);
        }
        return true;
    }
    // Positions may not leave a gap: the formatter could not know what a
    // missing argument is, so it could not step over it.
    const int kMaxPosition = 64;
    // Growing args leaves empty kinds at positions not yet met; seen records which ones were
    // really filled.
    std::vector<bool> seen;
    for (const Directive& d : directives) {
        // Stars and value are placed by their own numbers, not in reading order: "%2$*1$S" puts d
        // at 1 and S at 2.
        const int positions[] = {d.m_nWidthArg, d.m_nPrecisionArg, d.m_nPosition};
        const ZvFormatArgKind kinds[] = {"d", "d", d.m_sKind};
        for (int i = 0; i < 3; ++i) {
            if (positions[i] <= 0)
                continue;
            // Tested before place, which resizes to the position, so a huge number in the text
            // cannot cause a huge allocation.
            if (positions[i] > kMaxPosition) {
                if (why)
                    *why = "argument position too large";
                return false;
            }
            if (!place(args, seen, positions[i], kinds[i])) {
                if (why)
                    *why = "one argument used with different kinds";
                return false;
            }
        }
    }
    // "%1$d %3$d" grows the list to three and leaves the second entry unused, so it is refused
    // here.
    for (bool used : seen) {
        if (!used) {
            if (why)
                *why = "an argument position is skipped";
            return false;
        }
    }
    return true;
}

std::string zvFormatSignatureText(const std::vector<ZvFormatArgKind>& args)
{
    if (args.empty())
        return "no directives";
    std::string text;
    // Prints kinds, not the original directives: a text with "%x" and "%S" shows as "%u %S".
    for (const ZvFormatArgKind& kind : args) {
        if (!text.empty())
            text += ' ';
        text += '%';
        text += kind;
    }
    return text;
}
