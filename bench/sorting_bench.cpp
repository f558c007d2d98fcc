// sorting_bench.cpp - ivector_qsort beside glibc's qsort_r and std::sort,
// all three calling one comparison through a pointer, on one million random
// elements of 4 and of 16 bytes; and, as the floor under ivector_qsort, the
// very comparisons it makes on that input called on their own.
#include <zededoze/ivector.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

namespace {

const std::size_t kCount = 1000000;

struct Wide {
    std::uint64_t key;     // sort key
    std::uint64_t payload; // carried along
};
// The size selects the input branch and the comparison, and it is the 16 in the benchmark names.
static_assert(sizeof(Wide) == 16, "16-byte elements");

int compareNarrow(const void* a, const void* b, void*)
{
    std::uint32_t x;
    std::uint32_t y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    // Subtracting would not do: 0 - 4000000000 wraps to 294967296 in 32 bits, so 0 would sort
    // after 4000000000.
    return x < y ? -1 : (y < x ? 1 : 0);
}

int compareWide(const void* a, const void* b, void*)
{
    std::uint64_t x;
    std::uint64_t y;
    // Reads only the first 8 bytes of a Wide, so key must stay its first member. The payload takes
    // no part in the order.
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    return x < y ? -1 : (y < x ? 1 : 0);
}

// One input per width, the same for every contender.
template <class T>
const std::vector<T>& input()
{
    // Built once per element type, on the first call. The fixed seed repeats the same data in each
    // run of the program.
    static const std::vector<T> data = [] {
        std::mt19937_64 rng(20261224);
        std::vector<T> v(kCount);
        for (auto& e : v) {
            // Needs if constexpr: the braces do not compile for an integer, nor the cast for Wide.
            // Braced arguments are evaluated left to right, so key gets the first number drawn.
            if constexpr (sizeof(T) == 4)
                e = static_cast<T>(rng());
            else
                e = T{rng(), rng()};
        }
        return v;
    }();
    return data;
}

// The comparison is read through a volatile pointer so that no contender
// gets it inlined.
IVectorCompare volatile g_narrow = compareNarrow;
IVectorCompare volatile g_wide = compareWide;

template <class T>
IVectorCompare comparison()
{
    // A width other than 4 gets the comparison that reads 8 bytes, so a new element type must have
    // its key there.
    return sizeof(T) == 4 ? g_narrow : g_wide;
}

template <class T, class Sort>
void run(benchmark::State& state, Sort sort)
{
    const std::vector<T>& source = input<T>();
    std::vector<T> work(source.size());
    IVectorCompare compare = comparison<T>();
    for (auto _ : state) {
        // Sorting is done in place, so each pass needs the unsorted data back; otherwise later
        // passes would time sorted input. The copy is kept off the clock.
        state.PauseTiming();
        std::copy(source.begin(), source.end(), work.begin());
        state.ResumeTiming();
        sort(work.data(), work.size(), compare);
        benchmark::ClobberMemory();
    }
    // Checks the result of the last pass, after timing has ended.
    if (!std::is_sorted(work.begin(), work.end(), [&](const T& a, const T& b) { return compare(&a, &b, nullptr) < 0; }))
        state.SkipWithError("not sorted");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(source.size()));
}

template <class T>
void BM_ivector_qsort(benchmark::State& state)
{
    run<T>(state, [](T* p, std::size_t n, IVectorCompare c) {
        // The count narrows to unsigned here; kCount, 1000000, fits.
        ivector_qsort(p, static_cast<unsigned>(n), sizeof(T), c, nullptr);
    });
}

template <class T>
void BM_qsort_r(benchmark::State& state)
{
    run<T>(state, [](T* p, std::size_t n, IVectorCompare c) { qsort_r(p, n, sizeof(T), c, nullptr); });
}

template <class T>
void BM_std_sort(benchmark::State& state)
{
    run<T>(state, [](T* p, std::size_t n, IVectorCompare c) {
        // std::sort wants a yes or no, so the three-way result is reduced to "less".
        std::sort(p, p + n, [c](const T& a, const T& b) { return c(&a, &b, nullptr) < 0; });
    });
}

// What the comparison of elements of T reads: the first 4 or 8 bytes.
template <class T>
using KeyOf = typename std::conditional<sizeof(T) == 4, std::uint32_t, std::uint64_t>::type;

// The keys of every comparison ivector_qsort makes on the input, in order, as
// pairs: each pair is the two arguments of one call (about 23 million calls).
template <class T>
std::vector<KeyOf<T>> comparedKeys()
{
    typedef KeyOf<T> Key;
    struct Recorder {
        std::vector<Key> keys;
        static int record(const void* a, const void* b, void* context)
        {
            Recorder* r = static_cast<Recorder*>(context);
            Key x;
            Key y;
            std::memcpy(&x, a, sizeof x);
            std::memcpy(&y, b, sizeof y);
            r->keys.push_back(x);
            r->keys.push_back(y);
            return x < y ? -1 : (y < x ? 1 : 0);
        }
    } recorder;
    std::vector<T> work = input<T>();
    recorder.keys.reserve(48 * kCount);
    ivector_qsort(work.data(), static_cast<unsigned>(work.size()), sizeof(T), Recorder::record, &recorder);
    return std::move(recorder.keys);
}

// The same calls with no sorting around them, each result branched on as a
// sort must: the cost of the calls alone, which any arrangement of the sort
// that keeps these calls pays as well. Their outcomes are as random as the
// data, so the comparison's own branch is mispredicted about every second
// call, sort or no sort.
template <class T>
void BM_comparisons_only(benchmark::State& state)
{
    typedef KeyOf<T> Key;
    const std::vector<Key> keys = comparedKeys<T>();
    IVectorCompare compare = comparison<T>();
    std::size_t before = 0;
    for (auto _ : state) {
        const Key* p = keys.data();
        const Key* end = p + keys.size();
        for (; p != end; p += 2)
            if (compare(p, p + 1, nullptr) < 0) {
                ++before;
                benchmark::ClobberMemory();
            }
    }
    benchmark::DoNotOptimize(before);
    state.counters["calls"] = static_cast<double>(keys.size() / 2);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCount));
}

} // namespace

BENCHMARK_TEMPLATE(BM_ivector_qsort, std::uint32_t)->Name("BM_ivector_qsort/4")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_qsort_r, std::uint32_t)->Name("BM_qsort_r/4")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_std_sort, std::uint32_t)->Name("BM_std_sort/4")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_comparisons_only, std::uint32_t)->Name("BM_comparisons_only/4")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ivector_qsort, Wide)->Name("BM_ivector_qsort/16")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_qsort_r, Wide)->Name("BM_qsort_r/16")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_std_sort, Wide)->Name("BM_std_sort/16")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_comparisons_only, Wide)->Name("BM_comparisons_only/16")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
