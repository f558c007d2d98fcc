// zvcodepage.h - the text engine's code pages: conversion between UTF-16
// and the multibyte form of one code page, by tables.
//
// Each code page of the table is described once per process (under a
// once-flag). Its conversion tables are read-only data compiled into the
// library (generated at build time from the build machine's converters),
// shared by every locale, thread and process: a conversion takes no lock
// and opens no converter.
//
//   const ZvCodePage* sjis = ZvCodePage::get(932);
//   std::size_t used = 0;
//   int state = sjis->initialState();
//   std::size_t n = sjis->fromUnicode(text, len, used, bytes, sizeof bytes, state, true);
//
// Conversion rules: characters the page cannot represent become its
// substitution bytes, invalid bytes become U+FFFD, a lone surrogate is one
// unrepresentable character. Only whole characters are written and never
// more than the capacity. With flush, the source ends at srcLength: a
// character cut off there is invalid (U+FFFD) and a stateful page returns to
// its initial state; without flush a cut-off character is left unconsumed.
#ifndef ZEDEDOZE_ZVCODEPAGE_H
#define ZEDEDOZE_ZVCODEPAGE_H

#include <cstddef>
#include <cstdint>

#include <zededoze/iframe.h>

struct ZvCodePageData;

class ZvCodePage {
public:
    enum EKind { SINGLE_BYTE, MULTI_BYTE, UTF8, ISO2022JP };

    // The code page with this platform identifier, its tables built; null
    // for an identifier outside the table (or when its tables cannot be built).
    static const ZvCodePage* get(unsigned int id);
    // A code page by number ("932") or charset name ("UTF-8", "Shift_JIS");
    // null when the name means no page of the table.
    static const ZvCodePage* findByName(const char* name);
    // The identifiers of the table, in table order.
    static unsigned int tableSize();
    static unsigned int tableId(unsigned int index);
    // True when id is in the table (without building its tables).
    static bool isKnown(unsigned int id);

    unsigned int id() const { return m_nId; }
    EKind kind() const { return m_eKind; }
    const char* charsetName() const { return m_pCharset; }
    // M: the largest number of bytes one character takes.
    unsigned int maxBytesPerChar() const { return m_nMaxBytes; }
    // S: the longest shift sequence (0 for stateless pages).
    unsigned int shiftSize() const { return m_nShiftSize; }
    bool isStateful() const { return m_eKind == ISO2022JP; }
    int initialState() const { return 0; }

    // Converts at most srcLength units; writes at most capacity bytes.
    // consumed receives the units used; state carries the shift state in and out.
    std::size_t fromUnicode(const IUChar* src, std::size_t srcLength, std::size_t& consumed,
                            char* dst, std::size_t capacity, int& state, bool flush) const;
    // Converts at most srcLength bytes; writes at most capacity units.
    std::size_t toUnicode(const char* src, std::size_t srcLength, std::size_t& consumed,
                          IUChar* dst, std::size_t capacity, int& state, bool flush) const;

    // True when the code point converts to this page and back unchanged.
    bool canEncode(std::uint32_t codePoint) const;
    // True when every character other can represent, this page can too.
    bool containsAll(const ZvCodePage& other) const;
    bool sameRepertoire(const ZvCodePage& other) const;

    ZvCodePage(unsigned int id, EKind kind, const char* charset, unsigned int maxBytes,
               unsigned int shiftSize, const ZvCodePageData* tables)
        : m_nId(id), m_eKind(kind), m_pCharset(charset), m_nMaxBytes(maxBytes),
          m_nShiftSize(shiftSize), m_pTables(tables) {}

private:
    std::size_t sbcsFromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed,
                                char* dst, std::size_t cap, bool flush) const;
    std::size_t sbcsToUnicode(const unsigned char* src, std::size_t n, std::size_t& consumed,
                              IUChar* dst, std::size_t cap) const;
    std::size_t mbcsFromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed,
                                char* dst, std::size_t cap, bool flush) const;
    std::size_t mbcsToUnicode(const unsigned char* src, std::size_t n, std::size_t& consumed,
                              IUChar* dst, std::size_t cap, bool flush) const;
    std::size_t jisFromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed,
                               char* dst, std::size_t cap, int& state, bool flush) const;
    std::size_t jisToUnicode(const unsigned char* src, std::size_t n, std::size_t& consumed,
                             IUChar* dst, std::size_t cap, int& state, bool flush) const;

    unsigned int m_nId;                 // platform code-page identifier
    EKind m_eKind;                      // which coder converts
    const char* m_pCharset;             // the platform converter's name
    unsigned int m_nMaxBytes;           // M
    unsigned int m_nShiftSize;          // S
    const ZvCodePageData* m_pTables;    // compiled-in read-only tables; null for UTF-8
};

#endif
