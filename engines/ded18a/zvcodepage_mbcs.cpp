// zvcodepage_mbcs.cpp - the coder of the multibyte pages (double-byte pages,
// EUC-JP and GB18030) over their byte trie.
#include <cstring>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvcodepage_simd.h"
#include "ded18a/zvcodepage_tables.h"
#include "zdzutf.h"

using namespace zvcp;

// ---- multibyte pages ----

std::size_t ZvCodePage::mbcsFromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed,
                                        char* dst, std::size_t cap, bool flush) const
{
    const ZvCodePageData& t = *m_pTables;
    const std::uint32_t* table = t.mbcsFrom.data();
    unsigned char* d = reinterpret_cast<unsigned char*>(dst);
    std::size_t i = 0, o = 0;
    while (i < n) {
        IUChar c = src[i];
        if (c < 0x80 && t.asciiIdentity) {
            std::size_t k = asciiNarrow(src + i, n - i, dst + o, cap - o, 32);
            if (k == 0)
                break;
            i += k;
            o += k;
            if (i == n || src[i] < 0x80)
                continue;
        }
        // Characters of one or two bytes while there is room for two bytes a
        // unit: no capacity test, two bytes stored each time (the second is
        // overwritten by what follows, or is the terminator's place in a
        // whole-text conversion, whose every later unit adds a byte).
        std::size_t batch = (cap - o) / 2 < n - i ? (cap - o) / 2 : n - i;
        const std::size_t batchEnd = i + batch;
        if (!t.dbcsFrom.empty()) {
            const std::uint16_t* pairs = t.dbcsFrom.data();
            while (i < batchEnd) {
                std::uint32_t v = pairs[src[i]];
                if (v > 0xFF) {
                    d[o] = static_cast<unsigned char>(v >> 8);
                    d[o + 1] = static_cast<unsigned char>(v);
                    o += 2;
                } else if (v >= 0x80) { // ASCII goes back to the vector path
                    d[o++] = static_cast<unsigned char>(v);
                } else {
                    break;
                }
                ++i;
            }
        }
        while (i < batchEnd) {
            std::uint32_t f = table[src[i]];
            std::uint32_t flen = f >> 24;
            if (flen - 1 > 1 || (f & 0xFF) < 0x80)
                break;
            d[o] = static_cast<unsigned char>(f);
            d[o + 1] = static_cast<unsigned char>(f >> 8);
            o += flen;
            ++i;
        }
        if (i == n)
            break;
        c = src[i];
        if (c < 0x80 && t.asciiIdentity)
            continue;
        std::uint32_t e = table[c];
        std::size_t used = 1;
        if ((c & 0xF800) == 0xD800) {
            e = 0;
            if (isHigh(c) && i + 1 == n && !flush)
                break; // the pair may complete in the next call
            if (isHigh(c) && i + 1 < n && isLow(src[i + 1])) {
                used = 2;
                if (t.gb18030) {
                    std::uint32_t linear = zdz::utf::combineSurrogates(c, src[i + 1]) - 0x10000;
                    e = (0x90 + linear / 12600) | (0x30 + linear / 1260 % 10) << 8 |
                        (0x81 + linear / 10 % 126) << 16 | (0x30 + linear % 10) << 24;
                }
            }
        }
        unsigned int len = e >> 24;
        if (e == 0) {
            len = t.subLength;
            std::memcpy(&e, t.subBytes, sizeof e);
        } else if (len > 3) {
            len = 4; // GB18030 four bytes, stored whole
        }
        if (cap - o < len)
            break;
        d[o] = static_cast<unsigned char>(e);
        if (len > 1) {
            d[o + 1] = static_cast<unsigned char>(e >> 8);
            if (len > 2) {
                d[o + 2] = static_cast<unsigned char>(e >> 16);
                if (len > 3)
                    d[o + 3] = static_cast<unsigned char>(e >> 24);
            }
        }
        o += len;
        i += used;
    }
    consumed = i;
    return o;
}

std::size_t ZvCodePage::mbcsToUnicode(const unsigned char* src, std::size_t n, std::size_t& consumed,
                                      IUChar* dst, std::size_t cap, bool flush) const
{
    const ZvCodePageData& t = *m_pTables;
    const std::uint32_t* nodes = t.toNodes.data();
    std::size_t i = 0, o = 0;
    while (i < n) {
        if (src[i] < 0x80 && t.asciiIdentity) {
            std::size_t k = asciiWiden(src + i, n - i, dst + o, cap - o, 16 * static_cast<std::size_t>(m_nMaxBytes));
            if (k == 0)
                break;
            i += k;
            o += k;
        }
        // Characters of one or two bytes of the BMP, the common case, while
        // two bytes are left; ASCII, even one byte, goes back to the vector
        // path (measured faster than copying short runs here).
        while (n - i >= 2 && o < cap) {
            std::uint32_t first = nodes[src[i]];
            if (first < 0x10000) {
                if (src[i] < 0x80)
                    break;
                dst[o++] = static_cast<IUChar>(first);
                ++i;
                continue;
            }
            if (!(first & ZV_TO_CHILD))
                break;
            std::uint32_t second = nodes[(first & ~ZV_TO_TAGS) * 256u + src[i + 1]];
            if (second >= 0x10000)
                break;
            dst[o++] = static_cast<IUChar>(second);
            i += 2;
        }
        if (i == n || o == cap)
            break;
        if (src[i] < 0x80 && t.asciiIdentity)
            continue;
        std::uint32_t e = nodes[src[i]];
        std::size_t len = 1;
        std::uint32_t cp = e;
        if (e & ZV_TO_TAGS) {
            // Walk the trie; len counts the bytes of the sequence so far.
            bool incomplete = false;
            for (;;) {
                if (i + len == n) {
                    incomplete = true;
                    break;
                }
                std::uint32_t next = nodes[(e & ~ZV_TO_TAGS) * 256u + src[i + len]];
                if (next & ZV_TO_CHILD) {
                    e = next;
                    ++len;
                    continue;
                }
                if (next & ZV_TO_ILLEGAL) {
                    cp = kReplacement; // the trail byte starts anew
                    break;
                }
                if (next & ZV_TO_GB4) {
                    // b1 b2 read; b3 in 0x81..0xFE and b4 in 0x30..0x39 follow.
                    ++len;
                    if (i + len == n) {
                        incomplete = true;
                        break;
                    }
                    // A malformed four-byte sequence costs its first byte only.
                    unsigned char b3 = src[i + len];
                    if (b3 < 0x81 || b3 == 0xFF) {
                        cp = kReplacement;
                        len = 1;
                        break;
                    }
                    ++len;
                    if (i + len == n) {
                        incomplete = true;
                        break;
                    }
                    unsigned char b4 = src[i + len];
                    if (b4 < 0x30 || b4 > 0x39) {
                        cp = kReplacement;
                        len = 1;
                        break;
                    }
                    ++len;
                    std::uint32_t b1 = src[i], b2 = src[i + 1];
                    std::uint32_t linear = ((b1 - 0x81) * 10 + (b2 - 0x30)) * 1260 + (b3 - 0x81u) * 10 + (b4 - 0x30u);
                    const std::uint32_t suppStart = (0x90 - 0x81) * 12600;
                    if (linear < t.gb4.size())
                        cp = t.gb4[linear];
                    else if (linear >= suppStart && linear - suppStart <= 0xFFFFF)
                        cp = 0x10000 + (linear - suppStart);
                    else
                        cp = kReplacement;
                    break;
                }
                cp = next; // a character, or U+FFFD for an unassigned one
                ++len;
                break;
            }
            if (incomplete) {
                if (!flush)
                    break;
                cp = kReplacement; // cut off at the end of the source
                len = n - i;
            }
        }
        if (cap - o < (cp >= 0x10000 ? 2u : 1u))
            break;
        o += zdz::utf::encodeUtf16(cp, dst + o);
        i += len;
    }
    consumed = i;
    return o;
}
