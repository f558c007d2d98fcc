// zvcodepage_icu.cpp - builds a code page's conversion tables from the
// build machine's (ICU) converter: reads it into the raw tables, has them
// corrected (zvcodepage_fixups.h) and derives the coders' tables from them.
// The generator writes the result into the library, which never opens a
// converter.
#include "zvcodepage_build.h"

#include <cstring>
#include <new>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include "ded18a/zvcodepage_fixups.h"
#include "ded18a/zvcodepage_tables.h"

namespace {

// The one place ICU results are judged: warnings are success.
bool icuSucceeded(UErrorCode code)
{
    // ICU numbers its warnings below U_ZERO_ERROR and its errors above it, so a result that
    // exactly fills its buffer, with no room for a terminator, still counts as success.
    return code <= U_ZERO_ERROR;
}

// The caller's converter, set to stop at every unmappable or invalid
// input so the builder sees it.
class IcuConverter {
public:
    // The converter is borrowed, not owned: it is reset here, and the stop callbacks stay set on
    // it after this object is gone.
    explicit IcuConverter(UConverter* converter) : m_pConverter(converter)
    {
        UErrorCode code = U_ZERO_ERROR;
        ucnv_setToUCallBack(m_pConverter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &code);
        ucnv_setFromUCallBack(m_pConverter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &code);
        ucnv_reset(m_pConverter);
    }
    IcuConverter(const IcuConverter&) = delete;
    IcuConverter& operator=(const IcuConverter&) = delete;

    // Outcome of decoding one byte sequence as a whole text.
    enum EDecoded { DECODED, TRUNCATED, INVALID };
    EDecoded decode(const unsigned char* bytes, int length, UChar32& codePoint, int& invalidLength)
    {
        UChar out[8];
        UErrorCode code = U_ZERO_ERROR;
        // ucnv_toUChars resets the decoding state and treats the bytes as the complete input. An
        // incomplete character therefore comes back as U_TRUNCATED_CHAR_FOUND instead of being
        // held for a later call, and a shift state set by one sequence does not reach the next.
        int n = ucnv_toUChars(m_pConverter, out, 8, reinterpret_cast<const char*>(bytes), length, &code);
        if (code == U_TRUNCATED_CHAR_FOUND)
            return TRUNCATED;
        // A sequence that converts without error but yields no text, such as a lone escape
        // sequence, is also INVALID, since it stands for no character.
        if (!icuSucceeded(code) || n <= 0) {
            char bad[8];
            int8_t badLength = sizeof bad;
            UErrorCode ignored = U_ZERO_ERROR;
            ucnv_getInvalidChars(m_pConverter, bad, &badLength, &ignored);
            invalidLength = icuSucceeded(ignored) ? badLength : length;
            return INVALID;
        }
        // Joins a leading surrogate pair, so codePoint may lie above 0xFFFF; callers that store 16
        // bits test for that.
        U16_GET(out, 0, 0, n, codePoint);
        return DECODED;
    }

    // The bytes of one code point as a whole text; 0 when unmappable.
    int encode(UChar32 codePoint, unsigned char* out, int capacity)
    {
        UChar in[2];
        int length = 0;
        U16_APPEND_UNSAFE(in, length, codePoint);
        UErrorCode code = U_ZERO_ERROR;
        int n = ucnv_fromUChars(m_pConverter, reinterpret_cast<char*>(out), capacity, in, length, &code);
        // With the stop callback an unmappable character is an error, as is a result longer than
        // capacity, so both give 0.
        return icuSucceeded(code) ? n : 0;
    }

    void substitution(char* out, unsigned int& length)
    {
        // On input n is the room in out, on return the length used: out must hold at least 4
        // bytes.
        int8_t n = 4;
        UErrorCode code = U_ZERO_ERROR;
        ucnv_getSubstChars(m_pConverter, out, &n, &code);
        length = icuSucceeded(code) ? static_cast<unsigned int>(n) : 0;
    }

private:
    UConverter* m_pConverter;
};

// The first byte goes into the lowest bits: 82 A0 becomes 0xA082. The length is not stored, so a
// sequence whose last byte is 0 would look shorter than it is.
std::uint32_t pack(const unsigned char* bytes, int n)
{
    std::uint32_t e = 0;
    for (int i = n - 1; i >= 0; --i)
        e = (e << 8) | bytes[i];
    return e;
}

// Fills node `node` of the trie for the sequences that start with prefix.
bool buildNode(IcuConverter& cnv, ZvCodePageTables& t, std::size_t node, unsigned char* prefix,
               int depth)
{
    // prefix[0..depth) is fixed by the callers up the recursion; this loop tries each value for
    // the next byte and records what the converter makes of it.
    for (int b = 0; b < 256; ++b) {
        prefix[depth] = static_cast<unsigned char>(b);
        UChar32 cp = 0;
        int bad = 0;
        std::uint32_t entry = 0xFFFD;
        switch (cnv.decode(prefix, depth + 1, cp, bad)) {
        case IcuConverter::DECODED:
            entry = static_cast<std::uint32_t>(cp);
            break;
        case IcuConverter::TRUNCATED:
            // After two bytes of a GB18030 four-byte sequence the trie stops with a marker;
            // readTableDriven reads those sequences into gb4 instead of growing two more levels of
            // nodes.
            if (t.gb18030 && depth == 1) {
                entry = ZV_TO_GB4;
            } else if (depth < 2) {
                // The child is appended, so its number is the node count before the resize: the
                // first child of the root is node 1. Nodes go no deeper than three bytes; a
                // sequence still incomplete there stays U+FFFD.
                std::size_t child = t.toNodes.size() / 256;
                t.toNodes.resize(t.toNodes.size() + 256, 0xFFFD);
                if (!buildNode(cnv, t, child, prefix, depth + 1))
                    return false;
                entry = ZV_TO_CHILD | static_cast<std::uint32_t>(child);
            }
            break;
        // For two bytes depth is 1: bad == 1 means the converter rejected just the lead byte,
        // giving ZV_TO_ILLEGAL, while bad == 2 means it consumed both, giving U+FFFD.
        case IcuConverter::INVALID:
            // A trail byte that cannot continue the sequence starts anew.
            entry = (depth > 0 && bad <= depth) ? static_cast<std::uint32_t>(ZV_TO_ILLEGAL) : 0xFFFDu;
            break;
        }
        // Written by index after the recursion, because the resizes below may have moved the
        // vector's storage; a reference taken earlier would dangle.
        t.toNodes[node * 256 + static_cast<std::size_t>(b)] = entry;
    }
    return true;
}

// Decodes packed bytes through the trie (as the converter does); U+FFFD
// when they are not one whole character.
std::uint32_t decodePacked(const ZvCodePageTables& t, ZvCodePage::EKind kind, std::uint32_t e)
{
    // Reads sbcsTo, so deriveTableDriven must fill that before it tests round trips.
    if (kind == ZvCodePage::SINGLE_BYTE)
        return e <= 0xFF ? t.sbcsTo[e] : 0xFFFD;
    return zvDecodeThroughTrie(t, e, 0xFFFD);
}

bool isSurrogate(std::uint32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Reads the converter into the raw tables: the byte trie, the GB18030
// four-byte table, each character's bytes and the substitute.
void readTableDriven(IcuConverter& cnv, ZvCodePageTables& t)
{
    // Bytes to Unicode.
    t.toNodes.assign(256, 0xFFFD);
    unsigned char prefix[4];
    buildNode(cnv, t, 0, prefix, 0);
    if (t.gb18030) {
        t.gb4.assign(39420, 0xFFFD);
        // Undoes the mixed-radix numbering: the second and fourth bytes have 10 values from 0x30,
        // the third has 126 from 0x81, hence the steps 10, 1260 and 12600. The last index, 39419,
        // gives 84 31 A4 39.
        for (std::uint32_t linear = 0; linear < t.gb4.size(); ++linear) {
            unsigned char b[4] = {static_cast<unsigned char>(0x81 + linear / 12600),
                                  static_cast<unsigned char>(0x30 + linear / 1260 % 10),
                                  static_cast<unsigned char>(0x81 + linear / 10 % 126),
                                  static_cast<unsigned char>(0x30 + linear % 10)};
            UChar32 cp = 0;
            int bad = 0;
            if (cnv.decode(b, 4, cp, bad) == IcuConverter::DECODED && cp < 0x10000)
                t.gb4[linear] = static_cast<std::uint16_t>(cp);
        }
    }

    // Unicode to bytes.
    t.fromBlocks.assign(256, 0); // block 0: nothing maps
    // Starts at 1 because NUL would pack to 0, the value that means unmapped; the derivation
    // treats c == 0 as a special case instead.
    for (std::uint32_t c = 1; c < 0x10000; ++c) {
        if (isSurrogate(c))
            continue;
        unsigned char out[8];
        int n = cnv.encode(static_cast<UChar32>(c), out, sizeof out);
        if (n >= 1 && n <= 4)
            zvSetFrom(t, c, pack(out, n));
    }
    cnv.substitution(t.subBytes, t.subLength);
}

// The coders' tables, from the corrected raw ones.
void deriveTableDriven(ZvCodePageTables& t, ZvCodePage::EKind kind)
{
    // The root node holds the single-byte results. Tagged entries, such as lead bytes, and
    // characters above 0xFFFF do not fit a 16-bit table and become U+FFFD.
    for (int b = 0; b < 256; ++b) {
        std::uint32_t e = t.toNodes[static_cast<std::size_t>(b)];
        t.sbcsTo[b] = (e & ZV_TO_TAGS) || e > 0xFFFF ? 0xFFFD : static_cast<std::uint16_t>(e);
    }

    t.asciiIdentity = true;
    for (std::uint32_t c = 0; c < 0x80; ++c)
        if (t.sbcsTo[c] != c || (c != 0 && zvGetFrom(t, c) != c))
            t.asciiIdentity = false;

    // Sets a bit when a character's bytes decode back to that same character, which leaves out
    // one-way mappings. U+0041 is bit 1 of word 2.
    for (std::uint32_t c = 0; c < 0x10000; ++c) {
        std::uint32_t e = zvGetFrom(t, c);
        if ((e != 0 || c == 0) && decodePacked(t, kind, e) == c)
            t.roundTrip[c >> 5] |= 1u << (c & 31);
    }

    // In sbcsFrom 0 stands both for NUL and for an unmapped character.
    if (kind == ZvCodePage::SINGLE_BYTE) {
        t.sbcsFrom.assign(0x10000, 0);
        for (std::uint32_t c = 0; c < 0x10000; ++c)
            t.sbcsFrom[c] = static_cast<std::uint8_t>(zvGetFrom(t, c));
        t.latin1High = true;
        for (std::uint32_t b = 0xA0; b < 0x100; ++b)
            if (t.sbcsTo[b] != b || t.sbcsFrom[b] != b)
                t.latin1High = false;
    } else {
        t.mbcsFrom.assign(0x10000, 0);
        for (std::uint32_t c = 0; c < 0x10000; ++c) {
            std::uint32_t e = zvGetFrom(t, c);
            if (e == 0 && c != 0)
                continue;
            // The length is recovered from the magnitude and kept in the top byte: 0xA082 becomes
            // 0x0200A082, and NUL becomes 0x01000000, distinct from unmapped. Four bytes leave no
            // room for a count and are stored as they are.
            unsigned int n = e <= 0xFF ? 1 : e <= 0xFFFF ? 2 : e <= 0xFFFFFF ? 3 : 4;
            t.mbcsFrom[c] = n == 4 ? e : (n << 24 | e);
        }
        bool doubleByte = true;
        for (std::uint32_t c = 0; c < 0x10000 && doubleByte; ++c)
            doubleByte = (t.mbcsFrom[c] >> 24) <= 2;
        if (doubleByte) {
            // Here the first byte is the high one, the reverse of the packed order: 0x0200A082
            // becomes 0x82A0. The table is built only when no entry's top byte exceeds 2.
            t.dbcsFrom.assign(0x10000, 0);
            for (std::uint32_t c = 1; c < 0x10000; ++c) {
                std::uint32_t e = t.mbcsFrom[c];
                if ((e >> 24) == 1)
                    t.dbcsFrom[c] = static_cast<std::uint16_t>(e & 0xFF);
                else if ((e >> 24) == 2)
                    t.dbcsFrom[c] = static_cast<std::uint16_t>((e & 0xFF) << 8 | ((e >> 8) & 0xFF));
            }
        }
    }
}

// Reads the converter into the raw tables: JIS X 0201 Roman, JIS X 0208,
// and each character's bytes with the set the converter chose for it.
void readIso2022Jp(IcuConverter& cnv, ZvCodePageTables& t)
{
    for (int b = 0; b < 128; ++b)
        t.jisRoman[b] = static_cast<std::uint16_t>(b);
    t.jis0208.assign(94 * 94, 0xFFFD);
    // Each sequence carries its own escape, since decode starts from the initial state every time.
    unsigned char seq[5] = {0x1B, '(', 'J', 0, 0};
    for (int b = 0x21; b <= 0x7E; ++b) {
        seq[3] = static_cast<unsigned char>(b);
        UChar32 cp = 0;
        int bad = 0;
        if (cnv.decode(seq, 4, cp, bad) == IcuConverter::DECODED && cp < 0x10000)
            t.jisRoman[b] = static_cast<std::uint16_t>(cp);
    }
    seq[1] = '$';
    seq[2] = 'B';
    for (int hi = 0; hi < 94; ++hi) {
        // Row and cell count from 0x21: bytes 24 22 give hi 3 and lo 1, index 283.
        for (int lo = 0; lo < 94; ++lo) {
            seq[3] = static_cast<unsigned char>(0x21 + hi);
            seq[4] = static_cast<unsigned char>(0x21 + lo);
            UChar32 cp = 0;
            int bad = 0;
            if (cnv.decode(seq, 5, cp, bad) == IcuConverter::DECODED && cp < 0x10000)
                t.jis0208[static_cast<std::size_t>(hi * 94 + lo)] = static_cast<std::uint16_t>(cp);
        }
    }

    t.fromBlocks.assign(256, 0);
    // NUL can be included here, unlike in readTableDriven: the set number plus one in the top byte
    // keeps its entry from being 0.
    for (std::uint32_t c = 0; c < 0x10000; ++c) {
        if (isSurrogate(c))
            continue;
        // The converter returns to ASCII at the end of a text, so a two-byte character takes 3 + 2
        // + 3 = 8 bytes and a Roman one 3 + 1 + 3 = 7. Other shapes are left unmapped.
        unsigned char out[16];
        int n = cnv.encode(static_cast<UChar32>(c), out, sizeof out);
        std::uint32_t entry = 0;
        if (n == 1 && out[0] != 0x1B && out[0] < 0x80) {
            entry = (ZV_JIS_ASCII + 1u) << 24 | out[0];
        } else if (n == 7 && out[0] == 0x1B && out[1] == '(' && out[2] == 'J') {
            entry = (ZV_JIS_ROMAN + 1u) << 24 | out[3];
        } else if (n == 8 && out[0] == 0x1B && out[1] == '$' && (out[2] == 'B' || out[2] == '@') &&
                   out[3] >= 0x21 && out[3] <= 0x7E && out[4] >= 0x21 && out[4] <= 0x7E) {
            entry = (ZV_JIS_X0208 + 1u) << 24 | static_cast<std::uint32_t>(out[4]) << 8 | out[3];
        }
        if (entry != 0)
            zvSetFrom(t, c, entry);
    }
    cnv.substitution(t.subBytes, t.subLength);
}

// The repertoire, from the corrected raw tables.
void deriveIso2022Jp(ZvCodePageTables& t)
{
    for (std::uint32_t c = 0; c < 0x10000; ++c) {
        std::uint32_t e = zvGetFrom(t, c);
        if (e == 0)
            continue;
        unsigned int b1 = e & 0xFF, b2 = (e >> 8) & 0xFF;
        // Matches no 16-bit character, so an entry with an unknown set gets no round-trip bit.
        std::uint32_t decoded = 0xFFFFFFFF;
        switch (static_cast<int>(e >> 24) - 1) {
        case ZV_JIS_ASCII:
            decoded = b1;
            break;
        case ZV_JIS_ROMAN:
            decoded = b1 < 128 ? t.jisRoman[b1] : 0xFFFD;
            break;
        case ZV_JIS_X0208:
            // Stays inside the 94 by 94 table only while both bytes are 0x21 to 0x7E, as
            // readIso2022Jp ensures; corrections to these entries must keep to that range.
            decoded = t.jis0208[(b1 - 0x21) * 94 + (b2 - 0x21)];
            break;
        }
        if (decoded == c)
            t.roundTrip[c >> 5] |= 1u << (c & 31);
    }
    // After an escape the same byte values stand for other characters, so bytes below 0x80 cannot
    // be taken as ASCII unseen.
    t.asciiIdentity = false;
}

} // namespace

ZvCodePageTables* zvBuildCodePageTables(unsigned int id, ZvCodePage::EKind kind, UConverter* converter,
                                        bool gb18030, bool corrected)
{
    IcuConverter cnv(converter);
    ZvCodePageTables* t = new ZvCodePageTables();
    t->gb18030 = gb18030;
    t->allSupplementary = gb18030;
    try {
        if (kind == ZvCodePage::ISO2022JP)
            readIso2022Jp(cnv, *t);
        else
            readTableDriven(cnv, *t);
        // Corrections must come between reading and deriving: the derived tables are computed from
        // the raw ones and would not pick up a later change.
        if (corrected)
            zvFixCodePageTables(id, kind, *t);
        if (kind == ZvCodePage::ISO2022JP)
            deriveIso2022Jp(*t);
        else
            deriveTableDriven(*t, kind);
    } catch (...) {
        // The tables are not yet the caller's when a step throws, so they are freed here before
        // the exception goes on.
        delete t;
        throw;
    }
    return t;
}

