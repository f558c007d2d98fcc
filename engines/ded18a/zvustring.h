// zvustring.h - the engine string's short edits, inline for the facade.
//
// IUString's append of a short piece and its assignment work on the engine
// string's buffer directly: the room check and the copy are made in the
// caller, and only what needs more (growth, a longer piece) calls into the
// engine. ZvUString's own append starts with the same code, so both behave
// alike.
#ifndef ZEDEDOZE_DED18A_ZVUSTRING_H
#define ZEDEDOZE_DED18A_ZVUSTRING_H

#include <zededoze/zvustring.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Moves n units (the ranges may overlap). Up to 16 units are moved with
// two loads and two stores of a fixed size, both loads first, which is
// what most strings need and cheaper than a call.
inline void zvMoveUnits(IUChar* dest, const IUChar* src, std::size_t n)
{
    const std::size_t bytes = n * sizeof(IUChar);
    char* d = reinterpret_cast<char*>(dest);
    const char* s = reinterpret_cast<const char*>(src);
    if (bytes >= 16 && bytes <= 32) {
        char head[16], tail[16];
        std::memcpy(head, s, 16);
        std::memcpy(tail, s + bytes - 16, 16);
        std::memcpy(d, head, 16);
        std::memcpy(d + bytes - 16, tail, 16);
    } else if (bytes >= 8 && bytes < 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, s, 8);
        std::memcpy(&tail, s + bytes - 8, 8);
        std::memcpy(d, &head, 8);
        std::memcpy(d + bytes - 8, &tail, 8);
    } else if (bytes >= 4 && bytes < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + bytes - 4, 4);
        std::memcpy(d, &head, 4);
        std::memcpy(d + bytes - 4, &tail, 4);
    } else if (bytes == 2) {
        *dest = *src;
    } else if (bytes != 0) {
        std::memmove(d, s, bytes);
    }
}

// The edits, as a friend of ZvUString (its representation stays private).
class ZvUStringEdit {
public:
    // s.append(text, count) for a piece of up to 16 units that needs no
    // growth and no call: true when done, false when s.append must do it
    // (a longer piece, little room, or a piece at the end of its page).
    static bool appendShort(ZvUString& s, const IUChar* text, unsigned int count);
    // s.append(text, count) for what appendShort leaves: a longer piece that
    // fits is copied in blocks, anything else goes to s.replace.
    static ZvUString& appendRest(ZvUString& s, const IUChar* text, unsigned int count);
    // s.assign(other): other's text copied into s's buffer when it fits.
    static ZvUString& assign(ZvUString& s, const ZvUString& other);
    // s set to exactly count units of text, whose length the caller knows
    // (a catalog's text): no scan for a terminator.
    static ZvUString& assignUnits(ZvUString& s, const IUChar* text, unsigned int count)
    {
        return s.setUnits(text, count);
    }
};

#if defined(__GNUC__) || defined(__clang__)
__attribute__((no_sanitize_address, no_sanitize_thread))
#endif
inline bool ZvUStringEdit::appendShort(ZvUString& s, const IUChar* text, unsigned int count)
{
#if defined(__SSE2__)
    // Two loads of a piece whose 32 bytes lie in one page find its length
    // and hold its units, so the piece may be part of this string. With
    // room for 16 units, two stores copy it (units beyond the piece land
    // past the terminator, inside the buffer); with less room but enough,
    // the units held are copied as many as they are.
    if (count <= 16 && (reinterpret_cast<std::uintptr_t>(text) & 4095) <= 4096 - 32) {
        const unsigned int length = s.m_nLength;
        const unsigned int room = s.m_nCapacity - length;
        const __m128i zero = _mm_setzero_si128();
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 8));
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(a, zero))) |
                           (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(b, zero))) << 16);
        const std::uint64_t bits = std::uint64_t(m) | (std::uint64_t(1) << (2 * count));
        const unsigned int n = static_cast<unsigned int>(__builtin_ctzll(bits)) / 2;
        IUChar* d = s.m_pBuffer + length;
        if (room >= 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), b);
        } else if (n <= room) {
            // n < 16 units, in two stores of a fixed size that may overlap
            // (no call, so this path needs no saved registers).
            IUChar held[16];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(held), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(held + 8), b);
            if (n >= 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
                std::memcpy(d + n - 8, held + n - 8, 16);
            } else if (n >= 4) {
                std::memcpy(d, held, 8);
                std::memcpy(d + n - 4, held + n - 4, 8);
            } else if (n >= 2) {
                std::memcpy(d, held, 4);
                std::memcpy(d + n - 2, held + n - 2, 4);
            } else if (n == 1) {
                d[0] = held[0];
            }
        } else {
            return false;
        }
        d[n] = 0;
        s.m_nLength = length + n;
        return true;
    }
#else
    (void)s;
    (void)text;
    (void)count;
#endif
    return false;
}

inline ZvUString& ZvUStringEdit::assign(ZvUString& s, const ZvUString& other)
{
    const unsigned int n = other.m_nLength;
    if (&other != &s && n <= s.m_nCapacity) {
        // Two strings' buffers never overlap.
        zvMoveUnits(s.m_pBuffer, other.m_pBuffer, n);
        s.m_pBuffer[n] = 0;
        s.m_nLength = n;
        return s;
    }
    return s.assign(other);
}

#endif
