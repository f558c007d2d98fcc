// zvcatalogfile.h - the text engine's parsed form of a message catalog file.
//
// A catalog file is UTF-8 text in the gencat source syntax:
//
//   $ A comment: "$" followed by a blank, or alone on its line.
//   $set 1                  sets are accepted; numbers are unique per file
//   $quote "                quoting on ("$quote" alone turns it off)
//   37000 A required argument is missing.
//   37014 "Error: "         quoted: keeps the trailing blank
//
// A "\" that ends a line continues the text on the next line, which may be
// empty; after a closing quote only blanks may follow, or a "\" that
// continues into an empty line. A message line is a number (1 to
// 2147483647, blanks before it allowed), one blank or tab, and the text;
// escapes \n \t \r \v \b \f \\ \" and \<quote>, and octal \d \dd \ddd as
// gencat reads them: at most three digits, no more than a byte holds
// ("\400" is a blank and "0"), ASCII values only (the file is UTF-8), and
// "\0" ends the text there as catgets returns it.
// CRLF line ends and a leading byte-order mark are accepted. Anything else -
// an unknown "$" directive, a bad or duplicate number, an unknown escape, an
// unterminated quote, text after a closing quote, invalid UTF-8, a NUL byte,
// a "\" on the last line - makes the whole file invalid. The fault reported
// with its line is the first syntax or encoding fault, else the first
// duplicate.
//
// Parsing decodes every text once into one UTF-16 pool; finding a message is
// a constant-time hash probe. The table is immutable after parsing, so any
// number of threads may read it at once.
#ifndef ZEDEDOZE_ZVCATALOGFILE_H
#define ZEDEDOZE_ZVCATALOGFILE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where and why a catalog file is invalid.
struct ZvCatalogError {
    int m_nLine = 0;       // 1-based line of the fault; 0 when not tied to a line
    std::string m_sText;   // what is wrong, in English
};

class ZvCatalogTable {
public:
    // One message, in file order.
    struct Entry {
        int m_nNumber;            // message number
        std::uint32_t m_nOffset;  // first unit of the text in the pool
        std::uint32_t m_nLength;  // units of text, the terminator not counted
        int m_nLine;              // line where the message starts
    };

    // Parses size bytes of catalog source. true when the whole file is
    // valid; otherwise false, the table left empty and error (when not null)
    // describing the first fault. Never reads outside [data, data + size).
    bool parse(const char* data, std::size_t size, ZvCatalogError* error);

    // Reads and parses the file at path. false with error->m_nLine 0 when
    // the file cannot be read; *missing (when not null) tells whether it
    // does not exist at all.
    bool parseFile(const char* path, ZvCatalogError* error, bool* missing = nullptr);

    // The zero-terminated text of message number and its length, or null
    // when the catalog has no such message. Inline for the common direct
    // index: a look-up is a bounds check and two loads.
    const char16_t* find(int number, std::uint32_t* length) const
    {
        if (m_direct.empty())
            return findHashed(number, length);
        const std::uint32_t index = static_cast<std::uint32_t>(number) - static_cast<std::uint32_t>(m_nBase);
        if (index >= m_direct.size() || m_direct[index] == 0)
            return nullptr;
        const char16_t* text = m_pPool.get() + m_direct[index];
        if (length)
            *length = static_cast<std::uint32_t>(text[-2]) | static_cast<std::uint32_t>(text[-1]) << 16;
        return text;
    }

    const std::vector<Entry>& entries() const { return m_entries; }
    const char16_t* textOf(const Entry& entry) const { return m_pPool.get() + entry.m_nOffset; }

private:
    class Parser;

    // One hash slot; the number is kept beside the index so a probe touches
    // one cache line.
    struct Slot {
        int m_nNumber;           // message number of the entry
        std::uint32_t m_nIndex;  // entry index + 1; 0 = empty slot
    };


    // find() where the numbers are hashed.
    const char16_t* findHashed(int number, std::uint32_t* length) const;
    void clear();
    // Gives back the pool's unused tail where it is worth it.
    void shrinkPool(std::size_t used, std::size_t allocated);
    // What the parse saw of the numbers, in file order.
    struct NumberRange {
        int m_nLow = 0;           // the lowest number
        int m_nHigh = 0;          // the highest
        bool m_bAscending = true; // whether each is above the one before
    };
    // Indexes the entries, directly when their numbers lie close together,
    // else by hash; false (error set) on a duplicate number.
    bool buildIndex(const NumberRange& range, ZvCatalogError& error);

    std::unique_ptr<char16_t[]> m_pPool;   // every text, after two units of its length (low half first) and before a zero unit
    std::vector<Entry> m_entries;          // in file order
    std::vector<Slot> m_slots;             // hash index: open addressing, a power of two, at most half full
    std::vector<std::uint32_t> m_direct;   // direct index: per number from m_nBase its text's offset, 0 = none
                                           // (the length is in the pool before the text, on the text's cache line)
    int m_nBase = 0;                       // the lowest number, when m_direct is used
    unsigned int m_nShift = 32;            // 32 - log2(slot count), for the hash
};

#endif
