// zvmsgformat.h - what a message's formatting directives read.
//
// A report formats a catalog text with the arguments its caller passes for
// the built-in text of the message. A translated text is safe to use only if
// it reads exactly the same arguments: the same number, in the same order,
// of the same kinds (%2$S %1$d may reorder them; %d may not become %s, and
// %n is never accepted). zvFormatSignature computes that list for a text in
// the formatting language of ZvUString::sprint; two texts are interchangeable
// when their signatures are equal.
#ifndef ZEDEDOZE_ZVMSGFORMAT_H
#define ZEDEDOZE_ZVMSGFORMAT_H

#include <cstddef>
#include <string>
#include <vector>

// The kind of one argument: the conversion class and the length modifier,
// e.g. "d", "ld", "u", "hhu", "f", "c", "lc", "s", "ls", "S", "C", "p" (%lf
// reads what %f reads: "f"). A width or precision given as "*" reads an
// int, kind "d".
typedef std::string ZvFormatArgKind;

// The arguments that text reads, in argument order, into args. false (args
// unspecified, why saying what is wrong when not null) when the text holds
// a directive that is refused: %n, an unknown or incomplete directive, a
// length modifier on a conversion that takes none, positional and sequential
// directives mixed, or positions with a gap or conflicting kinds.
bool zvFormatSignature(const char16_t* text, std::size_t length, std::vector<ZvFormatArgKind>& args,
                       std::string* why);

// The signature written as directives, e.g. "%d %S %d" (for messages).
std::string zvFormatSignatureText(const std::vector<ZvFormatArgKind>& args);

#endif
