// zvuchar.cpp - full case mapping with the language and context rules,
// over the compiled-in Unicode data.
#include "ded18a/zvuchar.h"

#include <cstring>

namespace {

// Converts UTF-16 text to upper or lower case, including mappings that change the length or depend
// on neighbouring characters. A language code is first reduced to a rule set. Each position then
// tries the flat BMP table, and what the table declines is decoded to a code point and goes
// through the language branches, the sigma rule and finally the case tries. Greek upper-casing
// runs its own loop with state carried between letters. Results go through an Output that keeps
// counting past the end of the buffer, so the caller learns the length needed. The context tests
// read the source, not the output.
enum ECaseLanguage { ROOT, TURKISH, LITHUANIAN, GREEK, ARMENIAN };

// The first letter filters out most codes: "de" stops at the strchr test, while "en" passes it and
// then matches no table entry. The test for an empty code must stay, because strchr also finds the
// terminating zero. Codes are compared whole and in lower case.
ECaseLanguage caseLanguage(const char* language)
{
    // Most calls are for a language without rules of its own: one test.
    if (language == nullptr || language[0] == '\0' || std::strchr("taleh", language[0]) == nullptr)
        return ROOT;
    struct Name {
        const char* code;
        ECaseLanguage rules;
    };
    static const Name kNames[] = {{"tr", TURKISH},    {"tur", TURKISH}, {"az", TURKISH},   {"aze", TURKISH},
                                  {"lt", LITHUANIAN}, {"lit", LITHUANIAN}, {"el", GREEK},  {"ell", GREEK},
                                  {"hy", ARMENIAN},   {"hye", ARMENIAN}};
    for (const Name& n : kNames)
        if (std::strcmp(language, n.code) == 0)
            return n.rules;
    return ROOT;
}

// The mask keeps the top six bits, so this accepts D800..DBFF and isTrail accepts DC00..DFFF.
bool isLead(IUChar u) { return (u & 0xFC00) == 0xD800; }
bool isTrail(IUChar u) { return (u & 0xFC00) == 0xDC00; }

// The code point at s[i] (a lone surrogate stands for itself); advances i.
std::int32_t next(const IUChar* s, std::int32_t& i, std::int32_t n)
{
    // The caller guarantees i < n here; only the second unit of a pair is checked against n.
    std::int32_t c = s[i++];
    // For D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lead at the very end of
    // the text is returned as it is.
    if (isLead(static_cast<IUChar>(c)) && i < n && isTrail(s[i]))
        c = 0x10000 + ((c - 0xD800) << 10) + (s[i++] - 0xDC00);
    return c;
}

// The code point ending before s[i]; moves i back.
std::int32_t previous(const IUChar* s, std::int32_t& i)
{
    // Needs i > 0 on entry. A trail is joined only when a lead stands directly before it, so
    // backward and forward scans split well-formed text alike.
    std::int32_t c = s[--i];
    if (isTrail(static_cast<IUChar>(c)) && i > 0 && isLead(s[i - 1]))
        c = 0x10000 + ((s[--i] - 0xD800) << 10) + (c - 0xDC00);
    return c;
}

unsigned dotType(std::int32_t c)
{
    return (zvuchar::props(static_cast<std::uint32_t>(c)) >> ZV_PROP_DOT_SHIFT) & 3u;
}

// Cased (1), case-ignorable (2, before cased) or neither (0).
int caseType(std::int32_t c)
{
    std::uint32_t p = zvuchar::props(static_cast<std::uint32_t>(c));
    // Tested before ZV_PROP_CASED because a character can have both properties, and the sigma
    // scans must then skip it rather than stop at it.
    if (p & ZV_PROP_CASE_IGNORABLE)
        return 2;
    return (p & ZV_PROP_CASED) ? 1 : 0;
}

// Context tests, on the code points before start or from end on.
bool precededByCased(const IUChar* s, std::int32_t start)
{
    // The nearest character that is not case-ignorable decides. In A, apostrophe, sigma the
    // apostrophe is skipped and the A makes the answer true; reaching the start of the text gives
    // false.
    for (std::int32_t i = start; i > 0;) {
        int t = caseType(previous(s, i));
        if (t != 2)
            return t == 1;
    }
    return false;
}

bool followedByCased(const IUChar* s, std::int32_t end, std::int32_t n)
{
    for (std::int32_t i = end; i < n;) {
        int t = caseType(next(s, i, n));
        if (t != 2)
            return t == 1;
    }
    return false;
}

bool precededBySoftDotted(const IUChar* s, std::int32_t start)
{
    // Accents of another class, such as a dot below, are stepped over. A second accent above stops
    // the search with false, since it stands between the letter and the dot.
    for (std::int32_t i = start; i > 0;) {
        unsigned d = dotType(previous(s, i));
        if (d != ZV_DOT_OTHER_ACCENT)
            return d == ZV_DOT_SOFT_DOTTED;
    }
    return false;
}

bool precededByCapitalI(const IUChar* s, std::int32_t start)
{
    for (std::int32_t i = start; i > 0;) {
        std::int32_t c = previous(s, i);
        if (c == 0x49)
            return true;
        if (dotType(c) != ZV_DOT_OTHER_ACCENT)
            return false;
    }
    return false;
}

bool followedByMoreAbove(const IUChar* s, std::int32_t end, std::int32_t n)
{
    for (std::int32_t i = end; i < n;) {
        unsigned d = dotType(next(s, i, n));
        if (d != ZV_DOT_OTHER_ACCENT)
            return d == ZV_DOT_ABOVE;
    }
    return false;
}

bool followedByDotAbove(const IUChar* s, std::int32_t end, std::int32_t n)
{
    for (std::int32_t i = end; i < n;) {
        std::int32_t c = next(s, i, n);
        // Must come before the dot type test: U+0307 is itself an accent above, so that test would
        // reject the very character sought.
        if (c == 0x307)
            return true;
        if (dotType(c) != ZV_DOT_OTHER_ACCENT)
            return false;
    }
    return false;
}

// The mapped text, written while there is room and counted throughout.
class Output {
public:
    // A negative capacity counts as 0. Nothing is then stored, and dest is not dereferenced, which
    // allows a call that only measures.
    Output(IUChar* dest, std::int32_t capacity) : m_pDest(dest), m_nCapacity(capacity < 0 ? 0 : capacity) {}

    void unit(IUChar u)
    {
        if (m_nLength < m_nCapacity)
            m_pDest[m_nLength] = u;
        // Counted even when the unit was not stored; length() can therefore exceed the capacity,
        // which is how the caller sees that the text did not fit.
        ++m_nLength;
    }
    void codePoint(std::int32_t c)
    {
        if (c < 0x10000) {
            unit(static_cast<IUChar>(c));
        } else {
            // 0xD7C0 is 0xD800 less 0x40, the 0x10000 offset already shifted by 10. For 0x10428
            // the lead is 0xD7C0 + 0x41 = 0xD801 and the trail 0xDC28.
            unit(static_cast<IUChar>(0xD7C0 + (c >> 10)));
            unit(static_cast<IUChar>(0xDC00 | (c & 0x3FF)));
        }
    }
    void units(const IUChar* p, unsigned n)
    {
        if (m_nLength + static_cast<std::int32_t>(n) <= m_nCapacity) {
            for (unsigned k = 0; k < n; ++k)
                m_pDest[m_nLength + static_cast<std::int32_t>(k)] = p[k];
            m_nLength += static_cast<std::int32_t>(n);
            return;
        }
        // Near the end of the buffer the units go one by one. With capacity 4 and length 3, a
        // two-unit mapping stores its first unit and leaves the length at 5.
        for (unsigned k = 0; k < n; ++k)
            unit(p[k]);
    }
    // c through a case trie's entry.
    void mapped(std::int32_t c, std::uint32_t entry)
    {
        // An entry of 0 is a delta of 0 and yields c itself; callers pass 0 for lone surrogates to
        // copy them unchanged.
        if (entry & ZV_CASE_STRING)
            units(zvCaseStrings + (entry & 0xFFFF), (entry >> 16) & 0xF);
        else
            codePoint(zvuchar::applyDelta(c, entry));
    }
    std::int32_t length() const { return m_nLength; }

private:
    IUChar* m_pDest;
    std::int32_t m_nCapacity;
    std::int32_t m_nLength = 0;
};

bool isSurrogateCode(std::int32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// ---- Greek upper case ----
//
// Upper-case Greek drops the accents and breathings (keeping the dialytika
// that shows a vowel is not part of a diphthong), writes an iota
// subscript as a capital iota, and keeps the tonos of a lone eta (the word
// "or"), as a combining acute.

const std::uint32_t kVowelAndAccent = ZV_GREEK_VOWEL | ZV_GREEK_ACCENT;
const std::uint32_t kEitherDialytika = ZV_GREEK_DIALYTIKA | ZV_GREEK_COMBINING_DIALYTIKA;

// A result of 0 sends the caller to the ordinary mapping. Otherwise the low 10 bits hold the
// capital, which is enough for values up to 0x3FF.
std::uint32_t greekLetterData(std::int32_t c)
{
    if (c >= 0x370 && c <= 0x3FF)
        return zvGreekLetters0370[c - 0x370];
    if (c >= 0x1F00 && c <= 0x1FFF)
        return zvGreekLetters1F00[c - 0x1F00];
    if (c == 0x2126)
        return 0x3A9 | ZV_GREEK_VOWEL; // Ohm sign
    return 0;
}

// Any non-zero result makes greekUpper consume the mark with its letter. Breathings therefore need
// a flag of their own, although nothing is written for them.
std::uint32_t greekDiacriticData(IUChar u)
{
    switch (u) {
    case 0x0300: case 0x0301: case 0x0342: case 0x0302: case 0x0303: case 0x0311:
        return ZV_GREEK_ACCENT;
    case 0x0308:
        return ZV_GREEK_COMBINING_DIALYTIKA;
    case 0x0344:
        return ZV_GREEK_COMBINING_DIALYTIKA | ZV_GREEK_ACCENT;
    case 0x0345:
        return ZV_GREEK_YPOGEGRAMMENI;
    case 0x0304: case 0x0306: case 0x0313: case 0x0314: case 0x0343:
        return ZV_GREEK_OTHER_DIACRITIC;
    default:
        return 0;
    }
}

bool followedByCasedLetter(const IUChar* s, std::int32_t i, std::int32_t n)
{
    return followedByCased(s, i, n);
}

std::int32_t greekUpper(Output& out, const IUChar* src, std::int32_t n)
{
    enum { AFTER_CASED = 1, AFTER_VOWEL_WITH_ACCENT = 2 };
    // The state describes the text before the current letter, and nextState replaces it only after
    // the letter is written. Case-ignorable characters pass AFTER_CASED on but clear
    // AFTER_VOWEL_WITH_ACCENT.
    unsigned state = 0;
    for (std::int32_t i = 0; i < n;) {
        std::int32_t c = next(src, i, n);
        unsigned nextState = 0;
        int type = caseType(c);
        if (type == 2)
            nextState |= state & AFTER_CASED;
        else if (type == 1)
            nextState |= AFTER_CASED;
        std::uint32_t data = greekLetterData(c);
        if (data == 0 && c < 0x10000) {
            const std::uint32_t e = zvuchar::bmpCaseEntry(true, static_cast<IUChar>(c));
            const unsigned length = zvuchar::bmpCaseLength(e);
            // Characters that are not Greek letters take the BMP table first. Surrogates have
            // length 0 there and fall through to the trie step below.
            if (length == 1) {
                out.unit(static_cast<IUChar>(c + e));
                state = nextState;
                continue;
            }
            if (length != 0) {
                out.units(zvCaseStrings + (e & 0xFFFF), length);
                state = nextState;
                continue;
            }
        }
        if (data == 0) {
            out.mapped(c, isSurrogateCode(c) ? 0 : zvUpperTrie.get(static_cast<std::uint32_t>(c)));
            state = nextState;
            continue;
        }
        std::uint32_t upper = data & ZV_GREEK_UPPER_MASK;
        // Dropping the accent would make the two vowels read as a diphthong. U+03AC followed by
        // upsilon therefore becomes U+0391 U+03AB.
        if ((data & ZV_GREEK_VOWEL) && (state & AFTER_VOWEL_WITH_ACCENT) && (upper == 0x399 || upper == 0x3A5))
            data |= ZV_GREEK_DIALYTIKA; // an accented vowel before iota or upsilon: no diphthong
        int ypogegrammeni = (data & ZV_GREEK_YPOGEGRAMMENI) ? 1 : 0;
        // The Greek diacritics after the letter go with it.
        while (i < n) {
            // Looks at single units, which is enough because the listed marks are all in the BMP.
            // Accents and breathings are absorbed here into data and not copied to the output.
            std::uint32_t diacritic = greekDiacriticData(src[i]);
            if (diacritic == 0)
                break;
            data |= diacritic;
            if (diacritic & ZV_GREEK_YPOGEGRAMMENI)
                ++ypogegrammeni;
            ++i;
        }
        // A vowel with ZV_GREEK_DIALYTIKA, including one that has just received it above, does not
        // set the flag, so the next iota or upsilon is not marked because of it.
        if ((data & (kVowelAndAccent | ZV_GREEK_DIALYTIKA)) == kVowelAndAccent)
            nextState |= AFTER_VOWEL_WITH_ACCENT;
        bool addTonos = false;
        // Index i is already past the eta's own marks, so the test looks at what follows the whole
        // letter. Standing alone, U+03AE gives U+0397 U+0301.
        if (upper == 0x397 && (data & ZV_GREEK_ACCENT) && ypogegrammeni == 0 && !(state & AFTER_CASED) &&
            !followedByCasedLetter(src, i, n)) {
            addTonos = true;
        } else if (data & ZV_GREEK_DIALYTIKA) {
            if (upper == 0x399) {
                upper = 0x3AA;
                // The capital now includes the dialytika, so both flags are cleared to keep 0x308
                // from being written as well. With only the combining flag set this branch is not
                // reached, and 0x308 follows the plain capital.
                data &= ~kEitherDialytika;
            } else if (upper == 0x3A5) {
                upper = 0x3AB;
                data &= ~kEitherDialytika;
            }
        }
        out.unit(static_cast<IUChar>(upper));
        if (data & kEitherDialytika)
            out.unit(0x308);
        if (addTonos)
            out.unit(0x301);
        // One capital iota for each subscript, whether it was part of the letter or a combining
        // mark: U+1FB3 becomes U+0391 U+0399.
        for (; ypogegrammeni > 0; --ypogegrammeni)
            out.unit(0x399);
        state = nextState;
    }
    return out.length();
}

// Units the language maps by a rule of its own (or in context), which
// therefore bypass the table.
bool hasOwnRule(ECaseLanguage rules, IUChar u, bool upper)
{
    // Must list each BMP unit that has a language branch in strToUpper or strToLower; mapByTable
    // would otherwise map a missing one before its branch is reached. Capital sigma needs no
    // entry, as its table length is 0.
    switch (rules) {
    case TURKISH:
        return upper ? u == 0x69 : (u == 0x49 || u == 0x130 || u == 0x307);
    case LITHUANIAN:
        return upper ? u == 0x307 : (u == 0x49 || u == 0x4A || u == 0x12E || u == 0xCC || u == 0xCD || u == 0x128);
    case ARMENIAN:
        return upper && u == 0x587;
    default:
        return false;
    }
}

// Maps src[i] by the BMP table when it may: the units without a rule of
// their own in the language or a context (a length of 0). Advances i.
inline bool mapByTable(Output& out, ECaseLanguage rules, bool upper, const IUChar* src, std::int32_t& i)
{
    const IUChar u = src[i];
    const std::uint32_t e = zvuchar::bmpCaseEntry(upper, u);
    const unsigned length = zvuchar::bmpCaseLength(e);
    // On false, i has not moved and nothing has been written, so the caller can decode the same
    // position again.
    if (length == 0 || (rules != ROOT && hasOwnRule(rules, u, upper)))
        return false;
    // The sum is cut to 16 bits, which makes negative deltas work: for 'a' the entry is 0x1FFE0,
    // and 0x61 + 0x1FFE0 = 0x20041 leaves 0x41.
    if (length == 1)
        out.unit(static_cast<IUChar>(u + e));
    else
        out.units(zvCaseStrings + (e & 0xFFFF), length);
    ++i;
    return true;
}

} // namespace

namespace zvuchar {

unsigned mapInContext(bool upper, const IUChar* before, std::int32_t nBefore, const IUChar* rest, std::int32_t n,
                      IUChar out[4], std::int32_t* consumed)
{
    // Needs n of at least 1, since the first unit is read without a check.
    std::int32_t i = 0;
    const std::int32_t c = next(rest, i, n);
    *consumed = i;
    if (!upper && c == 0x3A3) {
        // Final sigma: after a cased letter and before none.
        out[0] = precededByCased(before, nBefore) && !followedByCased(rest, i, n) ? 0x3C2 : 0x3C3;
        return 1;
    }
    Output o(out, 4);
    o.mapped(c, isSurrogateCode(c) ? 0 : (upper ? zvUpperTrie : zvLowerTrie).get(static_cast<std::uint32_t>(c)));
    return static_cast<unsigned>(o.length());
}

unsigned mapTurkishInContext(bool upper, const IUChar* before, std::int32_t nBefore, const IUChar* rest,
                             std::int32_t n, IUChar out[4], std::int32_t* consumed)
{
    std::int32_t i = 0;
    const std::int32_t c = next(rest, i, n);
    *consumed = i;
    if (upper && c == 0x69) {
        out[0] = 0x130;
        return 1;
    }
    if (!upper && c == 0x130) {
        out[0] = 0x69;
        return 1;
    }
    // Returns no units, but *consumed is already set, so the caller still moves past the dot.
    if (!upper && c == 0x307 && precededByCapitalI(before, nBefore))
        return 0;
    if (!upper && c == 0x49) {
        out[0] = followedByDotAbove(rest, i, n) ? 0x69 : 0x131;
        return 1;
    }
    // Decodes the same code point again and sets *consumed to the same value; sigma and surrogates
    // are handled there.
    return mapInContext(upper, before, nBefore, rest, n, out, consumed);
}

std::int32_t strToUpper(IUChar* dest, std::int32_t capacity, const IUChar* src, std::int32_t n,
                        const char* language)
{
    Output out(dest, capacity);
    const ECaseLanguage rules = caseLanguage(language);
    if (rules == GREEK)
        return greekUpper(out, src, n);
    for (std::int32_t i = 0; i < n;) {
        if (mapByTable(out, rules, true, src, i))
            continue;
        // Kept because next() moves i past the character, while the backward context test must
        // begin before it.
        const std::int32_t start = i;
        std::int32_t c = next(src, i, n);
        if (rules == TURKISH && c == 0x69) {
            out.unit(0x130);
        } else if (rules == LITHUANIAN && c == 0x307 && precededBySoftDotted(src, start)) {
            // the dot goes with the upper-case letter
        } else if (rules == ARMENIAN && c == 0x587) {
            out.unit(0x535);
            out.unit(0x54E);
        } else {
            // Reached by supplementary code points, lone surrogates and units whose language rule
            // did not apply, such as a Lithuanian U+0307 with no soft-dotted letter before it.
            out.mapped(c, isSurrogateCode(c) ? 0 : zvUpperTrie.get(static_cast<std::uint32_t>(c)));
        }
    }
    return out.length();
}

std::int32_t strToLower(IUChar* dest, std::int32_t capacity, const IUChar* src, std::int32_t n,
                        const char* language)
{
    Output out(dest, capacity);
    const ECaseLanguage rules = caseLanguage(language);
    for (std::int32_t i = 0; i < n;) {
        if (mapByTable(out, rules, false, src, i))
            continue;
        const std::int32_t start = i;
        std::int32_t c = next(src, i, n);
        if (rules == LITHUANIAN && (c == 0x49 || c == 0x4A || c == 0x12E) && followedByMoreAbove(src, i, n)) {
            // An explicit dot above keeps i and j dotted under more accents.
            out.unit(c == 0x49 ? 0x69 : c == 0x4A ? 0x6A : 0x12F);
            out.unit(0x307);
        } else if (rules == LITHUANIAN && (c == 0xCC || c == 0xCD || c == 0x128)) {
            out.unit(0x69);
            out.unit(0x307);
            // The precomposed capital is split so that the dot can stand between i and its accent:
            // U+00CC becomes 0x69 0x307 0x300.
            out.unit(c == 0xCC ? 0x300 : c == 0xCD ? 0x301 : 0x303);
        } else if (rules == TURKISH && c == 0x130) {
            out.unit(0x69);
        } else if (rules == TURKISH && c == 0x307 && precededByCapitalI(src, start)) {
            // I with a dot above is i
        } else if (rules == TURKISH && c == 0x49 && !followedByDotAbove(src, i, n)) {
            out.unit(0x131);
        } else if (c == 0x3A3) {
            // Final sigma: after a cased letter and before none.
            out.unit(precededByCased(src, start) && !followedByCased(src, i, n) ? 0x3C2 : 0x3C3);
        } else {
            out.mapped(c, isSurrogateCode(c) ? 0 : zvLowerTrie.get(static_cast<std::uint32_t>(c)));
        }
    }
    return out.length();
}

} // namespace zvuchar
