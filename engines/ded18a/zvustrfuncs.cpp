// zvustrfuncs.cpp - C-style functions on UTF-16 texts and the scanning
// primitives of the engine string.
//
// The comparison and scanning loops work on 16 bytes at a time with SSE2
// and 32 with AVX2 (chosen at run time). The zero-terminated forms read
// whole blocks that never cross a page (aligned blocks, or blocks checked
// against both texts' page ends), so they may look at bytes past a
// terminator but never at an unmapped page; those loops are therefore kept
// out of the address and thread sanitizers' view.
#include "ded18a/zvustrfuncs.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "zdzutf.h"
#include "ded18a/zvuchar.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define ZVU_SIMD 1
#endif

// AVX2 kernels are compiled in beside the SSE2 ones and chosen at run time.
#if ZVU_SIMD && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define ZVU_AVX2 1
#define ZVU_TARGET_AVX2 __attribute__((target("avx2")))
#endif

#if defined(__GNUC__) || defined(__clang__)
#define ZVU_NO_SANITIZE_OVERREAD __attribute__((no_sanitize_address, no_sanitize_thread))
#else
#define ZVU_NO_SANITIZE_OVERREAD
#endif

namespace {

const std::uintptr_t kPage = 4096;

// True when 16 * blocks bytes from p stay inside p's page.
inline bool blockFitsPage(const void* p, unsigned blocks)
{
    return (reinterpret_cast<std::uintptr_t>(p) & (kPage - 1)) <= kPage - 16 * blocks;
}

#if ZVU_SIMD
inline unsigned firstLane(unsigned byteMask)
{
    return static_cast<unsigned>(__builtin_ctz(byteMask)) / 2;
}
#endif

#if ZVU_AVX2
bool hasAvx2()
{
    static const bool s_bAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return s_bAvx2;
}
#endif

inline int compareScalar(const IUChar*& a, const IUChar*& b, std::size_t& n, std::size_t steps, bool& done)
{
    for (; steps != 0 && n != 0; --steps, ++a, ++b, --n) {
        if (*a != *b || *a == 0) {
            done = true;
            return int(*a) - int(*b);
        }
    }
    done = n == 0;
    return 0;
}

// Blocks of `bytes` that can be read from both a and b before either
// reaches the end of its page.
inline std::size_t blocksInPages(const void* a, const void* b, std::size_t bytes)
{
    std::size_t ra = kPage - (reinterpret_cast<std::uintptr_t>(a) & (kPage - 1));
    std::size_t rb = kPage - (reinterpret_cast<std::uintptr_t>(b) & (kPage - 1));
    return (ra < rb ? ra : rb) / bytes;
}

#if ZVU_AVX2
// 64 bytes of each text per step, in runs that stay inside both texts'
// pages; a block that would cross a page is done unit by unit instead.
ZVU_TARGET_AVX2 ZVU_NO_SANITIZE_OVERREAD
int compareAvx2(const IUChar* a, const IUChar* b, std::size_t n)
{
    const __m256i zero = _mm256_setzero_si256();
    bool done = false;
    while (n >= 32) {
        std::size_t blocks = blocksInPages(a, b, 64);
        if (blocks > n / 32)
            blocks = n / 32;
        if (blocks == 0) {
            // Near a page end: 32 or 16 bytes where they fit, else units up
            // to the nearer page end. Past it the text goes on (no
            // terminator so far), so the next page is readable.
            if (blocksInPages(a, b, 32) != 0) {
                __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
                __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
                unsigned m = static_cast<unsigned>(_mm256_movemask_epi8(
                    _mm256_cmpeq_epi16(_mm256_min_epu16(x, _mm256_cmpeq_epi16(x, y)), zero)));
                if (m != 0)
                    return int(a[firstLane(m)]) - int(b[firstLane(m)]);
                a += 16; b += 16; n -= 16;
            } else if (blocksInPages(a, b, 16) != 0) {
                __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
                __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
                __m128i eq = _mm_cmpeq_epi16(x, y);
                unsigned m = static_cast<unsigned>(_mm_movemask_epi8(
                    _mm_or_si128(_mm_cmpeq_epi16(eq, _mm_setzero_si128()),
                                 _mm_cmpeq_epi16(x, _mm_setzero_si128()))));
                if (m != 0)
                    return int(a[firstLane(m)]) - int(b[firstLane(m)]);
                a += 8; b += 8; n -= 8;
            } else {
                std::size_t ra = kPage - (reinterpret_cast<std::uintptr_t>(a) & (kPage - 1));
                std::size_t rb = kPage - (reinterpret_cast<std::uintptr_t>(b) & (kPage - 1));
                std::size_t units = ((ra < rb ? ra : rb) + 1) / 2;
                int r = compareScalar(a, b, n, units, done);
                if (done)
                    return r;
            }
            continue;
        }
        for (; blocks != 0; --blocks) {
            __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
            __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 16));
            __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
            __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 16));
            // min(a, a == b ? 0xFFFF : 0) is 0 exactly where the texts differ
            // or a ends: one test for both.
            __m256i t0 = _mm256_min_epu16(a0, _mm256_cmpeq_epi16(a0, b0));
            __m256i t1 = _mm256_min_epu16(a1, _mm256_cmpeq_epi16(a1, b1));
            if (blocks >= 2) {
                // Two blocks per test where both fit.
                __m256i a2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 32));
                __m256i a3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 48));
                __m256i b2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32));
                __m256i b3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 48));
                __m256i t2 = _mm256_min_epu16(a2, _mm256_cmpeq_epi16(a2, b2));
                __m256i t3 = _mm256_min_epu16(a3, _mm256_cmpeq_epi16(a3, b3));
                __m256i t = _mm256_min_epu16(_mm256_min_epu16(t0, t1), _mm256_min_epu16(t2, t3));
                if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(t, zero)) == 0) {
                    a += 64; b += 64; n -= 64;
                    --blocks;
                    continue;
                }
            }
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_min_epu16(t0, t1), zero)) != 0) {
                unsigned m0 = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(t0, zero)));
                unsigned i = m0 != 0 ? firstLane(m0)
                                     : 16 + firstLane(static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(t1, zero))));
                return int(a[i]) - int(b[i]);
            }
            a += 32; b += 32; n -= 32;
        }
    }
    return compareScalar(a, b, n, n, done);
}
#endif

// Compares at most n units, stopping after a zero unit common to both.
ZVU_NO_SANITIZE_OVERREAD
int compareUnits(const IUChar* a, const IUChar* b, std::size_t n)
{
#if ZVU_AVX2
    if (hasAvx2())
        return compareAvx2(a, b, n);
#endif
    bool done = false;
#if ZVU_SIMD
    const __m128i zero = _mm_setzero_si128();
    while (n >= 16) {
        if (!blockFitsPage(a, 2) || !blockFitsPage(b, 2)) {
            int r = compareScalar(a, b, n, 16, done);
            if (done)
                return r;
            continue;
        }
        __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 8));
        __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8));
        __m128i ok0 = _mm_andnot_si128(_mm_cmpeq_epi16(a0, zero), _mm_cmpeq_epi16(a0, b0));
        __m128i ok1 = _mm_andnot_si128(_mm_cmpeq_epi16(a1, zero), _mm_cmpeq_epi16(a1, b1));
        if (_mm_movemask_epi8(_mm_and_si128(ok0, ok1)) != 0xFFFF) {
            unsigned m0 = static_cast<unsigned>(_mm_movemask_epi8(ok0)) ^ 0xFFFFu;
            unsigned i = m0 != 0 ? firstLane(m0)
                                 : 8 + firstLane(static_cast<unsigned>(_mm_movemask_epi8(ok1)) ^ 0xFFFFu);
            return int(a[i]) - int(b[i]);
        }
        a += 16; b += 16; n -= 16;
    }
#endif
    return compareScalar(a, b, n, n, done);
}

inline IUChar foldAscii(IUChar c)
{
    return (c >= u'A' && c <= u'Z') ? IUChar(c + 32) : c;
}

// Reads the code point at s[i] (a lone surrogate stands for itself), advances i.
inline std::int32_t nextCodePoint(const IUChar* s, std::size_t& i, std::size_t n)
{
    std::int32_t c = s[i++];
    if (zdz::utf::isLeadSurrogate(char32_t(c)) && i < n && zdz::utf::isTrailSurrogate(s[i]))
        c = std::int32_t(zdz::utf::combineSurrogates(char32_t(c), s[i++]));
    return c;
}

// Orders two code points as their UTF-16 forms order by code unit, so that
// the "i" comparisons agree with the plain ones on texts without case.
inline int compareAsUnits(std::int32_t x, std::int32_t y)
{
    IUChar xu[2], yu[2];
    int xn = int(zdz::utf::encodeUtf16(char32_t(x), xu));
    int yn = int(zdz::utf::encodeUtf16(char32_t(y), yu));
    if (xu[0] != yu[0])
        return int(xu[0]) - int(yu[0]);
    if (xn == 1 || yn == 1)
        return xn - yn;
    return int(xu[1]) - int(yu[1]);
}

int compareFolded(const IUChar* a, const IUChar* b, std::size_t n)
{
    std::size_t i = 0, j = 0;
    while (i < n && j < n) {
        IUChar ua = a[i], ub = b[j];
        if (ua < 0x80 && ub < 0x80) {
            // Both ASCII: fold by table, also catching the terminator.
            IUChar fa = foldAscii(ua), fb = foldAscii(ub);
            if (fa != fb || fa == 0)
                return int(fa) - int(fb);
            ++i; ++j;
            continue;
        }
        std::int32_t ca = zvuchar::foldCase(nextCodePoint(a, i, n));
        std::int32_t cb = zvuchar::foldCase(nextCodePoint(b, j, n));
        if (ca != cb)
            return compareAsUnits(ca, cb);
    }
    return 0;
}

inline bool isBlank(IUChar c)
{
    return c == u' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x80 && zvuchar::isUWhiteSpace(c));
}

// Value of c as a digit of base (ASCII letters beyond 9), or -1.
inline int digitValue(IUChar c, int base)
{
    int v;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'a' && c <= u'z')
        v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'Z')
        v = c - u'A' + 10;
    else if (c >= 0x80 && !zdz::utf::isSurrogate(c) && zvuchar::isdigit(c))
        v = zvuchar::charDigitValue(c); // other scripts' decimal digits
    else
        return -1;
    return v < base ? v : -1;
}

// The common reader of the integer forms: magnitude of the digits after
// blanks and sign, with overflow noted. Returns the position after the digits
// (s when there are none).
struct IntRead {
    std::uint64_t magnitude = 0; // saturates at limit + 1
    bool negative = false;
    bool overflow = false;
    bool digits = false;
};

const IUChar* readInteger(const IUChar* s, int base, std::uint64_t limit, IntRead& r)
{
    const IUChar* p = s;
    while (isBlank(*p))
        ++p;
    if (*p == u'+' || *p == u'-') {
        r.negative = *p == u'-';
        ++p;
    }
    if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') &&
        digitValue(p[2], 16) >= 0) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == u'0' ? 8 : 10;
    }
    if (base < 2 || base > 36)
        return s;
    int d;
    while ((d = digitValue(*p, base)) >= 0) {
        r.digits = true;
        if (!r.overflow) {
            if (r.magnitude > (limit - std::uint64_t(d)) / std::uint64_t(base))
                r.overflow = true;
            else
                r.magnitude = r.magnitude * std::uint64_t(base) + std::uint64_t(d);
        }
        ++p;
    }
    return r.digits ? p : s;
}

template <typename T>
T toInteger(const IUChar* s, int* status)
{
    typedef typename std::make_unsigned<T>::type U;
    const std::uint64_t maxPos = std::uint64_t(std::numeric_limits<T>::max());
    IntRead r;
    // Read against the larger (negative) limit; a positive value above maxPos
    // is out of range too.
    const IUChar* end = readInteger(s, 10, maxPos + 1, r);
    int st = ZVU_VALID;
    T value;
    if (r.overflow || (!r.negative && r.magnitude > maxPos)) {
        st = ZVU_OUT_OF_RANGE;
        value = r.negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    } else {
        value = r.negative ? T(U(0) - U(r.magnitude)) : T(r.magnitude);
    }
    if (!r.digits) {
        st = ZVU_NOT_A_NUMBER;
    } else {
        while (isBlank(*end))
            ++end;
        if (*end != 0 && st == ZVU_VALID)
            st = ZVU_NOT_A_NUMBER;
    }
    if (status)
        *status = st;
    return value;
}

} // namespace

namespace {

#if ZVU_AVX2
ZVU_TARGET_AVX2
std::size_t scanUnitAvx2(const IUChar* p, std::size_t n, IUChar c)
{
    const __m256i needle = _mm256_set1_epi16(static_cast<short>(c));
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i e0 = _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)), needle);
        __m256i e1 = _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 16)), needle);
        if (!_mm256_testz_si256(_mm256_or_si256(e0, e1), _mm256_or_si256(e0, e1))) {
            unsigned m0 = static_cast<unsigned>(_mm256_movemask_epi8(e0));
            return i + (m0 != 0 ? firstLane(m0) : 16 + firstLane(static_cast<unsigned>(_mm256_movemask_epi8(e1))));
        }
    }
    for (; i < n; ++i)
        if (p[i] == c)
            return i;
    return n;
}

// Candidates are starts where both the first and the last unit of the
// needle match; only they are compared in full.
ZVU_TARGET_AVX2
std::size_t scanTextAvx2(const IUChar* p, std::size_t n, const IUChar* needle, std::size_t m)
{
    const std::size_t last = n - m;
    const std::size_t middleBytes = (m - 2) * sizeof(IUChar);
    const __m256i first = _mm256_set1_epi16(static_cast<short>(needle[0]));
    const __m256i lastU = _mm256_set1_epi16(static_cast<short>(needle[m - 1]));
    std::size_t i = 0;
    while (i + 16 <= last + 1) {
        // Skip 32 starts per step while the needle's last unit does not occur.
        while (i + 32 <= last + 1) {
            __m256i l0 = _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + m - 1)), lastU);
            __m256i l1 =
                _mm256_cmpeq_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 16 + m - 1)), lastU);
            if (!_mm256_testz_si256(_mm256_or_si256(l0, l1), _mm256_or_si256(l0, l1)))
                break;
            i += 32;
        }
        if (i + 16 > last + 1)
            break;
        // 16 starts whose first and last units both match are candidates.
        __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + m - 1));
        unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi16(f, first), _mm256_cmpeq_epi16(l, lastU))));
        while (mask != 0) {
            unsigned lane = firstLane(mask);
            if (std::memcmp(p + i + lane + 1, needle + 1, middleBytes) == 0)
                return i + lane;
            mask &= ~(3u << (2 * lane));
        }
        i += 16;
    }
    for (; i <= last; ++i)
        if (p[i] == needle[0] && p[i + m - 1] == needle[m - 1] &&
            std::memcmp(p + i + 1, needle + 1, middleBytes) == 0)
            return i;
    return n;
}
#endif

} // namespace

std::size_t zvUScanUnit(const IUChar* p, std::size_t n, IUChar c)
{
    // Short ranges (most strips and sets) are not worth a vector set-up.
    if (n < 16) {
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] == c)
                return i;
        return n;
    }
#if ZVU_AVX2
    if (hasAvx2())
        return scanUnitAvx2(p, n, c);
#endif
    std::size_t i = 0;
#if ZVU_SIMD
    const __m128i needle = _mm_set1_epi16(static_cast<short>(c));
    for (; i + 16 <= n; i += 16) {
        __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
        unsigned m0 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(x0, needle)));
        unsigned m1 = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(x1, needle)));
        if ((m0 | m1) != 0)
            return i + (m0 != 0 ? firstLane(m0) : 8 + firstLane(m1));
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == c)
            return i;
    }
    return n;
}

std::size_t zvUScanText(const IUChar* p, std::size_t n, const IUChar* needle, std::size_t m)
{
    if (m == 0)
        return 0;
    if (m > n)
        return n;
    if (m == 1)
        return zvUScanUnit(p, n, needle[0]);
    const std::size_t last = n - m; // last possible start
    const std::size_t middleBytes = (m - 2) * sizeof(IUChar);
    std::size_t i = 0;
#if ZVU_AVX2
    if (hasAvx2())
        return scanTextAvx2(p, n, needle, m);
#endif
#if ZVU_SIMD
    const __m128i first = _mm_set1_epi16(static_cast<short>(needle[0]));
    const __m128i lastU = _mm_set1_epi16(static_cast<short>(needle[m - 1]));
    for (; i + 8 <= last + 1; i += 8) {
        __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + m - 1));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi16(f, first), _mm_cmpeq_epi16(l, lastU))));
        while (mask != 0) {
            unsigned lane = firstLane(mask);
            if (std::memcmp(p + i + lane + 1, needle + 1, middleBytes) == 0)
                return i + lane;
            mask &= ~(3u << (2 * lane));
        }
    }
#endif
    for (; i <= last; ++i) {
        if (p[i] == needle[0] && p[i + m - 1] == needle[m - 1] &&
            std::memcmp(p + i + 1, needle + 1, middleBytes) == 0)
            return i;
    }
    return n;
}

int zvUStrcmp(const IUChar* a, const IUChar* b)
{
    return compareUnits(a, b, SIZE_MAX);
}

int zvUStrncmp(const IUChar* a, const IUChar* b, unsigned int n)
{
    return compareUnits(a, b, n);
}

int zvUStricmp(const IUChar* a, const IUChar* b)
{
    return compareFolded(a, b, SIZE_MAX);
}

int zvUStrnicmp(const IUChar* a, const IUChar* b, unsigned int n)
{
    return compareFolded(a, b, n);
}

#if ZVU_AVX2
namespace {

// Aligned 32-byte blocks, which never cross a page; lanes before s are
// masked off.
ZVU_TARGET_AVX2 ZVU_NO_SANITIZE_OVERREAD
std::size_t strnlenAvx2(const IUChar* s, std::size_t limit)
{
    const __m256i zero = _mm256_setzero_si256();
    std::uintptr_t misalign = reinterpret_cast<std::uintptr_t>(s) & 31;
    const IUChar* block = s - misalign / 2;
    unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(block)), zero)));
    mask &= 0xFFFFFFFFu << misalign;
    std::size_t scanned = 16 - misalign / 2; // units of s covered so far
    if (mask == 0) {
        block += 16;
        for (;;) {
            if (scanned >= limit)
                return limit;
            // Two blocks per step from a 64-byte boundary (the pair is then
            // in one page), while the limit is beyond them.
            if ((reinterpret_cast<std::uintptr_t>(block) & 63) == 0) {
                while (scanned + 32 <= limit) {
                    __m256i z0 = _mm256_cmpeq_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(block)), zero);
                    __m256i z1 =
                        _mm256_cmpeq_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(block + 16)), zero);
                    if (!_mm256_testz_si256(_mm256_or_si256(z0, z1), _mm256_or_si256(z0, z1)))
                        break;
                    block += 32;
                    scanned += 32;
                }
                if (scanned >= limit)
                    return limit;
            }
            mask = static_cast<unsigned>(_mm256_movemask_epi8(
                _mm256_cmpeq_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(block)), zero)));
            if (mask != 0)
                break;
            block += 16;
            scanned += 16;
        }
    }
    std::size_t found = static_cast<std::size_t>(block + firstLane(mask) - s);
    return found < limit ? found : limit;
}

} // namespace
#endif

ZVU_NO_SANITIZE_OVERREAD
std::size_t zvUStrnlen(const IUChar* s, std::size_t limit)
{
    const IUChar* p = s;
#if ZVU_AVX2
    if (limit >= 32 && (reinterpret_cast<std::uintptr_t>(p) & 1) == 0 && hasAvx2())
        return strnlenAvx2(s, limit);
#endif
#if ZVU_SIMD
    if (limit >= 8 && (reinterpret_cast<std::uintptr_t>(p) & 1) == 0) {
        // Aligned blocks never cross a page; lanes before s are masked off.
        const __m128i zero = _mm_setzero_si128();
        std::uintptr_t misalign = reinterpret_cast<std::uintptr_t>(p) & 15;
        const IUChar* block = p - misalign / 2;
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(
            _mm_load_si128(reinterpret_cast<const __m128i*>(block)), zero)));
        mask &= 0xFFFFu << misalign;
        // Blocks wholly before s + limit; the one holding the limit ends the scan.
        std::size_t scanned = 8 - misalign / 2;
        while (mask == 0) {
            if (scanned >= limit)
                return limit;
            block += 8;
            scanned += 8;
            mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(
                _mm_load_si128(reinterpret_cast<const __m128i*>(block)), zero)));
        }
        std::size_t found = static_cast<std::size_t>(block + firstLane(mask) - s);
        return found < limit ? found : limit;
    }
#endif
    std::size_t n = 0;
    while (n < limit && p[n])
        ++n;
    return n;
}

unsigned int zvUStrlen(const IUChar* s)
{
    return static_cast<unsigned int>(zvUStrnlen(s, SIZE_MAX));
}

IUChar* zvUStrcpy(IUChar* dest, const IUChar* src)
{
    std::memmove(dest, src, (std::size_t(zvUStrlen(src)) + 1) * sizeof(IUChar));
    return dest;
}

IUChar* zvUStrncpy(IUChar* dest, const IUChar* src, unsigned int n)
{
    std::size_t len = zvUStrnlen(src, n);
    std::memmove(dest, src, len * sizeof(IUChar));
    for (std::size_t i = len; i < n; ++i)
        dest[i] = 0;
    return dest;
}

long zvUStrtol(const IUChar* s, const IUChar** end, int base)
{
    const std::uint64_t maxPos = std::uint64_t(LONG_MAX);
    IntRead r;
    const IUChar* after = readInteger(s, base, maxPos + 1, r);
    if (end)
        *end = after;
    if (r.overflow || (!r.negative && r.magnitude > maxPos))
        return r.negative ? LONG_MIN : LONG_MAX;
    return r.negative ? long(0ul - (unsigned long)r.magnitude) : long(r.magnitude);
}

long zvUToL(const IUChar* s)
{
    return zvUStrtol(s, nullptr, 10);
}

int zvUToI32(const IUChar* s, int* status)
{
    return toInteger<std::int32_t>(s, status);
}

std::int64_t zvUToI64(const IUChar* s, int* status)
{
    return toInteger<std::int64_t>(s, status);
}

namespace {

// The longest run from p of units that can belong to a C number (ASCII
// letters, digits, sign, point, parentheses of "nan(...)"), as bytes.
bool isNumberUnit(IUChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           c == u'.' || c == u'+' || c == u'-' || c == u'(' || c == u')' || c == u'_';
}

// Whether a decimal text whose from_chars failed with out-of-range is too big
// (true) or too small: compares its decimal exponent with 0.
bool overflows(const char* t, std::size_t n)
{
    std::size_t i = 0;
    long intDigits = 0, leadingFraction = 0;
    bool significant = false;
    for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i) {
        if (t[i] != '0')
            significant = true;
        if (significant)
            ++intDigits;
    }
    if (i < n && t[i] == '.') {
        for (++i; i < n && t[i] >= '0' && t[i] <= '9'; ++i) {
            if (!significant && t[i] == '0')
                ++leadingFraction;
            else
                significant = true;
        }
    }
    long exponent = 0;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        bool neg = false;
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            neg = t[i++] == '-';
        for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i)
            exponent = exponent < 100000000 ? exponent * 10 + (t[i] - '0') : exponent;
        if (neg)
            exponent = -exponent;
    }
    long magnitude = intDigits > 0 ? intDigits + exponent : exponent - leadingFraction;
    return magnitude > 0;
}

bool overflowsHex(const char* t, std::size_t n)
{
    // Hexadecimal: a binary exponent after 'p' decides.
    long intDigits = 0, leadingFraction = 0, exponent = 0;
    bool significant = false;
    std::size_t i = 0;
    for (; i < n && std::isxdigit(static_cast<unsigned char>(t[i])); ++i) {
        if (t[i] != '0')
            significant = true;
        if (significant)
            ++intDigits;
    }
    if (i < n && t[i] == '.') {
        for (++i; i < n && std::isxdigit(static_cast<unsigned char>(t[i])); ++i) {
            if (!significant && t[i] == '0')
                ++leadingFraction;
            else
                significant = true;
        }
    }
    if (i < n && (t[i] == 'p' || t[i] == 'P')) {
        bool neg = false;
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            neg = t[i++] == '-';
        for (; i < n && t[i] >= '0' && t[i] <= '9'; ++i)
            exponent = exponent < 100000000 ? exponent * 10 + (t[i] - '0') : exponent;
        if (neg)
            exponent = -exponent;
    }
    long magnitude = intDigits > 0 ? 4 * intDigits + exponent : exponent - 4 * leadingFraction;
    return magnitude > 0;
}

} // namespace

double zvUStrtod(const IUChar* s, const IUChar** end, const ZvLocale* /*locale*/)
{
    const IUChar* p = s;
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    bool hex = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X');
    const IUChar* body = hex ? p + 2 : p;

    std::size_t n = 0;
    while (isNumberUnit(body[n]))
        ++n;
    char local[128];
    char* text = local;
    if (n > sizeof local) {
        text = new (std::nothrow) char[n];
        if (!text) {
            if (end)
                *end = s;
            return 0.0;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>(body[i]);

    double value = 0.0;
    std::from_chars_result r = std::from_chars(text, text + n, value,
                                               hex ? std::chars_format::hex : std::chars_format::general);
    const IUChar* after;
    if (r.ec == std::errc::invalid_argument) {
        if (hex) {
            // "0x" without hexadecimal digits reads as the number 0.
            value = 0.0;
            after = p + 1;
        } else {
            after = s;
        }
    } else {
        if (r.ec == std::errc::result_out_of_range) {
            std::size_t used = static_cast<std::size_t>(r.ptr - text);
            bool big = hex ? overflowsHex(text, used) : overflows(text, used);
            value = big ? HUGE_VAL : 0.0;
        }
        after = body + (r.ptr - text);
    }
    if (text != local)
        delete[] text;
    if (end)
        *end = after;
    if (after == s)
        return 0.0;
    return negative ? -value : value;
}

int zvUIsAnyDigit(IUChar c)
{
    if (c < 0x80)
        return c >= u'0' && c <= u'9';
    return zvuchar::isdigit(c) ? 1 : 0;
}

int zvUIsDigit(IUChar c)
{
    return c >= u'0' && c <= u'9';
}

int zvUIsAlnum(IUChar c)
{
    if (c < 0x80)
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    return zvuchar::isalnum(c) ? 1 : 0;
}

int zvUIsSpace(IUChar c)
{
    return isBlank(c) ? 1 : 0;
}

const IUChar* zvUStrchr(const IUChar* s, IUChar c)
{
    for (;;) {
        IUChar u = *s;
        if (u == c)
            return s;
        if (u == 0)
            return nullptr;
        ++s;
    }
}

IUChar* zvUStrchr(IUChar* s, IUChar c)
{
    return const_cast<IUChar*>(zvUStrchr(static_cast<const IUChar*>(s), c));
}
