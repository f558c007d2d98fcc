// ivector_test.cpp - the library heap and the in-place sort.
#include <zededoze/ivector.h>

#include "ivectorsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

#include "assert_recorder.h"

namespace {

typedef std::vector<unsigned char> Bytes;

// Elements of `width` bytes: a big-endian key in the first keyBytes bytes,
// the rest a tag naming the element's first position, so a lost or torn
// element shows in the multiset check.
struct Layout {
    std::size_t width;
    // Width 1 leaves room for a one-byte key and no tag; width 3 has two key bytes and one tag
    // byte.
    std::size_t keyBytes() const { return width < 2 ? width : 2; }
};

struct Probe {
    Layout layout;
    const void* expectedContext = nullptr;
    std::size_t calls = 0;
    std::size_t wrongContext = 0;
};

// Puts the first byte highest, so the bytes 1 and 2 give 258.
unsigned keyAt(const unsigned char* p, std::size_t keyBytes)
{
    unsigned k = 0;
    for (std::size_t i = 0; i < keyBytes; ++i)
        k = (k << 8) | p[i];
    return k;
}

int compareKeys(const void* a, const void* b, void* context)
{
    Probe* probe = static_cast<Probe*>(context);
    ++probe->calls;
    if (context != probe->expectedContext)
        ++probe->wrongContext;
    unsigned x = keyAt(static_cast<const unsigned char*>(a), probe->layout.keyBytes());
    unsigned y = keyAt(static_cast<const unsigned char*>(b), probe->layout.keyBytes());
    return x < y ? -1 : (y < x ? 1 : 0);
}

enum class Shape { Random, Sorted, Reversed, AllEqual, OrganPipe, ManyDuplicates };

const char* shapeName(Shape s)
{
    switch (s) {
    case Shape::Random: return "random";
    case Shape::Sorted: return "sorted";
    case Shape::Reversed: return "reversed";
    case Shape::AllEqual: return "all-equal";
    case Shape::OrganPipe: return "organ-pipe";
    case Shape::ManyDuplicates: return "many-duplicates";
    }
    return "?";
}

Bytes makeArray(Shape shape, std::size_t count, Layout layout, std::mt19937& rng)
{
    const unsigned keyLimit = layout.keyBytes() == 1 ? 256u : 65536u;
    Bytes out(count * layout.width);
    for (std::size_t i = 0; i < count; ++i) {
        unsigned key = 0;
        switch (shape) {
        case Shape::Random: key = rng() % keyLimit; break;
        // Spreads the positions over the key range and stays below keyLimit, because i is less
        // than count + 1. Three elements with one-byte keys get 0, 64 and 128.
        case Shape::Sorted: key = static_cast<unsigned>(i * keyLimit / (count + 1)); break;
        case Shape::Reversed: key = static_cast<unsigned>((count - i) * keyLimit / (count + 1)); break;
        case Shape::AllEqual: key = 7; break;
        case Shape::OrganPipe:
            // Rises to the middle and falls again: for a count of 5 the steps are 0, 1, 2, 1, 0,
            // which are then scaled like the sorted shape.
            key = static_cast<unsigned>((i < count / 2 ? i : count - 1 - i) * keyLimit / (count + 1));
            break;
        case Shape::ManyDuplicates: key = rng() % 5; break;
        }
        unsigned char* e = &out[i * layout.width];
        // Fills the key from its last byte to its first, the reverse of what keyAt reads. Testing
        // b before the decrement lets the unsigned index end at 0.
        for (std::size_t b = layout.keyBytes(); b-- > 0; key >>= 8)
            e[b] = static_cast<unsigned char>(key);
        // The tag is the position, low byte first, and starts over after four bytes. Position 258
        // in an element of width 4 gives the tag bytes 2 and 1. A one-byte tag repeats after 256
        // positions.
        for (std::size_t b = layout.keyBytes(); b < layout.width; ++b)
            e[b] = static_cast<unsigned char>(i >> (8 * ((b - layout.keyBytes()) % 4)));
    }
    return out;
}

std::vector<Bytes> split(const Bytes& array, std::size_t width)
{
    std::vector<Bytes> out;
    for (std::size_t i = 0; i + width <= array.size(); i += width)
        out.emplace_back(array.begin() + i, array.begin() + i + width);
    return out;
}

TEST(IVectorQsort, SortsEveryShapeWidthAndCountLikeAStableSortUpToEqualKeys)
{
    const std::size_t widths[] = {1, 3, 4, 8, 16, 20};
    const std::size_t counts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 16, 33, 100, 1000, 10000};
    const Shape shapes[] = {Shape::Random, Shape::Sorted, Shape::Reversed,
                            Shape::AllEqual, Shape::OrganPipe, Shape::ManyDuplicates};
    std::mt19937 rng(12345);
    for (std::size_t width : widths)
        for (std::size_t count : counts)
            for (Shape shape : shapes) {
                SCOPED_TRACE(std::string(shapeName(shape)) + " width " + std::to_string(width) + " count " +
                             std::to_string(count));
                Layout layout{width};
                Bytes array = makeArray(shape, count, layout, rng);

                std::vector<Bytes> expected = split(array, width);
                std::stable_sort(expected.begin(), expected.end(), [&](const Bytes& a, const Bytes& b) {
                    return keyAt(a.data(), layout.keyBytes()) < keyAt(b.data(), layout.keyBytes());
                });

                Probe probe;
                probe.layout = layout;
                // The probe holds its own address, so compareKeys can tell whether the sort handed
                // the context through unchanged.
                probe.expectedContext = &probe;
                ivector_qsort(array.data(), static_cast<unsigned>(count), static_cast<unsigned>(width),
                              compareKeys, &probe);
                EXPECT_EQ(probe.wrongContext, 0u);
                // Fewer than two elements are in order already, so a comparison would be wasted.
                if (count < 2) {
                    EXPECT_EQ(probe.calls, 0u);
                }

                std::vector<Bytes> got = split(array, width);
                // By order: the keys come out as the stable sort has them.
                for (std::size_t i = 0; i < count; ++i)
                    if (keyAt(got[i].data(), layout.keyBytes()) != keyAt(expected[i].data(), layout.keyBytes())) {
                        ADD_FAILURE() << "key differs at " << i;
                        break;
                    }
                // As a multiset: the very same elements, none torn or lost.
                std::sort(got.begin(), got.end());
                std::sort(expected.begin(), expected.end());
                // The order among equal keys is free, so both sides are sorted by their full bytes
                // first and then have to match exactly.
                EXPECT_TRUE(got == expected);
            }
}

// Two-byte elements: the key, then which one it is.
int compareFirstByte(const void* a, const void* b, void*)
{
    return *static_cast<const unsigned char*>(a) - *static_cast<const unsigned char*>(b);
}

TEST(IVectorQsort, IsNotStableTheSentinelSwapsTheSmallestToTheFront)
{
    unsigned char array[] = {1, 'a', 1, 'b', 0, 'c'};
    ivector_qsort(array, 3, 2, compareFirstByte, nullptr);
    // Three elements are too few to partition. The smallest, 0c, changes places with 1a at the
    // front, which gives 0c 1b 1a. The insertion pass finds 1a not before 1b and leaves it, so the
    // two equal keys end up reversed.
    const unsigned char expected[] = {0, 'c', 1, 'b', 1, 'a'};
    EXPECT_EQ(0, std::memcmp(array, expected, sizeof array));
}

// Records every comparison by the values compared and whether each side
// pointed into the array.
struct Trace {
    const unsigned char* begin;
    const unsigned char* end;
    std::vector<std::string> calls;
    void* seenContext = nullptr;
    bool contextAlwaysSame = true;
};

// The prefix P marks a pointer outside the array, which is the pivot copy. The bytes are read at
// the time of the call, before later moves change them.
std::string describe(const Trace& t, const void* p)
{
    const unsigned char* c = static_cast<const unsigned char*>(p);
    bool inArray = c >= t.begin && c < t.end;
    return (inArray ? "" : "P") + std::to_string(*c);
}

int tracingCompare(const void* a, const void* b, void* context)
{
    // The context is the address of a pointer to the trace, hence the extra level. The test can
    // then check that this very address arrives.
    Trace* t = *static_cast<Trace**>(context);
    if (t->calls.empty())
        t->seenContext = context;
    else if (context != t->seenContext)
        t->contextAlwaysSame = false;
    t->calls.push_back(describe(*t, a) + "<" + describe(*t, b));
    int x = *static_cast<const unsigned char*>(a);
    int y = *static_cast<const unsigned char*>(b);
    return x - y;
}

// Hand trace of five elements: median of three (two exchanges), the scans
// against the copy "P3", the split into two small parts, the sentinel and one
// rotation in the insertion pass.
TEST(IVectorQsort, FiveElementsMakeExactlyTheComparisonsOfTheAlgorithm)
{
    // The exchanges for the median give 2 1 3 5 4 with 3 as the pivot. Both scans meet on the 3,
    // and the two parts left over are small enough to end the partitioning. The sentinel step
    // makes this 1 2 3 5 4, and the insertion pass moves 4 in front of 5.
    unsigned char array[] = {3, 1, 4, 5, 2};
    Trace trace{array, array + 5, {}};
    Trace* handle = &trace;
    ivector_qsort(array, 5, 1, tracingCompare, &handle);

    const std::vector<std::string> expected = {
        "4<3", "2<4", "2<3",             // median of three: 4 and 2 exchange, then 2 and 3
        "1<P3", "3<P3", "P3<5", "P3<3",  // left stops at 3, right stops on the same element
        "1<2", "3<1", "5<1", "4<1",      // sentinel among the first five
        "3<2", "5<3", "4<5", "4<3",      // insertion pass: only 4 moves, one place back
    };
    EXPECT_EQ(trace.calls, expected);
    const unsigned char sorted[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(0, std::memcmp(array, sorted, 5));
    EXPECT_EQ(trace.seenContext, &handle);
    EXPECT_TRUE(trace.contextAlwaysSame);
}

// The steps of the sort written out as plainly as possible: byte-by-byte
// exchanges, the rotation one byte offset at a time, no bounds tests (the
// comparisons used with it are consistent). The library's sort must make
// exactly the calls this one makes and leave the same bytes.
namespace reference {

typedef unsigned char Byte;

// Equal elements are not before one another, which stops both partition scans at elements equal to
// the pivot.
bool before(IVectorCompare compare, const Byte* x, const Byte* y, void* context)
{
    return compare(x, y, context) < 0;
}

void swapBytes(Byte* a, Byte* b, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        Byte t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

// Partitions until the parts are small, leaves those unsorted, and finishes with a single
// insertion pass over the whole array. That pass is cheap because an element is by then within a
// few places of its final one.
void sort(Byte* base, std::size_t count, std::size_t width, IVectorCompare compare, void* context)
{
    if (count < 2)
        return;
    std::vector<Byte> pivot(width);
    // Measured in bytes between the first and last element of a part, so a part within the
    // threshold has up to five elements.
    const std::size_t threshold = 4 * width;
    if (count > 4) {
        // The null pair marks the bottom. Popping it empties the stack and ends the loop before
        // the null pointers are used.
        std::vector<std::pair<Byte*, Byte*>> stack{{nullptr, nullptr}};
        Byte* lo = base;
        Byte* hi = base + (count - 1) * width;
        while (!stack.empty()) {
            // Divides by the width before halving, so mid falls on an element boundary: six
            // elements give 5 / 2 = 2, the third.
            Byte* mid = lo + width * ((static_cast<std::size_t>(hi - lo) / width) / 2);
            if (before(compare, mid, lo, context))
                swapBytes(mid, lo, width);
            // An element brought from hi to mid may also belong before lo, so that pair is
            // compared a second time. Afterwards lo is not after mid and hi is not before it.
            if (before(compare, hi, mid, context)) {
                swapBytes(mid, hi, width);
                if (before(compare, mid, lo, context))
                    swapBytes(mid, lo, width);
            }
            // The exchanges below can move the median's element, so the scans compare with a copy
            // that stays put.
            std::memcpy(pivot.data(), mid, width);
            Byte* left = lo + width;
            Byte* right = hi - width;
            for (;;) {
                // Needs no bounds test as long as the comparison is consistent. The median step
                // left an element at hi that is not before the pivot and one at lo that is not
                // after it, so the scans stop there at the latest.
                while (before(compare, left, pivot.data(), context))
                    left += width;
                while (before(compare, pivot.data(), right, context))
                    right -= width;
                if (left < right) {
                    swapBytes(left, right, width);
                    left += width;
                    right -= width;
                } else if (left == right) {
                    // Both scans stopped on this element, so it equals the pivot and is in its
                    // final place. Stepping over it leaves it out of both parts.
                    left += width;
                    right -= width;
                    break;
                }
                if (left > right)
                    break;
            }
            if (static_cast<std::size_t>(right - lo) <= threshold) {
                if (static_cast<std::size_t>(hi - left) <= threshold) {
                    lo = stack.back().first;
                    hi = stack.back().second;
                    stack.pop_back();
                } else {
                    lo = left;
                }
            } else if (static_cast<std::size_t>(hi - left) <= threshold) {
                hi = right;
            } else if ((right - lo) > (hi - left)) {
                // The larger part waits on the stack while the sort goes on with the smaller,
                // which is at most half of the range. The stack therefore grows with the logarithm
                // of the count: fewer than 12 waiting ranges for 3000 elements.
                stack.emplace_back(lo, right);
                lo = left;
            } else {
                stack.emplace_back(left, hi);
                hi = right;
            }
        }
    }
    // Five elements are enough to find the smallest of the whole array: the first part left by the
    // partitioning has no more than five, and nothing behind it belongs before it. With four or
    // fewer all are looked at.
    Byte* smallest = base;
    for (std::size_t i = 1; i < count && i < 5; ++i)
        if (before(compare, base + i * width, smallest, context))
            smallest = base + i * width;
    if (smallest != base)
        swapBytes(smallest, base, width);
    // Starts at the third element, because the first is the smallest and the second is thus in
    // order already.
    for (std::size_t i = 2; i < count; ++i) {
        Byte* run = base + i * width;
        Byte* walk = run - width;
        // The walk needs no test against base: nothing is before the smallest element at the
        // front, so it stops there at the latest.
        while (before(compare, run, walk, context))
            walk -= width;
        Byte* place = walk + width;
        if (place == run)
            continue;
        // Moves the elements from place up to run one position along and puts the old last one
        // first, one byte column at a time. A single saved byte is enough, whatever the width.
        for (std::size_t offset = width; offset-- > 0;) {
            Byte saved = run[offset];
            for (Byte* p = run; p != place; p -= width)
                p[offset] = (p - width)[offset];
            place[offset] = saved;
        }
    }
}

} // namespace reference

// Every call by where its arguments point (an element's offset in the array,
// or -1 for a copy elsewhere) and the whole bytes they point at.
struct CallLog {
    const unsigned char* begin;
    std::size_t bytes;
    std::size_t width;
    std::size_t keyBytes;
    std::vector<long> where;
    // Keeps copies of the bytes, because the elements behind the pointers are moved after the
    // call.
    Bytes seen;
};

void logSide(CallLog& log, const unsigned char* p)
{
    // Offsets are never negative, so -1 is free to mark the pivot copy.
    log.where.push_back(p >= log.begin && p < log.begin + log.bytes ? p - log.begin : -1);
    log.seen.insert(log.seen.end(), p, p + log.width);
}

int loggedCompare(const void* a, const void* b, void* context)
{
    CallLog* log = static_cast<CallLog*>(context);
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    logSide(*log, x);
    logSide(*log, y);
    unsigned kx = keyAt(x, log->keyBytes);
    unsigned ky = keyAt(y, log->keyBytes);
    return kx < ky ? -1 : (ky < kx ? 1 : 0);
}

TEST(IVectorQsort, MakesTheSameCallsAndMovesAsAPlainRenderingOfItsSteps)
{
    const std::size_t widths[] = {1, 2, 3, 4, 8, 16, 20};
    // 4 and 5 lie on either side of the count at which partitioning begins; 6 and 12 leave parts
    // near the threshold.
    const std::size_t counts[] = {2, 4, 5, 6, 12, 37, 500, 3000};
    const Shape shapes[] = {Shape::Random, Shape::Sorted, Shape::Reversed, Shape::AllEqual, Shape::ManyDuplicates};
    std::mt19937 rng(2024);
    for (std::size_t width : widths)
        for (std::size_t count : counts)
            for (Shape shape : shapes) {
                SCOPED_TRACE(std::string(shapeName(shape)) + " width " + std::to_string(width) + " count " +
                             std::to_string(count));
                Layout layout{width};
                Bytes expected = makeArray(shape, count, layout, rng);
                // An odd start, so that whole-word moves meet unaligned elements.
                Bytes storage(expected.size() + 1);
                unsigned char* got = storage.data() + 1;
                std::memcpy(got, expected.data(), expected.size());

                // The two logs have different start addresses, but they store offsets from them
                // and so can be compared directly.
                CallLog want{expected.data(), expected.size(), width, layout.keyBytes(), {}, {}};
                reference::sort(expected.data(), count, width, loggedCompare, &want);
                CallLog have{got, expected.size(), width, layout.keyBytes(), {}, {}};
                ivector_qsort(got, static_cast<unsigned>(count), static_cast<unsigned>(width), loggedCompare, &have);

                // The sizes are compared on their own so that a failure prints two numbers; the
                // vectors below would only report false.
                EXPECT_EQ(have.where.size(), want.where.size());
                EXPECT_TRUE(have.where == want.where);
                EXPECT_TRUE(have.seen == want.seen);
                EXPECT_EQ(0, std::memcmp(got, expected.data(), expected.size()));
            }
}

struct PointerLog {
    const unsigned char* begin;
    const unsigned char* end;
    std::size_t width;
    std::size_t outsideFirst = 0;
    std::size_t outsideSecond = 0;
    std::size_t bothOutside = 0;
    std::size_t offBoundary = 0;
};

int loggingCompare(const void* a, const void* b, void* context)
{
    PointerLog* log = static_cast<PointerLog*>(context);
    const unsigned char* x = static_cast<const unsigned char*>(a);
    const unsigned char* y = static_cast<const unsigned char*>(b);
    bool xIn = x >= log->begin && x < log->end;
    bool yIn = y >= log->begin && y < log->end;
    log->outsideFirst += !xIn;
    log->outsideSecond += !yIn;
    log->bothOutside += !xIn && !yIn;
    if ((xIn && (x - log->begin) % log->width) || (yIn && (y - log->begin) % log->width))
        ++log->offBoundary;
    // Copied out because an element is an array of bytes and need not be aligned for a 32-bit
    // read. Elements must have at least four bytes.
    std::uint32_t kx;
    std::uint32_t ky;
    std::memcpy(&kx, x, 4);
    std::memcpy(&ky, y, 4);
    return kx < ky ? -1 : (ky < kx ? 1 : 0);
}

TEST(IVectorQsort, PartitioningComparesAgainstACopyOutsideTheArray)
{
    struct Case {
        std::size_t count;
        bool partitions;
    } cases[] = {{2, false}, {4, false}, {5, true}, {1000, true}};
    const std::size_t width = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        std::mt19937 rng(static_cast<unsigned>(c.count));
        Bytes array(c.count * width);
        for (auto& b : array)
            b = static_cast<unsigned char>(rng());
        PointerLog log{array.data(), array.data() + array.size(), width};
        ivector_qsort(array.data(), static_cast<unsigned>(c.count), width, loggingCompare, &log);
        EXPECT_EQ(log.offBoundary, 0u);
        // The sort has one copy at a time and compares it with elements of the array, so two
        // outside pointers in one call would be wrong.
        EXPECT_EQ(log.bothOutside, 0u);
        if (c.partitions) {
            // The copy is the second argument of the left scan and the first of the right one.
            EXPECT_GT(log.outsideFirst, 0u);
            EXPECT_GT(log.outsideSecond, 0u);
        } else {
            // Up to four elements go straight to the sentinel and insertion steps, which compare
            // elements in place.
            EXPECT_EQ(log.outsideFirst + log.outsideSecond, 0u);
        }
    }
}

int mustNotBeCalled(const void*, const void*, void* context)
{
    ++*static_cast<int*>(context);
    return 0;
}

TEST(IVectorQsort, TrivialCallsTouchNothing)
{
    struct Case {
        unsigned count;
        unsigned width;
    } cases[] = {{0, 4}, {1, 4}, {0, 0}, {5, 0}, {1000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + "x" + std::to_string(c.width));
        unsigned char array[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
        unsigned char before[16];
        std::memcpy(before, array, sizeof array);
        int calls = 0;
        ivector_qsort(array, c.count, c.width, mustNotBeCalled, &calls);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(0, std::memcmp(array, before, sizeof array));
    }
}

TEST(IVectorQsort, NullArrayOrComparisonIsReportedAndIgnored)
{
    AssertRecorder asserts;
    int calls = 0;
    ivector_qsort(nullptr, 10, 4, mustNotBeCalled, &calls);
    unsigned char array[8] = {2, 1};
    ivector_qsort(array, 2, 4, nullptr, nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(asserts.units(), Units({"ivector", "ivector"}));
    EXPECT_EQ(array[0], 2);
}

TEST(IVectorQsort, TheContextReachesEveryComparisonEvenWhenNull)
{
    struct Seen {
        std::size_t calls = 0;
        std::size_t nonNull = 0;
    };
    // The context is null in this test, so the comparison has no other way to its counters. A
    // static can be used without a capture, and a lambda without captures converts to the plain
    // function pointer the sort takes.
    static Seen seen;
    seen = Seen();
    auto compare = [](const void* a, const void* b, void* context) {
        ++seen.calls;
        seen.nonNull += context != nullptr;
        return *static_cast<const int*>(a) - *static_cast<const int*>(b);
    };
    std::vector<int> values(500);
    // 7919 has no factor in common with 500, so the values are 0 to 499 in mixed order, with each
    // occurring once.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int>((i * 7919) % 500);
    ivector_qsort(values.data(), 500, sizeof(int), compare, nullptr);
    EXPECT_GT(seen.calls, 500u);
    EXPECT_EQ(seen.nonNull, 0u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

// The path without a pivot buffer follows the median through the exchanges
// instead of copying it: the same values are compared in the same order and
// the same array comes out.
TEST(IVectorQsort, WithoutAPivotBufferTheSortMakesTheSameDecisions)
{
    // Logs the keys and not the addresses, because without the buffer the pivot lies inside the
    // array and the pointers differ while the values agree.
    struct ValueLog {
        std::size_t width;
        std::vector<std::pair<unsigned, unsigned>> pairs;
    };
    auto compare = [](const void* a, const void* b, void* context) {
        ValueLog* log = static_cast<ValueLog*>(context);
        unsigned x = keyAt(static_cast<const unsigned char*>(a), log->width < 2 ? log->width : 2);
        unsigned y = keyAt(static_cast<const unsigned char*>(b), log->width < 2 ? log->width : 2);
        log->pairs.emplace_back(x, y);
        return x < y ? -1 : (y < x ? 1 : 0);
    };
    std::mt19937 rng(99);
    for (std::size_t width : {1, 4, 16, 20})
        for (Shape shape : {Shape::Random, Shape::AllEqual, Shape::ManyDuplicates, Shape::OrganPipe}) {
            SCOPED_TRACE(std::string(shapeName(shape)) + " width " + std::to_string(width));
            Layout layout{width};
            Bytes withCopy = makeArray(shape, 3000, layout, rng);
            Bytes inPlace = withCopy;
            ValueLog a{width, {}};
            ValueLog b{width, {}};
            Bytes pivot(width);
            ivectorSortWith(withCopy.data(), 3000, width, compare, &a, pivot.data());
            ivectorSortWith(inPlace.data(), 3000, width, compare, &b, nullptr);
            EXPECT_TRUE(a.pairs == b.pairs);
            EXPECT_TRUE(withCopy == inPlace);
        }
}

// An inconsistent comparison may leave any order, but the sort stays inside
// the array, keeps its elements and ends.
TEST(IVectorQsort, AnInconsistentComparisonNeverLeavesTheArray)
{
    // Static for use in a lambda without captures. The seed is fixed, so the tosses are the same
    // in each run of the program.
    static std::mt19937 coin(5);
    struct Case {
        const char* name;
        IVectorCompare compare;
    } cases[] = {
        {"always before", [](const void*, const void*, void*) { return -1; }},
        {"coin toss", [](const void*, const void*, void*) { return static_cast<int>(coin() % 3) - 1; }},
    };
    // Bytes of 0xEE stand on both sides of the array. With a comparison that says before every
    // time, scans without bounds tests would run into them and beyond.
    const std::size_t guard = 64;
    for (const Case& c : cases)
        for (std::size_t width : {1, 4, 7, 16}) {
            SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width));
            const std::size_t count = 777;
            Bytes storage(guard + count * width + guard, 0xEE);
            for (std::size_t i = 0; i < count * width; ++i)
                storage[guard + i] = static_cast<unsigned char>(i * 31);
            std::vector<Bytes> before = split(Bytes(storage.begin() + guard, storage.end() - guard), width);
            ivector_qsort(storage.data() + guard, count, static_cast<unsigned>(width), c.compare, nullptr);
            for (std::size_t i = 0; i < guard; ++i) {
                ASSERT_EQ(storage[i], 0xEE);
                // Counts back from the end, so one loop checks both guards.
                ASSERT_EQ(storage[storage.size() - 1 - i], 0xEE);
            }
            std::vector<Bytes> after = split(Bytes(storage.begin() + guard, storage.end() - guard), width);
            std::sort(before.begin(), before.end());
            std::sort(after.begin(), after.end());
            EXPECT_TRUE(before == after);
        }
}

// McIlroy's adversary decides the order lazily so that every split comes out
// as lopsided as possible. The sort keeps going on the smaller part, so its
// fixed range stack holds however bad the splits get.
TEST(IVectorQsort, AnAdversaryMakingEverySplitLopsidedStillSorts)
{
    const int n = 3000;
    struct Adversary {
        std::vector<int> value;
        int gas;
        int solid = 0;
        int candidate = -1;
        std::size_t calls = 0;
    } adv;
    // Every element starts undecided at n. That is above the 0 to n - 1 that solid hands out, so
    // an undecided element compares as greater than a decided one.
    adv.value.assign(n, n);
    adv.gas = n;
    auto compare = [](const void* a, const void* b, void* context) {
        Adversary* s = static_cast<Adversary*>(context);
        ++s->calls;
        int x = *static_cast<const int*>(a);
        int y = *static_cast<const int*>(b);
        // When both sides are undecided, one has to be fixed at the next low value: the candidate
        // if it is on the left, otherwise the right side. For fresh ids 7 and 0, id 0 gets 0, id 7
        // becomes the candidate and the result is 3000 - 0.
        if (s->value[x] == s->gas && s->value[y] == s->gas)
            s->value[x == s->candidate ? x : y] = s->solid++;
        if (s->value[x] == s->gas)
            s->candidate = x;
        else if (s->value[y] == s->gas)
            s->candidate = y;
        return s->value[x] - s->value[y];
    };
    std::vector<int> ids(n);
    for (int i = 0; i < n; ++i)
        ids[i] = i;
    ivector_qsort(ids.data(), n, sizeof(int), compare, &adv);
    // 3000 * 3000 / 8 is 1125000 calls, far more than balanced splits would need.
    EXPECT_GT(adv.calls, static_cast<std::size_t>(n) * n / 8); // the adversary did bite
    for (int i = 1; i < n; ++i)
        ASSERT_LE(adv.value[ids[i - 1]], adv.value[ids[i]]) << i;
}

#if defined(_WIN32)
TEST(IVectorQsort, TheOnlyAllocationIsThePivotBuffer)
{
    GTEST_SKIP() << "Windows' C run-time has no mallinfo2 to show the heap in use";
}
#elif !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Heap in use, seen from inside the comparison: the pivot buffer of width
// bytes while sorting, nothing more, and it is gone afterwards.
TEST(IVectorQsort, TheOnlyAllocationIsThePivotBuffer)
{
    struct Heap {
        std::size_t start;
        std::size_t peak;
    };
    static Heap heap;
    auto compare = [](const void* a, const void* b, void*) {
        std::size_t now = mallinfo2().uordblks;
        heap.peak = std::max(heap.peak, now - heap.start);
        return std::memcmp(a, b, 4);
    };
    const std::size_t width = 4096;
    // Counts 2 and 4 are included because the buffer is expected even when the array is too short
    // to partition.
    for (std::size_t count : {2, 4, 5, 300}) {
        SCOPED_TRACE(count);
        Bytes array(count * width);
        std::mt19937 rng(static_cast<unsigned>(count));
        for (auto& b : array)
            b = static_cast<unsigned char>(rng());
        // Read after the array and the generator exist, so they do not count towards the peak.
        heap.start = mallinfo2().uordblks;
        heap.peak = 0;
        ivector_qsort(array.data(), static_cast<unsigned>(count), width, compare, nullptr);
        EXPECT_GE(heap.peak, width);
        // The 64 bytes leave room for the allocator's own header and rounding, but not for a
        // second buffer.
        EXPECT_LE(heap.peak, width + 64);
        EXPECT_EQ(mallinfo2().uordblks, heap.start);
    }
}
#endif

TEST(IVectorMemory, AllocatesUsableMemoryAndFreesNullQuietly)
{
    void* block = ivector_allocate_memory(256);
    ASSERT_NE(block, nullptr);
    // The block has to suit any ordinary type, as one from malloc does.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
    std::memset(block, 0x5A, 256);
    EXPECT_EQ(static_cast<unsigned char*>(block)[255], 0x5A);
    ivector_free_memory(block);
    ivector_free_memory(nullptr);
}

} // namespace
