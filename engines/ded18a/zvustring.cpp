// zvustring.cpp - the engine string: storage, assignment, editing, search.
//
// Texts of up to INLINE_CAPACITY units live in the object itself; longer ones
// in one heap block that grows geometrically. Every change that needs memory
// allocates before it touches the string, so a failed allocation (reported
// here) leaves the string as it was. Source texts may point into the string
// itself: such edits build into a fresh buffer or move with memmove.
#include "ded18a/zvustring.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "ded18a/zvformat.h"
#include "ded18a/zvustrfuncs.h"
#include "sdkassert.h"

namespace {

// The longest text: its size in bytes (terminator included) fits a size_t
// and its length stays below the NOT_FOUND value.
const unsigned int kMaxLength =
    (SIZE_MAX / sizeof(IUChar) - 1 < 0x7FFFFFFEu) ? unsigned(SIZE_MAX / sizeof(IUChar) - 1) : 0x7FFFFFFEu;

inline unsigned int countedLength(const IUChar* text, unsigned int count)
{
    return static_cast<unsigned int>(count <= 16 ? zvUShortStrnlen(text, count) : zvUStrnlen(text, count));
}

inline void copyUnits(IUChar* dest, const IUChar* src, std::size_t n)
{
    zvMoveUnits(dest, src, n);
}

inline void fillUnits(IUChar* dest, IUChar ch, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        dest[i] = ch;
}

// The capacity to allocate for a text that needs `needed` units: at least
// double the current one, so that growth by appends is amortised, and at
// least kFirstHeapCapacity, so that a string leaving the inline store does
// not grow again at once.
const unsigned int kFirstHeapCapacity = 32;

inline unsigned int grownCapacity(unsigned int current, unsigned int needed)
{
    unsigned int doubled = current <= kMaxLength / 2 ? current * 2 : kMaxLength;
    if (doubled < kFirstHeapCapacity)
        doubled = kFirstHeapCapacity;
    return needed > doubled ? needed : doubled;
}

IUChar* allocateUnits(unsigned int capacity)
{
    IUChar* p = new (std::nothrow) IUChar[std::size_t(capacity) + 1];
    ZDZ_ASSERT(p != nullptr);
    return p;
}

} // namespace

const unsigned int ZvUString::NOT_FOUND; // for callers that take its address

ZvUString::ZvUString()
    : m_pBuffer(m_aInline), m_nLength(0), m_nCapacity(INLINE_CAPACITY)
{
    m_aInline[0] = 0;
}

ZvUString::ZvUString(const ZvUString& other)
    : m_pBuffer(m_aInline), m_nLength(0), m_nCapacity(INLINE_CAPACITY)
{
    const unsigned int n = other.m_nLength;
    if (n <= INLINE_CAPACITY) {
        zvMoveUnits(m_aInline, other.m_pBuffer, n);
        m_aInline[n] = 0;
        m_nLength = n;
    } else {
        m_aInline[0] = 0;
        setUnits(other.m_pBuffer, n);
    }
}

ZvUString::ZvUString(const IUChar* text, unsigned int count)
    : m_pBuffer(m_aInline), m_nLength(0), m_nCapacity(INLINE_CAPACITY)
{
    m_aInline[0] = 0;
    if (!text)
        return;
    const unsigned int n = countedLength(text, count);
    if (n <= INLINE_CAPACITY) {
        // Short texts, the common case, without a call.
        zvMoveUnits(m_aInline, text, n);
        m_aInline[n] = 0;
        m_nLength = n;
    } else {
        setUnits(text, n);
    }
}

ZvUString::~ZvUString()
{
    if (!isInline())
        delete[] m_pBuffer;
}

ZvUString& ZvUString::operator=(const ZvUString& other)
{
    return assign(other);
}

ZvUString& ZvUString::assign(const ZvUString& other)
{
    if (&other != this)
        setUnits(other.m_pBuffer, other.m_nLength);
    return *this;
}

ZvUString& ZvUString::assign(const IUChar* text, unsigned int count)
{
    if (!text) {
        makeEmpty();
        return *this;
    }
    return setUnits(text, countedLength(text, count));
}

ZvUString& ZvUString::assignASCII(const char* text, unsigned int count)
{
    if (!text) {
        makeEmpty();
        return *this;
    }
    std::size_t n;
    if (count == (unsigned int)-1) {
        n = std::strlen(text);
    } else {
        const void* zero = std::memchr(text, 0, count);
        n = zero ? std::size_t(static_cast<const char*>(zero) - text) : count;
    }
    if (n > kMaxLength) {
        ZDZ_ASSERT(n <= kMaxLength);
        return *this;
    }
    unsigned int len = static_cast<unsigned int>(n);
    if (len > m_nCapacity) {
        IUChar* p = allocateUnits(len);
        if (!p)
            return *this;
        if (!isInline())
            delete[] m_pBuffer;
        m_pBuffer = p;
        m_nCapacity = len;
    }
    // Bytes cannot overlap a UTF-16 buffer usefully; each byte is one unit.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
    for (unsigned int i = 0; i < len; ++i)
        m_pBuffer[i] = b[i];
    m_pBuffer[len] = 0;
    m_nLength = len;
    return *this;
}

ZvUString& ZvUString::setUnits(const IUChar* p, unsigned int n)
{
    if (n > kMaxLength) {
        ZDZ_ASSERT(n <= kMaxLength);
        return *this;
    }
    if (n <= m_nCapacity) {
        zvMoveUnits(m_pBuffer, p, n); // p may lie inside this string's own buffer
    } else {
        IUChar* fresh = allocateUnits(n);
        if (!fresh)
            return *this;
        copyUnits(fresh, p, n); // before the old buffer (which p may be in) goes
        if (!isInline())
            delete[] m_pBuffer;
        m_pBuffer = fresh;
        m_nCapacity = n;
    }
    m_pBuffer[n] = 0;
    m_nLength = n;
    return *this;
}

void ZvUString::swap(ZvUString& other)
{
    if (&other == this)
        return;
    bool thisInline = isInline(), otherInline = other.isInline();
    IUChar* thisHeap = m_pBuffer;
    IUChar* otherHeap = other.m_pBuffer;
    IUChar tmp[INLINE_CAPACITY + 1];
    std::memcpy(tmp, m_aInline, sizeof tmp);
    std::memcpy(m_aInline, other.m_aInline, sizeof tmp);
    std::memcpy(other.m_aInline, tmp, sizeof tmp);
    m_pBuffer = otherInline ? m_aInline : otherHeap;
    other.m_pBuffer = thisInline ? other.m_aInline : thisHeap;
    unsigned int n = m_nLength;
    m_nLength = other.m_nLength;
    other.m_nLength = n;
    n = m_nCapacity;
    m_nCapacity = other.m_nCapacity;
    other.m_nCapacity = n;
}

void ZvUString::makeEmpty()
{
    m_nLength = 0;
    m_pBuffer[0] = 0;
}

void ZvUString::release()
{
    if (!isInline())
        delete[] m_pBuffer;
    m_pBuffer = m_aInline;
    m_nCapacity = INLINE_CAPACITY;
    m_nLength = 0;
    m_aInline[0] = 0;
}

bool ZvUString::reserve(unsigned int capacity)
{
    if (capacity <= m_nCapacity)
        return true;
    if (capacity > kMaxLength) {
        ZDZ_ASSERT(capacity <= kMaxLength);
        return false;
    }
    unsigned int newCapacity = grownCapacity(m_nCapacity, capacity);
    IUChar* fresh = allocateUnits(newCapacity);
    if (!fresh)
        return false;
    copyUnits(fresh, m_pBuffer, m_nLength);
    fresh[m_nLength] = 0;
    if (!isInline())
        delete[] m_pBuffer;
    m_pBuffer = fresh;
    m_nCapacity = newCapacity;
    return true;
}

ZvUString& ZvUString::replace(unsigned int pos, unsigned int len, const IUChar* text, unsigned int count)
{
    if (!text)
        return replace(pos, len, IUChar(0), 0);
    if (pos > m_nLength)
        pos = m_nLength;
    if (len > m_nLength - pos)
        len = m_nLength - pos;
    const unsigned int n = countedLength(text, count);
    const unsigned int rest = m_nLength - len; // units kept
    if (n > kMaxLength - rest) {
        ZDZ_ASSERT(n <= kMaxLength - rest);
        return *this;
    }
    const unsigned int newLength = rest + n;
    const unsigned int tail = m_nLength - pos - len;
    const bool overlaps = text + n > m_pBuffer && text < m_pBuffer + m_nCapacity + 1;

    if (newLength <= m_nCapacity && !overlaps) {
        if (tail != 0 && len != n)
            std::memmove(m_pBuffer + pos + n, m_pBuffer + pos + len, std::size_t(tail) * sizeof(IUChar));
        copyUnits(m_pBuffer + pos, text, n);
    } else if (newLength <= m_nCapacity && tail == 0) {
        // Own text at the end (an append of itself): nothing moves before
        // the copy, so one memmove is enough.
        std::memmove(m_pBuffer + pos, text, std::size_t(n) * sizeof(IUChar));
    } else {
        // Build into a fresh buffer: the source may be part of the old one.
        unsigned int newCapacity = newLength <= m_nCapacity ? m_nCapacity : grownCapacity(m_nCapacity, newLength);
        IUChar* fresh = allocateUnits(newCapacity);
        if (!fresh)
            return *this;
        copyUnits(fresh, m_pBuffer, pos);
        copyUnits(fresh + pos, text, n);
        copyUnits(fresh + pos + n, m_pBuffer + pos + len, tail);
        if (!isInline())
            delete[] m_pBuffer;
        m_pBuffer = fresh;
        m_nCapacity = newCapacity;
    }
    m_nLength = newLength;
    m_pBuffer[newLength] = 0;
    return *this;
}

ZvUString& ZvUString::append(const IUChar* text, unsigned int count)
{
    // Short pieces as the facade appends them; the rest apart, so that the
    // short path needs no saved registers.
    if (text && ZvUStringEdit::appendShort(*this, text, count))
        return *this;
    return ZvUStringEdit::appendRest(*this, text, count);
}

// Kept out of line, so that the short paths before it stay free of saved
// registers.
#if defined(__GNUC__) || defined(__clang__)
__attribute__((noinline))
#endif
ZvUString& ZvUStringEdit::appendRest(ZvUString& s, const IUChar* text, unsigned int count)
{
#if defined(__SSE2__)
    const unsigned int length = s.m_nLength;
    // A longer piece that fits and lies outside this string's buffer:
    // copied in 32-unit blocks that look for its end on the way, instead of
    // a length scan and then a copy. Blocks stay within the piece: the last
    // one may overlap the one before it, and a piece under 32 units is two
    // 16-unit blocks that may overlap.
    if (text && count > 16 && count <= s.m_nCapacity - length
        && (reinterpret_cast<std::uintptr_t>(text + count) <= reinterpret_cast<std::uintptr_t>(s.m_pBuffer)
            || reinterpret_cast<std::uintptr_t>(text) >= reinterpret_cast<std::uintptr_t>(s.m_pBuffer + s.m_nCapacity + 1))) {
        const __m128i zero = _mm_setzero_si128();
        IUChar* d = s.m_pBuffer + length;
        unsigned int n = count; // units before the first zero unit, or count
        auto block16 = [&](unsigned int i) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + 8));
            const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(a, zero),
                                                                                      _mm_cmpeq_epi16(b, zero))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 8), b);
            return m;
        };
        if (count < 32) {
            unsigned m = block16(0);
            if (m != 0) {
                n = static_cast<unsigned int>(__builtin_ctz(m));
            } else if ((m = block16(count - 16)) != 0) {
                n = count - 16 + static_cast<unsigned int>(__builtin_ctz(m));
            }
        } else {
            for (unsigned int i = 0;;) {
                if (i + 32 > count)
                    i = count - 32; // the last block, overlapping
                const unsigned m = block16(i) | block16(i + 16) << 16;
                if (m != 0) {
                    n = i + static_cast<unsigned int>(__builtin_ctz(m));
                    break;
                }
                i += 32;
                if (i >= count)
                    break;
            }
        }
        // Units stored past a zero unit lie inside the room checked above.
        d[n] = 0;
        s.m_nLength = length + n;
        return s;
    }
#endif
    return s.replace(s.m_nLength, 0, text, count);
}

ZvUString& ZvUString::replace(unsigned int pos, unsigned int len, IUChar ch, unsigned int count)
{
    if (pos > m_nLength)
        pos = m_nLength;
    if (len > m_nLength - pos)
        len = m_nLength - pos;
    const unsigned int rest = m_nLength - len;
    if (count > kMaxLength - rest) {
        ZDZ_ASSERT(count <= kMaxLength - rest);
        return *this;
    }
    const unsigned int newLength = rest + count;
    const unsigned int tail = m_nLength - pos - len;
    if (!reserve(newLength))
        return *this;
    if (tail != 0 && len != count)
        std::memmove(m_pBuffer + pos + count, m_pBuffer + pos + len, std::size_t(tail) * sizeof(IUChar));
    fillUnits(m_pBuffer + pos, ch, count);
    m_nLength = newLength;
    m_pBuffer[newLength] = 0;
    return *this;
}

unsigned int ZvUString::find(IUChar ch, unsigned int start) const
{
    if (start >= m_nLength)
        return NOT_FOUND;
    std::size_t at = zvUScanUnit(m_pBuffer + start, m_nLength - start, ch);
    return at == m_nLength - start ? NOT_FOUND : start + static_cast<unsigned int>(at);
}

unsigned int ZvUString::find(const IUChar* text, unsigned int start) const
{
    if (!text || start > m_nLength)
        return NOT_FOUND;
    std::size_t m = zvUStrnlen(text, SIZE_MAX);
    if (m == 0)
        return start;
    std::size_t n = m_nLength - start;
    std::size_t at = zvUScanText(m_pBuffer + start, n, text, m);
    return at == n ? NOT_FOUND : start + static_cast<unsigned int>(at);
}

ZvUString& ZvUString::substitute(IUChar from, IUChar to, unsigned int maxCount)
{
    if (from == to)
        return *this;
    unsigned int done = 0;
    std::size_t i = 0;
    while (done < maxCount) {
        std::size_t at = zvUScanUnit(m_pBuffer + i, m_nLength - i, from);
        if (at == m_nLength - i)
            break;
        i += at;
        m_pBuffer[i++] = to;
        ++done;
    }
    return *this;
}

namespace {

inline bool inSet(const IUChar* set, std::size_t n, IUChar u)
{
    return zvUScanUnit(set, n, u) != n;
}

} // namespace

ZvUString& ZvUString::strip(IUChar ch, EStripType type)
{
    const IUChar set[1] = {ch};
    unsigned int begin = 0, end = m_nLength;
    if (type & STRIP_LEADING)
        while (begin < end && m_pBuffer[begin] == set[0])
            ++begin;
    if (type & STRIP_TRAILING)
        while (end > begin && m_pBuffer[end - 1] == set[0])
            --end;
    if (begin != 0 || end != m_nLength)
        setUnits(m_pBuffer + begin, end - begin);
    return *this;
}

ZvUString& ZvUString::strip(const IUChar* set, EStripType type)
{
    if (!set)
        return *this;
    std::size_t n = zvUStrnlen(set, SIZE_MAX);
    if (n == 0)
        return *this;
    unsigned int begin = 0, end = m_nLength;
    if (type & STRIP_LEADING)
        while (begin < end && inSet(set, n, m_pBuffer[begin]))
            ++begin;
    if (type & STRIP_TRAILING)
        while (end > begin && inSet(set, n, m_pBuffer[end - 1]))
            --end;
    if (begin != 0 || end != m_nLength)
        setUnits(m_pBuffer + begin, end - begin);
    return *this;
}

ZvUString& ZvUString::sprint(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsprint(format, arguments);
    va_end(arguments);
    return *this;
}

ZvUString& ZvUString::sprint(const IUChar* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vsprint(format, arguments);
    va_end(arguments);
    return *this;
}

ZvUString& ZvUString::vsprint(const char* format, va_list arguments)
{
    // Built aside and swapped in: the arguments may point into this string.
    ZvUString result;
    if (zvFormat(result, format, arguments)) // a failure was reported by reserve
        swap(result);
    return *this;
}

ZvUString& ZvUString::vsprint(const IUChar* format, va_list arguments)
{
    ZvUString result;
    if (zvFormat(result, format, arguments))
        swap(result);
    return *this;
}
