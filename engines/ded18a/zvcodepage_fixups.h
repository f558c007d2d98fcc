// zvcodepage_fixups.h - the corrections made to a code page's tables after
// they are read from the platform converter, so that every page converts as
// the Windows code page of its number does, under the rules of zvcodepage.h.
//
// Tables are made in three steps: the converter is read into the raw tables
// (the byte trie toNodes with gb4, fromStage1/fromBlocks, jisRoman/jis0208
// and the substitute), zvFixCodePageTables corrects them, and everything else
// (sbcsTo, sbcsFrom, mbcsFrom, dbcsFrom, roundTrip and the flags) is derived
// from the corrected raw tables. Whatever makes the tables, at run time or
// ahead of it, calls this one function at that point; the corrections live
// nowhere else.
#ifndef ZEDEDOZE_ZVCODEPAGE_FIXUPS_H
#define ZEDEDOZE_ZVCODEPAGE_FIXUPS_H

#include <cstdint>

#include "ded18a/zvcodepage.h"

struct ZvCodePageTables;

// One byte of a single-byte page (or one single byte of a multibyte page)
// that decodes as unicode and is what unicode encodes to.
struct ZvByteFix {
    unsigned int page;
    unsigned char byte;
    std::uint16_t unicode;
};

// Bytes a Windows table leaves unassigned, which Windows reads as private
// characters, numbered from first in byte order (and writes back).
struct ZvPrivateRun {
    unsigned int page;
    std::uint16_t first;
    const char* bytes; // zero-terminated
};

// The per-page corrections, for the tests that pin them.
extern const ZvByteFix kZvByteFixes[];
extern const unsigned int kZvByteFixCount;
extern const ZvPrivateRun kZvPrivateRuns[];
extern const unsigned int kZvPrivateRunCount;

// The character the packed bytes e (first byte lowest) decode as through
// the raw byte trie (toNodes, gb4), as the converter reads them; none when
// they are not one whole character.
std::uint32_t zvDecodeThroughTrie(const ZvCodePageTables& t, std::uint32_t e, std::uint32_t none);

// Applies every correction for page id to its raw tables. May throw
// std::bad_alloc (the tables grow); the tables are then to be discarded.
void zvFixCodePageTables(unsigned int id, ZvCodePage::EKind kind, ZvCodePageTables& t);

#endif
