// zvcodepage_jis.cpp - the coder of ISO-2022-JP (50220): ASCII, JIS X 0201
// Roman and katakana and JIS X 0208 between escape sequences.
#include <cstring>

#include "ded18a/zvcodepage.h"
#include "ded18a/zvcodepage_simd.h"
#include "ded18a/zvcodepage_tables.h"

using namespace zvcp;

// ---- ISO-2022-JP ----

namespace {

// Looks a character up in two stages: the high byte picks a block number in fromStage1, the low
// byte an entry of that 256-entry block. An entry of 0 means no mapping. Otherwise the top byte is
// the character set plus one and the low 16 bits are the bytes, first byte lowest, so 0x03002224
// is set 2 with the bytes 0x24 0x22.
inline std::uint32_t fromEntry(const ZvCodePageData& t, IUChar c)
{
    return t.fromBlocks[t.fromStage1[c >> 8] * 256u + (c & 0xFF)];
}

// Indexed by the coder's state, so the order must follow the ZV_JIS_* values. The entries have no
// terminator and are copied as exactly three bytes.
const char kEscapes[4][3] = {{0x1B, '(', 'B'}, {0x1B, '(', 'J'}, {0x1B, '$', 'B'}, {0x1B, '(', 'I'}};

// The state an escape sequence selects, -1 for none, -2 when bytes is a
// proper prefix of one.
int escapeState(const unsigned char* s, std::size_t n)
{
    // The caller has already seen 0x1B in s[0]; alone it could still begin any of the escapes.
    if (n < 2)
        return -2;
    if (s[1] != '(' && s[1] != '$')
        return -1;
    if (n < 3)
        return -2;
    if (s[1] == '(') {
        switch (s[2]) {
        case 'B': return ZV_JIS_ASCII;
        case 'J': return ZV_JIS_ROMAN;
        case 'I': return ZV_JIS_KATAKANA;
        default: return -1;
        }
    }
    // Both ESC $ B and ESC $ @ select the same table when reading; only ESC $ B is written.
    return (s[2] == 'B' || s[2] == '@') ? ZV_JIS_X0208 : -1;
}

} // namespace

std::size_t ZvCodePage::jisFromUnicode(const IUChar* src, std::size_t n, std::size_t& consumed,
                                       char* dst, std::size_t cap, int& state, bool flush) const
{
    const ZvCodePageData& t = *m_pTables;
    // The state indexes kEscapes and comes from the caller, so a value out of range restarts in
    // ASCII.
    if (state < ZV_JIS_ASCII || state > ZV_JIS_KATAKANA)
        state = ZV_JIS_ASCII;
    std::size_t i = 0, o = 0;
    while (i < n) {
        IUChar c = src[i];
        std::size_t used = 1;
        // A high surrogate that ends the source stays unconsumed, so that the next call can see
        // whether its pair follows; with flush it is substituted.
        if (isHigh(c) && i + 1 == n && !flush)
            break;
        if (isHigh(c) && i + 1 < n && isLow(src[i + 1]))
            used = 2; // no supplementary character maps
        std::uint32_t e = (used == 1 && !isHigh(c) && !isLow(c)) ? fromEntry(t, c) : 0;
        int set;
        unsigned int len;
        // U+0000 needs its own branch because its e of 0 would otherwise read as unmapped and give
        // the substitute.
        if (c == 0 && used == 1) {
            set = ZV_JIS_ASCII;
            len = 1;
        } else if (e == 0) {
            set = ZV_JIS_ASCII;
            e = static_cast<unsigned char>(t.subBytes[0]);
            len = 1;
        } else {
            // Undoes the plus one of the entry, which keeps a mapped ASCII character distinct from
            // 0.
            set = static_cast<int>(e >> 24) - 1;
            e &= 0xFFFF;
            len = set == ZV_JIS_X0208 ? 2 : 1;
        }
        // JIS X 0201 Roman differs from ASCII only at 0x5C and 0x7E: stay in it.
        if (set == ZV_JIS_ASCII && state == ZV_JIS_ROMAN && e != 0x5C && e != 0x7E && e != 0x1B &&
            e != 0x0E && e != 0x0F)
            set = ZV_JIS_ROMAN;
        // Keep room to return to ASCII at the end when the source ends here.
        std::size_t need = len + (set != state ? 3 : 0) + (flush && set != ZV_JIS_ASCII ? 3 : 0);
        // Tested before anything is written or state changes, so a character that does not fit is
        // left whole for the next call. From ASCII with flush, one JIS X 0208 character needs 2 +
        // 3 + 3 = 8 bytes.
        if (cap - o < need)
            break;
        if (set != state) {
            std::memcpy(dst + o, kEscapes[set], 3);
            o += 3;
            state = set;
        }
        for (unsigned int k = 0; k < len; ++k, e >>= 8)
            dst[o++] = static_cast<char>(e);
        i += used;
    }
    // Also reached when the loop stopped for lack of room: the space reserved with each character
    // outside ASCII lets the output end in ASCII even then.
    if (flush && state != ZV_JIS_ASCII && cap - o >= 3) {
        std::memcpy(dst + o, kEscapes[ZV_JIS_ASCII], 3);
        o += 3;
        state = ZV_JIS_ASCII;
    }
    consumed = i;
    return o;
}

std::size_t ZvCodePage::jisToUnicode(const unsigned char* src, std::size_t n, std::size_t& consumed,
                                     IUChar* dst, std::size_t cap, int& state, bool flush) const
{
    const ZvCodePageData& t = *m_pTables;
    if (state < ZV_JIS_ASCII || state > ZV_JIS_KATAKANA)
        state = ZV_JIS_ASCII;
    std::size_t i = 0, o = 0;
    while (i < n) {
        unsigned char b = src[i];
        std::size_t len = 1;
        IUChar u;
        if (b == 0x1B) {
            int next = escapeState(src + i, n - i);
            if (next >= 0) {
                state = next;
                // An escape yields no unit, so it is consumed even when dst is full.
                i += 3;
                continue;
            }
            if (next == -2 && !flush)
                break; // the escape may complete in the next call
            // An unknown escape costs only its ESC byte and what follows is read as text; one cut
            // off by the end of the source is replaced as a whole.
            u = kReplacement;
            if (next == -2)
                len = n - i;
        } else if (b >= 0x80 || b == 0x0E || b == 0x0F) {
            u = kReplacement;
        } else if (b < 0x21 || b == 0x7F) {
            u = b; // controls and space in every set
        } else if (state == ZV_JIS_X0208) {
            if (i + 1 == n) {
                if (!flush)
                    break;
                u = kReplacement;
            } else if (src[i + 1] < 0x21 || src[i + 1] > 0x7E) {
                u = kReplacement; // the second byte starts anew
            } else {
                // Rows and cells both run from 0x21 to 0x7E, 94 to a row: 0x24 0x22 is 3 * 94 + 1
                // = 283.
                u = t.jis0208[static_cast<std::size_t>((b - 0x21) * 94 + (src[i + 1] - 0x21))];
                len = 2;
            }
        } else if (state == ZV_JIS_ROMAN) {
            u = t.jisRoman[b];
        } else if (state == ZV_JIS_KATAKANA) {
            // 0x21..0x5F map in order to U+FF61..U+FF9F; higher bytes have no katakana.
            u = b <= 0x5F ? static_cast<IUChar>(0xFF61 + (b - 0x21)) : kReplacement;
        } else {
            u = b;
        }
        // Checked after decoding but before i moves, so the same character is decoded again in the
        // next call.
        if (o == cap)
            break;
        dst[o++] = u;
        i += len;
    }
    consumed = i;
    return o;
}
