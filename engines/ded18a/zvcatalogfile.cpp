// zvcatalogfile.cpp - parsing catalog source into the look-up table.
#include "ded18a/zvcatalogfile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "zdzutf.h"
#include "fileio.h"

#if defined(__SSE2__)
#  include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#  include <immintrin.h>
#  define ZV_CATALOG_AVX2 1
#endif

namespace {

// Files above this are refused rather than read: no catalog comes near it,
// and it keeps every pool offset within 32 bits.
const std::size_t kMaxFileSize = std::size_t(256) << 20;

inline bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t';
}

inline bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The valid UTF-8 character at p (before end) as UTF-16 in out; returns
// the bytes it spans and sets units, or 0 when the bytes there are not one.
inline std::size_t decodeCharacter(const unsigned char* p, const unsigned char* end, char16_t* out,
                                   unsigned int& units)
{
    char32_t c;
    const std::size_t n = zdz::utf::decodeUtf8(p, static_cast<std::size_t>(end - p), c);
    if (c == zdz::utf::kIllFormed)
        return 0;
    units = zdz::utf::encodeUtf16(c, out);
    return n;
}

inline std::uint32_t hashNumber(int number, unsigned int shift)
{
    return (static_cast<std::uint32_t>(number) * 0x9E3779B1u) >> shift;
}

// Copies the plain text at the start of [p, end) - ASCII, not NUL, not a
// backslash and not quote (0 when quoting is off) - widened into out, and
// returns how many bytes that was. Sixteen bytes at a time where the
// processor has SSE2 (every x86-64 has): a block may be loaded up to
// bufferEnd and up to 16 units stored beyond the run, so the pool keeps 16
// units of slack.
inline std::size_t widenPlainRun(const unsigned char* p, const unsigned char* end, const unsigned char* bufferEnd,
                                 unsigned char quote, char16_t* out)
{
    const unsigned char* q = p;
#if defined(__SSE2__)
    const __m128i backslashes = _mm_set1_epi8('\\');
    const __m128i quotes = _mm_set1_epi8(static_cast<char>(quote));
    const __m128i zero = _mm_setzero_si128();
    while (bufferEnd - q >= 16 && q != end) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, backslashes), _mm_cmpeq_epi8(x, quotes)),
                                             _mm_cmpeq_epi8(x, zero));
        // High bytes show in the sign mask of x itself; bytes past the line
        // end count as special.
        unsigned int mask = static_cast<unsigned int>(_mm_movemask_epi8(_mm_or_si128(special, x)));
        const std::size_t left = static_cast<std::size_t>(end - q);
        if (left < 16)
            mask |= ~0u << left;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(x, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(x, zero));
        if (mask != 0) {
            const unsigned int n = static_cast<unsigned int>(__builtin_ctz(mask));
            return static_cast<std::size_t>(q - p) + n;
        }
        q += 16;
        out += 16;
    }
#endif
    while (q != end && *q < 0x80 && *q != '\\' && *q != quote && *q != 0)
        *out++ = *q++;
    return static_cast<std::size_t>(q - p);
}

// Plain lines are found in windows of the source classified ahead: one bit
// per byte for the line feeds, and one for the bytes a plain line cannot
// hold (backslash, CR, NUL, anything above ASCII). Lines then end by a bit
// search instead of a scan that each line must wait for.
const std::size_t kWindowWords = 64; // 4 KiB of source at a time

struct ByteClasses {
    std::uint64_t m_newlines[kWindowWords + 1]; // and a zero word after the window's last
    std::uint64_t m_special[kWindowWords + 1];
};

// The classes of the 64 bytes at p (all readable).
inline void classifyBlock(const unsigned char* p, std::uint64_t& newlines, std::uint64_t& special)
{
#if defined(__SSE2__)
    const __m128i lineFeeds = _mm_set1_epi8('\n');
    const __m128i backslashes = _mm_set1_epi8('\\');
    const __m128i returns = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t n = 0, x = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i odd = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, backslashes), _mm_cmpeq_epi8(v, returns)),
                                         _mm_cmpeq_epi8(v, zero));
        // High bytes show in the sign bits of v itself.
        n |= static_cast<std::uint64_t>(static_cast<unsigned int>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineFeeds))))
            << (16 * i);
        x |= static_cast<std::uint64_t>(static_cast<unsigned int>(_mm_movemask_epi8(_mm_or_si128(odd, v)))) << (16 * i);
    }
    newlines = n;
    special = x;
#else
    std::uint64_t n = 0, x = 0;
    for (unsigned int i = 0; i < 64; ++i) {
        const unsigned char c = p[i];
        n |= static_cast<std::uint64_t>(c == '\n') << i;
        x |= static_cast<std::uint64_t>(c == '\\' || c == '\r' || c == 0 || c >= 0x80) << i;
    }
    newlines = n;
    special = x;
#endif
}

#if defined(ZV_CATALOG_AVX2)
// The same for whole blocks, 32 bytes at a time.
__attribute__((target("avx2"))) void classifyBlocksAvx2(const unsigned char* p, std::size_t blocks,
                                                        ByteClasses& classes)
{
    const __m256i lineFeeds = _mm256_set1_epi8('\n');
    const __m256i backslashes = _mm256_set1_epi8('\\');
    const __m256i returns = _mm256_set1_epi8('\r');
    const __m256i zero = _mm256_setzero_si256();
    for (std::size_t k = 0; k < blocks; ++k, p += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        const __m256i oddA = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(a, backslashes), _mm256_cmpeq_epi8(a, returns)),
            _mm256_or_si256(_mm256_cmpeq_epi8(a, zero), a));
        const __m256i oddB = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(b, backslashes), _mm256_cmpeq_epi8(b, returns)),
            _mm256_or_si256(_mm256_cmpeq_epi8(b, zero), b));
        const std::uint64_t na = static_cast<unsigned int>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, lineFeeds)));
        const std::uint64_t nb = static_cast<unsigned int>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, lineFeeds)));
        const std::uint64_t xa = static_cast<unsigned int>(_mm256_movemask_epi8(oddA));
        const std::uint64_t xb = static_cast<unsigned int>(_mm256_movemask_epi8(oddB));
        classes.m_newlines[k] = na | nb << 32;
        classes.m_special[k] = xa | xb << 32;
    }
}
#endif

// Widens n bytes of plain ASCII at p into out, in whole blocks of 16: the
// loads may reach up to 15 bytes past p + n, the stores 15 units past out + n.
inline void widenBlocks(const unsigned char* p, std::size_t n, char16_t* out)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t i = 0; i < n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(x, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(x, zero));
    }
#else
    for (std::size_t i = 0; i < n; ++i)
        out[i] = p[i];
#endif
}

} // namespace

// One pass over the source: lines, directives and texts, straight into the
// pool and the index, checking the encoding on the way.
class ZvCatalogTable::Parser {
public:
    Parser(ZvCatalogTable& table, const unsigned char* data, std::size_t size)
        : m_table(table), m_pNext(data), m_pEnd(data + size), m_pOut(table.m_pPool.get())
    {
        m_range.m_nLow = INT_MAX; // until the first number
    }

    bool run()
    {
        for (;;) {
            plainLines();
            if (!nextLine())
                return true;
            if (!parseLine())
                return false;
        }
    }

    int m_nErrorLine = 0;
    std::string m_sError;
    NumberRange m_range; // of the numbers read so far

    std::size_t unitsUsed() const { return static_cast<std::size_t>(m_pOut - m_table.m_pPool.get()); }

private:
    // Moves to the next physical line; false at the end of the source.
    bool nextLine()
    {
        if (m_pNext >= m_pEnd)
            return false;
        m_pLine = m_pNext;
        const void* newline = std::memchr(m_pLine, '\n', static_cast<std::size_t>(m_pEnd - m_pLine));
        m_pLineEnd = newline ? static_cast<const unsigned char*>(newline) : m_pEnd;
        m_pNext = newline ? m_pLineEnd + 1 : m_pEnd;
        if (m_pLineEnd > m_pLine && m_pLineEnd[-1] == '\r')
            --m_pLineEnd;
        ++m_nLine;
        return true;
    }

    bool fail(std::string text)
    {
        m_nErrorLine = m_nLine;
        m_sError = std::move(text);
        return false;
    }

    // Reads a decimal number of 1 to INT_MAX at p; false when there is none
    // or it is out of range.
    bool readNumber(const unsigned char*& p, int& value)
    {
        if (p == m_pLineEnd || !isDigit(*p))
            return false;
        // Up to seven digits (every message number of a real catalog) from
        // one 8-byte load, where the source has eight bytes left: past the
        // line end come CR, LF or the source's end, none of them digits.
        if (m_pEnd - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            int n = 0;
            if (const unsigned int digits = shortNumber(word, n)) {
                if (n == 0)
                    return false;
                value = n;
                p += digits;
                return true;
            }
        }
        long long n = 0;
        while (p != m_pLineEnd && isDigit(*p)) {
            n = n * 10 + (*p - '0');
            if (n > INT_MAX)
                return false;
            ++p;
        }
        if (n == 0)
            return false;
        value = static_cast<int>(n);
        return true;
    }

    // The number of one to seven digits that the 8 source bytes in word
    // (in memory order) begin with: how many digits, and their value in
    // value; 0 when there are eight digits or more (or none).
    static unsigned int shortNumber(std::uint64_t word, int& value)
    {
        const std::uint64_t x = word ^ 0x3030303030303030u; // digits become 0..9
        // High bit set in each byte from the first that is not a digit on
        // (a carry can only reach the bytes after it).
        const std::uint64_t other = ((x + 0x7676767676767676u) | x) & 0x8080808080808080u;
        const unsigned int digits = other ? static_cast<unsigned int>(__builtin_ctzll(other)) / 8 : 8;
        if (digits == 0 || digits == 8)
            return 0;
        // The digits as an 8-digit number with leading zeros, combined in
        // pairs, then fours and eights.
        std::uint64_t d = x << (8 * (8 - digits));
        d = d * 10 + (d >> 8);
        d = ((d & 0x000000FF000000FFu) * (100 + (std::uint64_t(1000000) << 32))
             + ((d >> 16) & 0x000000FF000000FFu) * (1 + (std::uint64_t(10000) << 32))) >> 32;
        value = static_cast<int>(d);
        return digits;
    }

    // Checks that [p, line end) is UTF-8 without NUL bytes.
    bool checkEncoding(const unsigned char* p)
    {
        while (p != m_pLineEnd) {
            if (*p == 0)
                return fail("NUL byte in the file");
            char32_t c;
            p += zdz::utf::decodeUtf8(p, static_cast<std::size_t>(m_pLineEnd - p), c);
            if (c == zdz::utf::kIllFormed)
                return fail("invalid UTF-8");
        }
        return true;
    }

    // Reads the common lines from m_pNext on - a number of up to seven
    // digits, one blank, and plain ASCII text without escapes up to LF
    // (CRLF too) - straight into the pool, and stops before the first other
    // line (or one near the end of the source): parseLine reads that.
    void plainLines()
    {
        const unsigned char* p = m_pNext;
        char16_t* out = m_pOut;
        int line = m_nLine;
        std::vector<Entry>& entries = m_table.m_entries;
        int lowest = m_range.m_nLow, highest = m_range.m_nHigh, last = m_nLast;
        bool ascending = m_range.m_bAscending;
        // Kept in registers: the members change only in classify().
        const unsigned char* const sourceEnd = m_pEnd;
        const unsigned char* window = m_pWindow;
        const unsigned char* windowEnd = m_pWindowEnd;
        bool nearEnd = m_bNearEnd;
        const int quote = m_nQuote;
        char16_t* const pool = m_table.m_pPool.get();
        auto reclassify = [&](const unsigned char* at) {
            classify(at);
            window = m_pWindow;
            windowEnd = m_pWindowEnd;
            nearEnd = m_bNearEnd;
        };
        for (;;) {
            if (p >= windowEnd) {
                if (p >= sourceEnd)
                    break;
                reclassify(p);
            }
            // The line feed that ends the line, in this window: in the word
            // of its start or the next one for any line shorter than 64
            // bytes, picked without a branch.
            const std::size_t s = static_cast<std::size_t>(p - window);
            const std::size_t k = s / 64;
            const std::uint64_t first = m_classes.m_newlines[k] & (~std::uint64_t(0) << (s % 64));
            const std::uint64_t second = m_classes.m_newlines[k + 1];
            if ((first | second) == 0) {
                if (p == window || lineEndsInWindow(k + 2))
                    break; // a long line, or the last one without a line feed
                reclassify(p); // the line goes on past the window: one from here
                continue;
            }
            const std::size_t e = (first != 0 ? k * 64 : k * 64 + 64)
                + static_cast<unsigned int>(__builtin_ctzll(first != 0 ? first : second));
            std::size_t textEnd = e;
            if (textEnd > s && window[textEnd - 1] == '\r')
                --textEnd;
            // No special byte in [s, textEnd), which lies within the same two words.
            const std::size_t within = textEnd - k * 64; // below 128
            const std::uint64_t low = within >= 64 ? ~std::uint64_t(0) : ~(~std::uint64_t(0) << within);
            const std::uint64_t high = within > 64 ? ~(~std::uint64_t(0) << (within - 64)) : 0;
            const std::uint64_t special = (m_classes.m_special[k] & (~std::uint64_t(0) << (s % 64)) & low)
                | (m_classes.m_special[k + 1] & high);
            // Bounds are checked only in a window that ends near the end of
            // the source: elsewhere a line feed is followed by 16 bytes at
            // least, enough for the number's load and the copy's blocks.
            if (special != 0 || (nearEnd && sourceEnd - p < 8))
                break;
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            int number = 0;
            const unsigned int digits = shortNumber(word, number);
            const unsigned char* const end = window + textEnd;
            const unsigned char* text = p + digits;
            if (digits == 0 || number == 0 || text >= end || !isBlank(*text))
                break;
            ++text;
            if (quote >= 0 && text != end && *text == quote)
                break; // quoted text
            const std::size_t length = static_cast<std::size_t>(end - text);
            if (nearEnd && static_cast<std::size_t>(sourceEnd - text) < ((length + 15) & ~std::size_t(15)))
                break; // the blocks of the copy would read past the source
            char16_t* const start = out + 2;
            widenBlocks(text, length, start);
            start[length] = 0;
            start[-2] = static_cast<char16_t>(length & 0xFFFF);
            start[-1] = static_cast<char16_t>(length >> 16);
            ++line;
            Entry entry;
            entry.m_nNumber = number;
            entry.m_nOffset = static_cast<std::uint32_t>(start - pool);
            entry.m_nLength = static_cast<std::uint32_t>(length);
            entry.m_nLine = line;
            entries.push_back(entry);
            ascending = ascending && number > last;
            lowest = number < lowest ? number : lowest;
            highest = number > highest ? number : highest;
            last = number;
            out = start + length + 1;
            p = window + e + 1;
        }
        m_pNext = p;
        m_pOut = out;
        m_nLine = line;
        m_range.m_nLow = lowest;
        m_range.m_nHigh = highest;
        m_range.m_bAscending = ascending;
        m_nLast = last;
    }

    // Whether a line feed lies in the window from word k on.
    bool lineEndsInWindow(std::size_t k) const
    {
        for (; k < m_nWindowWords; ++k) {
            if (m_classes.m_newlines[k] != 0)
                return true;
        }
        return false;
    }

    // Classifies the window of source that begins at p.
    void classify(const unsigned char* p)
    {
        const std::size_t left = static_cast<std::size_t>(m_pEnd - p);
        const std::size_t bytes = left < kWindowWords * 64 ? left : kWindowWords * 64;
        const std::size_t blocks = bytes / 64;
        std::size_t k = 0;
#if defined(ZV_CATALOG_AVX2)
        static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
        if (avx2) {
            classifyBlocksAvx2(p, blocks, m_classes);
            k = blocks;
        }
#endif
        for (; k < blocks; ++k)
            classifyBlock(p + 64 * k, m_classes.m_newlines[k], m_classes.m_special[k]);
        if (bytes % 64 != 0) {
            // The last bytes of the source, padded with NULs (special, and
            // no line feed).
            unsigned char tail[64] = {0};
            std::memcpy(tail, p + 64 * k, bytes % 64);
            classifyBlock(tail, m_classes.m_newlines[k], m_classes.m_special[k]);
            ++k;
        }
        m_classes.m_newlines[k] = 0; // one word past the window, for the look-ups of two words
        m_classes.m_special[k] = 0;
        m_pWindow = p;
        m_pWindowEnd = p + bytes;
        m_nWindowWords = k;
        m_bNearEnd = m_pEnd - m_pWindowEnd < 16;
    }

    bool restIsBlank(const unsigned char* p) const
    {
        while (p != m_pLineEnd && isBlank(*p))
            ++p;
        return p == m_pLineEnd;
    }

    bool parseLine()
    {
        const unsigned char* p = m_pLine;
        if (p != m_pLineEnd && *p == '$')
            return checkEncoding(p) && parseDirective(p + 1);
        while (p != m_pLineEnd && isBlank(*p))
            ++p;
        if (p == m_pLineEnd)
            return true; // empty line
        if (!isDigit(*p))
            return checkEncoding(p) && fail("expected a message number, a \"$\" line or an empty line");
        int number = 0;
        if (!readNumber(p, number))
            return fail("the message number must be between 1 and 2147483647");
        if (p == m_pLineEnd)
            return fail("message " + std::to_string(number) + " has no text (write a blank after the number for an empty text)");
        if (!isBlank(*p))
            return fail("expected a blank after the message number");
        ++p;
        return parseMessage(number, p);
    }

    bool parseDirective(const unsigned char* p)
    {
        if (p == m_pLineEnd || isBlank(*p))
            return true; // comment
        const unsigned char* word = p;
        while (p != m_pLineEnd && !isBlank(*p))
            ++p;
        const std::string name(reinterpret_cast<const char*>(word), static_cast<std::size_t>(p - word));
        if (name == "set") {
            while (p != m_pLineEnd && isBlank(*p))
                ++p;
            int set = 0;
            if (!readNumber(p, set))
                return fail("\"$set\" needs a set number between 1 and 2147483647");
            if (p != m_pLineEnd && !isBlank(*p))
                return fail("expected a blank after the set number");
            return true; // the rest of the line is a comment
        }
        if (name == "quote") {
            while (p != m_pLineEnd && isBlank(*p))
                ++p;
            if (p == m_pLineEnd) {
                m_nQuote = -1;
                return true;
            }
            if (*p >= 0x80 || *p == '\\')
                return fail("the quote must be one ASCII character other than \"\\\"");
            m_nQuote = *p;
            if (!restIsBlank(p + 1))
                return fail("\"$quote\" takes one character");
            return true;
        }
        return fail("unknown directive \"$" + name + "\"");
    }

    bool parseMessage(int number, const unsigned char* p)
    {
        const int startLine = m_nLine;
        char16_t* const start = m_pOut + 2; // after the two units of the length
        char16_t* out = start;
        const bool quoted = m_nQuote >= 0 && p != m_pLineEnd && *p == m_nQuote;
        if (quoted)
            ++p;
        const unsigned char quote = quoted ? static_cast<unsigned char>(m_nQuote) : 0;
        char16_t* cut = nullptr; // where an escaped NUL ends the text
        for (;;) {
            // The common run: plain ASCII text, widened in one tight loop.
            const std::size_t run = widenPlainRun(p, m_pLineEnd, m_pEnd, quote, out);
            out += run;
            p += run;
            if (p == m_pLineEnd) {
                if (quoted)
                    return fail("the quoted text of message " + std::to_string(number) + " is not closed");
                break;
            }
            const unsigned char c = *p;
            if (c == 0)
                return fail("NUL byte in the file");
            if (c == '\\') {
                if (p + 1 == m_pLineEnd) {
                    if (!nextLine())
                        return fail("the text of message " + std::to_string(number) + " continues past the end of the file");
                    p = m_pLine;
                    continue;
                }
                const unsigned char e = p[1];
                char16_t unit;
                switch (e) {
                case 'n': unit = u'\n'; break;
                case 't': unit = u'\t'; break;
                case 'r': unit = u'\r'; break;
                case 'v': unit = u'\v'; break;
                case 'b': unit = u'\b'; break;
                case 'f': unit = u'\f'; break;
                case '\\': unit = u'\\'; break;
                case '"': unit = u'"'; break;
                default:
                    if (m_nQuote >= 0 && e == m_nQuote) {
                        unit = static_cast<char16_t>(e);
                        break;
                    }
                    if (e >= '0' && e <= '7') {
                        if (!readOctal(p, out, cut))
                            return false;
                        continue;
                    }
                    return fail(std::string("unknown escape \"\\") + (e < 0x80 ? std::string(1, static_cast<char>(e)) : std::string("...")) + "\"");
                }
                *out++ = unit;
                p += 2;
                continue;
            }
            if (quoted && c == quote) {
                // Blanks may follow, and a "\" that continues the line into
                // empty lines only.
                const unsigned char* q = p + 1;
                for (;;) {
                    while (q != m_pLineEnd && isBlank(*q))
                        ++q;
                    if (q == m_pLineEnd)
                        break;
                    if (*q != '\\' || q + 1 != m_pLineEnd)
                        return fail("text after the closing quote of message " + std::to_string(number));
                    if (!nextLine())
                        return fail("the text of message " + std::to_string(number) + " continues past the end of the file");
                    q = m_pLine;
                }
                break;
            }
            unsigned int units = 0;
            const std::size_t n = decodeCharacter(p, m_pLineEnd, out, units);
            if (n == 0)
                return fail("invalid UTF-8");
            out += units;
            p += n;
        }
        if (cut != nullptr)
            out = cut;
        return commit(number, start, out, startLine);
    }

    // Takes the text [start, out) of message number, begun on line, into
    // the table: its length before it, a terminator after it.
    bool commit(int number, char16_t* start, char16_t* out, int line)
    {
        *out = 0;
        Entry entry;
        entry.m_nNumber = number;
        entry.m_nOffset = static_cast<std::uint32_t>(start - m_table.m_pPool.get());
        entry.m_nLength = static_cast<std::uint32_t>(out - start);
        start[-2] = static_cast<char16_t>(entry.m_nLength & 0xFFFF);
        start[-1] = static_cast<char16_t>(entry.m_nLength >> 16);
        entry.m_nLine = line;
        m_pOut = out + 1;
        return insert(entry);
    }

    // The octal escape at p ("\" and one to three octal digits, no more
    // than a byte holds: "\400" is " " and "0"), as one unit at out. In a
    // UTF-8 file only ASCII values are characters; "\0" ends the text there,
    // as catgets returns it, and the rest of the message is read and dropped.
    bool readOctal(const unsigned char*& p, char16_t*& out, char16_t*& cut)
    {
        const unsigned char* q = p + 1;
        unsigned int value = 0;
        for (int digits = 0; digits < 3 && q != m_pLineEnd && *q >= '0' && *q <= '7'; ++digits, ++q) {
            const unsigned int next = value * 8 + (*q - '0');
            if (next > 0377)
                break;
            value = next;
        }
        if (value >= 0x80)
            return fail("the octal escape \\"
                        + std::string(reinterpret_cast<const char*>(p + 1), static_cast<std::size_t>(q - p - 1))
                        + " is not an ASCII character (write the character itself in UTF-8)");
        if (value == 0 && cut == nullptr)
            cut = out;
        *out++ = static_cast<char16_t>(value);
        p = q;
        return true;
    }

    bool insert(const Entry& entry)
    {
        note(entry.m_nNumber);
        m_table.m_entries.push_back(entry);
        return true;
    }

    // Keeps the range of the numbers and whether they ascend (plainLines
    // keeps the same in registers).
    void note(int number)
    {
        m_range.m_bAscending = m_range.m_bAscending && number > m_nLast;
        m_range.m_nLow = number < m_range.m_nLow ? number : m_range.m_nLow;
        m_range.m_nHigh = number > m_range.m_nHigh ? number : m_range.m_nHigh;
        m_nLast = number;
    }

    ZvCatalogTable& m_table;
    const unsigned char* m_pNext;      // start of the next physical line
    const unsigned char* const m_pEnd; // end of the source
    const unsigned char* m_pLine = nullptr;    // current line
    const unsigned char* m_pLineEnd = nullptr; // its end, before any CR and LF
    char16_t* m_pOut;                  // next free unit of the pool
    int m_nLine = 0;                   // number of the current line
    int m_nQuote = -1;                 // the quote character, or -1 when quoting is off
    int m_nLast = 0;                   // the number of the last message read (numbers are above 0)
    const unsigned char* m_pWindow = nullptr;    // the classified window of source
    const unsigned char* m_pWindowEnd = nullptr; // its end
    std::size_t m_nWindowWords = 0;              // its words in m_classes
    bool m_bNearEnd = true;                      // whether it ends less than 16 bytes before the source
    ByteClasses m_classes;                       // its bytes' classes
};

void ZvCatalogTable::clear()
{
    m_pPool.reset();
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_direct.clear();
    m_direct.shrink_to_fit();
    m_nBase = 0;
    m_nShift = 32;
}

// The reports of a rejection are strings too: no allocation failure may
// leave the table half made or escape to the caller.
bool ZvCatalogTable::parse(const char* data, std::size_t size, ZvCatalogError* error)
try {
    clear();
    auto reject = [&](int line, std::string text) {
        clear();
        if (error) {
            error->m_nLine = line;
            error->m_sText = std::move(text);
        }
        return false;
    };
    if (data == nullptr && size != 0)
        return reject(0, "no data");
    if (size > kMaxFileSize)
        return reject(0, "the file is too large");

    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* const end = p + size;
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;

    try {
        // Every unit of text comes from at least one byte, and each message
        // (at least two bytes: a digit and a blank) adds its length's two
        // units and a terminator. Untouched pages of the pool cost nothing.
        const std::size_t bytes = static_cast<std::size_t>(end - p);
        m_pPool.reset(new (std::nothrow) char16_t[bytes * 2 + 3 + 16]);
        if (!m_pPool)
            return reject(0, "out of memory");
        m_entries.reserve(bytes / 48 + 16);
        Parser parser(*this, p, bytes);
        if (!parser.run())
            return reject(parser.m_nErrorLine, parser.m_sError);
        ZvCatalogError duplicate;
        if (!buildIndex(parser.m_range, duplicate))
            return reject(duplicate.m_nLine, duplicate.m_sText);
        shrinkPool(parser.unitsUsed(), bytes * 2 + 3 + 16);
    } catch (const std::bad_alloc&) {
        return reject(0, "out of memory");
    }
    return true;
} catch (const std::bad_alloc&) {
    clear();
    return false;
}

bool ZvCatalogTable::parseFile(const char* path, ZvCatalogError* error, bool* missing)
try {
    clear();
    if (missing)
        *missing = false;
    auto reject = [&](std::string text) {
        if (error) {
            error->m_nLine = 0;
            error->m_sText = std::move(text);
        }
        return false;
    };
    std::FILE* file = OpenFileUtf8(path, "rb");
    if (file == nullptr) {
        const int code = errno;
        if (missing)
            *missing = code == ENOENT || code == ENOTDIR;
        return reject(std::string("cannot open the file: ") + std::strerror(code));
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(file, &std::fclose);
    // The size is a hint: the file is read to its end whatever it says.
    long hint = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        hint = std::ftell(file);
    std::rewind(file);
    std::size_t capacity = hint > 0 ? static_cast<std::size_t>(hint) + 1 : 4096;
    if (capacity > kMaxFileSize + 1)
        return reject("the file is too large");
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[capacity]);
    std::size_t size = 0;
    for (;;) {
        if (!buffer)
            return reject("out of memory");
        size += std::fread(buffer.get() + size, 1, capacity - size, file);
        if (size < capacity)
            break;
        if (capacity > kMaxFileSize)
            return reject("the file is too large");
        std::unique_ptr<char[]> bigger(new (std::nothrow) char[capacity * 2]);
        if (bigger)
            std::memcpy(bigger.get(), buffer.get(), size);
        buffer = std::move(bigger);
        capacity *= 2;
    }
    if (std::ferror(file))
        return reject(std::string("cannot read the file: ") + std::strerror(errno));
    return parse(buffer.get(), size, error);
} catch (const std::bad_alloc&) {
    // Out of memory is not a missing file: the look-up must not go on to
    // the next candidate as if it were.
    clear();
    if (missing)
        *missing = false;
    return false;
}

void ZvCatalogTable::shrinkPool(std::size_t used, std::size_t allocated)
{
    // Large pools are mapped pages of which only the used ones are ever
    // touched; small ones sit on the heap, where the slack is real memory.
    const std::size_t kShrinkBelow = 128 * 1024 / sizeof(char16_t);
    if (allocated >= kShrinkBelow || used + 64 >= allocated)
        return;
    std::unique_ptr<char16_t[]> exact(new (std::nothrow) char16_t[used + 1]);
    if (!exact)
        return;
    std::memcpy(exact.get(), m_pPool.get(), used * sizeof(char16_t));
    exact[used] = 0;
    m_pPool = std::move(exact);
}

bool ZvCatalogTable::buildIndex(const NumberRange& numbers, ZvCatalogError& error)
{
    if (m_entries.empty())
        return true;
    auto duplicate = [&](const Entry& entry, std::uint32_t firstIndex) {
        error.m_nLine = entry.m_nLine;
        error.m_sText = "duplicate message number " + std::to_string(entry.m_nNumber) + " (first on line "
            + std::to_string(m_entries[firstIndex - 1].m_nLine) + ")";
        return false;
    };
    // The first entry of a number, for the direct index's report of a
    // duplicate (which keeps no entry indexes).
    auto firstOf = [&](int number) {
        std::uint32_t i = 0;
        while (m_entries[i].m_nNumber != number)
            ++i;
        return i + 1;
    };
    const int low = numbers.m_nLow;
    const int high = numbers.m_nHigh;
    const std::size_t count = m_entries.size();
    const std::size_t range = static_cast<std::size_t>(high) - static_cast<std::size_t>(low) + 1;
    if (range <= 4 * count + 64) {
        // Numbers close together (the usual case): index them directly.
        // Every text's offset is at least 2 (its length comes first), so 0
        // marks a number without a message.
        m_direct.assign(range, 0);
        m_nBase = low;
        if (numbers.m_bAscending) {
            // In file order, each number above the last: no duplicates.
            std::uint32_t* const direct = m_direct.data();
            for (const Entry& entry : m_entries)
                direct[static_cast<std::size_t>(entry.m_nNumber - low)] = entry.m_nOffset;
            return true;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const Entry& entry = m_entries[i];
            std::uint32_t& slot = m_direct[static_cast<std::size_t>(entry.m_nNumber - low)];
            if (slot != 0)
                return duplicate(entry, firstOf(entry.m_nNumber));
            slot = entry.m_nOffset;
        }
        return true;
    }
    std::size_t slotCount = 16;
    unsigned int shift = 28;
    while (slotCount < 2 * count) {
        slotCount *= 2;
        --shift;
    }
    m_slots.assign(slotCount, Slot{0, 0});
    m_nShift = shift;
    const std::uint32_t mask = static_cast<std::uint32_t>(slotCount - 1);
    for (std::size_t n = 0; n < count; ++n) {
        const Entry& entry = m_entries[n];
        for (std::uint32_t i = hashNumber(entry.m_nNumber, shift);; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.m_nIndex == 0) {
                slot.m_nNumber = entry.m_nNumber;
                slot.m_nIndex = static_cast<std::uint32_t>(n + 1);
                break;
            }
            if (slot.m_nNumber == entry.m_nNumber)
                return duplicate(entry, slot.m_nIndex);
        }
    }
    return true;
}

const char16_t* ZvCatalogTable::findHashed(int number, std::uint32_t* length) const
{
    if (m_slots.empty())
        return nullptr;
    const std::uint32_t mask = static_cast<std::uint32_t>(m_slots.size() - 1);
    for (std::uint32_t i = hashNumber(number, m_nShift);; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.m_nIndex == 0)
            return nullptr;
        if (slot.m_nNumber == number) {
            const Entry& entry = m_entries[slot.m_nIndex - 1];
            if (length)
                *length = entry.m_nLength;
            return m_pPool.get() + entry.m_nOffset;
        }
    }
}
