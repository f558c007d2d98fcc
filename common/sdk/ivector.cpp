// ivector.cpp - the library heap for kit code and the in-place sort.
//
// The sort is a non-recursive quicksort: median of three, partitioning
// against a copy of the median, the larger part of each split kept on a
// fixed stack of 32 ranges, ranges of at most five elements left alone; one
// insertion pass, guarded by the smallest element moved to the front,
// finishes the array. Element moves are byte-exact; where the width is known
// they go in whole words instead of single bytes, which changes neither the
// comparisons made nor the result.
#include <zededoze/ivector.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ivectorsort.h"
#include "sdkassert.h"

namespace {

typedef unsigned char Byte;

// Elements of a width fixed at build time: each move is one load and one
// store of the whole element, held in registers.
template <std::size_t W>
struct FixedWidth {
    std::size_t width() const { return W; }

    void swap(Byte* a, Byte* b) const
    {
        Byte x[W];
        Byte y[W];
        std::memcpy(x, a, W);
        std::memcpy(y, b, W);
        std::memcpy(a, y, W);
        std::memcpy(b, x, W);
    }

    void copy(Byte* to, const Byte* from) const { std::memcpy(to, from, W); }

    // Moves the element at run to dest and the elements dest..run-1 up by one.
    void rotate(Byte* dest, Byte* run) const
    {
        Byte saved[W];
        std::memcpy(saved, run, W);
        for (Byte* p = run; p != dest; p -= W)
            std::memcpy(p, p - W, W);
        std::memcpy(dest, saved, W);
    }
};

// Elements of any width: moved in 8-byte columns, the rest byte by byte.
struct AnyWidth {
    std::size_t m_nWidth; // bytes per element, at least 1

    std::size_t width() const { return m_nWidth; }

    void swap(Byte* a, Byte* b) const
    {
        std::size_t i = 0;
        for (; i + 8 <= m_nWidth; i += 8) {
            std::uint64_t x;
            std::uint64_t y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            std::memcpy(a + i, &y, 8);
            std::memcpy(b + i, &x, 8);
        }
        for (; i < m_nWidth; ++i) {
            Byte t = a[i];
            a[i] = b[i];
            b[i] = t;
        }
    }

    void copy(Byte* to, const Byte* from) const { std::memcpy(to, from, m_nWidth); }

    // One column (a byte offset, or eight of them) at a time: the run
    // element's part is saved, the same part of every element in between
    // moves up by one element, and the saved part goes into dest.
    void rotate(Byte* dest, Byte* run) const
    {
        const std::size_t w = m_nWidth;
        std::size_t i = 0;
        for (; i + 8 <= w; i += 8) {
            std::uint64_t saved;
            std::memcpy(&saved, run + i, 8);
            for (Byte* p = run; p != dest; p -= w)
                std::memcpy(p + i, p - w + i, 8);
            std::memcpy(dest + i, &saved, 8);
        }
        for (; i < w; ++i) {
            Byte saved = run[i];
            for (Byte* p = run; p != dest; p -= w)
                p[i] = (p - w)[i];
            dest[i] = saved;
        }
    }
};

struct Range {
    Byte* lo; // first element
    Byte* hi; // last element
};

// The quicksort phase. With CopyPivot the median is copied into pivot and
// compared there; without it the median is compared in the array and
// followed through the exchanges. A consistent comparison sees the same
// values either way, so both make the same moves.
//
// The scans stop at the ends of their range even when the comparison says
// to go on: a consistent comparison never asks that (the median of three
// puts a stopper at each end), and an inconsistent one must not make the
// sort leave the array.
template <class Mover, bool CopyPivot>
void partitionPhase(Byte* base, std::size_t count, const Mover& mv, IVectorCompare compare,
                    void* context, Byte* pivot)
{
    const std::size_t width = mv.width();
    const std::size_t threshold = 4 * width;

    // Each split keeps the larger part here and goes on with the smaller, so
    // the depth stays below log2(count) + 1 < 32.
    Range stack[32];
    Range* top = stack;
    top->lo = nullptr; // the empty bottom entry: popping it ends the phase
    top->hi = nullptr;
    ++top;

    Byte* lo = base;
    Byte* hi = base + (count - 1) * width;
    while (top > stack) {
        Byte* mid = lo + width * (static_cast<std::size_t>(hi - lo) / width / 2);

        if (compare(mid, lo, context) < 0)
            mv.swap(mid, lo);
        if (compare(hi, mid, context) < 0) {
            mv.swap(mid, hi);
            if (compare(mid, lo, context) < 0)
                mv.swap(mid, lo);
        }

        const Byte* piv = mid;
        if constexpr (CopyPivot) {
            mv.copy(pivot, mid);
            piv = pivot;
        }

        Byte* left = lo + width;
        Byte* right = hi - width;
        do {
            while (compare(left, piv, context) < 0) {
                if (left == hi)
                    break;
                left += width;
            }
            while (compare(piv, right, context) < 0) {
                if (right == lo)
                    break;
                right -= width;
            }
            if (left < right) {
                mv.swap(left, right);
                if constexpr (!CopyPivot) {
                    if (piv == left)
                        piv = right;
                    else if (piv == right)
                        piv = left;
                }
                left += width;
                right -= width;
            } else if (left == right) {
                left += width;
                right -= width;
                break;
            }
        } while (left <= right);

        // Left part lo..right, right part left..hi. Distances to the
        // threshold are unsigned, the sizes of the parts signed.
        if (static_cast<std::size_t>(right - lo) <= threshold) {
            if (static_cast<std::size_t>(hi - left) <= threshold) {
                --top; // both parts wait for the insertion pass
                lo = top->lo;
                hi = top->hi;
            } else {
                lo = left;
            }
        } else if (static_cast<std::size_t>(hi - left) <= threshold) {
            hi = right;
        } else if ((right - lo) > (hi - left)) {
            top->lo = lo;
            top->hi = right;
            ++top;
            lo = left;
        } else {
            top->lo = left;
            top->hi = hi;
            ++top;
            hi = right;
        }
    }
}

template <class Mover>
void sortElements(Byte* base, std::size_t count, const Mover& mv, IVectorCompare compare, void* context,
                  Byte* pivot)
{
    const std::size_t width = mv.width();
    Byte* const last = base + (count - 1) * width;

    if (count > 4) {
        if (pivot)
            partitionPhase<Mover, true>(base, count, mv, compare, context, pivot);
        else
            partitionPhase<Mover, false>(base, count, mv, compare, context, nullptr);
    }

    // The smallest element lies among the first five now; of equal smallest
    // ones the earliest is taken. At the front it stops every backward walk.
    Byte* const sentinelEnd = base + (count - 1 < 4 ? count - 1 : 4) * width;
    Byte* smallest = base;
    for (Byte* p = base + width; p <= sentinelEnd; p += width)
        if (compare(p, smallest, context) < 0)
            smallest = p;
    if (smallest != base)
        mv.swap(smallest, base);

    // The walk needs no bound for a consistent comparison; the test at the
    // front only keeps an inconsistent one inside the array.
    for (Byte* run = base + 2 * width; run <= last; run += width) {
        Byte* dest = run;
        while (compare(run, dest - width, context) < 0) {
            dest -= width;
            if (dest == base)
                break;
        }
        if (dest != run)
            mv.rotate(dest, run);
    }
}

} // namespace

void ivectorSortWith(void* base, std::size_t count, std::size_t width, IVectorCompare compare,
                     void* context, void* pivot)
{
    Byte* b = static_cast<Byte*>(base);
    Byte* p = static_cast<Byte*>(pivot);
    switch (width) {
    case 1: sortElements(b, count, FixedWidth<1>(), compare, context, p); break;
    case 2: sortElements(b, count, FixedWidth<2>(), compare, context, p); break;
    case 4: sortElements(b, count, FixedWidth<4>(), compare, context, p); break;
    case 8: sortElements(b, count, FixedWidth<8>(), compare, context, p); break;
    case 16: sortElements(b, count, FixedWidth<16>(), compare, context, p); break;
    default: sortElements(b, count, AnyWidth{width}, compare, context, p); break;
    }
}

extern "C" {

void* ivector_allocate_memory(unsigned int size)
{
    return std::malloc(size);
}

void ivector_free_memory(void* memory)
{
    std::free(memory);
}

void ivector_qsort(void* base, unsigned int count, unsigned int width, IVectorCompare compare, void* context)
{
    if (count < 2 || width == 0)
        return;
    ZDZ_ASSERT(base != nullptr);
    ZDZ_ASSERT(compare != nullptr);
    if (base == nullptr || compare == nullptr)
        return;
    // The whole array must be addressable (only a 32-bit build can fail this).
    if (static_cast<std::size_t>(width) > SIZE_MAX / count)
        return;

    void* pivot = std::malloc(width);
    ivectorSortWith(base, count, width, compare, context, pivot);
    std::free(pivot);
}

}
