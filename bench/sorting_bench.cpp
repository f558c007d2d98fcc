// sorting_bench.cpp - ivector_qsort beside glibc's qsort_r and std::sort,
// all three calling one comparison through a pointer, on one million random
// elements of 4 and of 16 bytes.
#include <zededoze/ivector.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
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

} // namespace

BENCHMARK_TEMPLATE(BM_ivector_qsort, std::uint32_t)->Name("BM_ivector_qsort/4")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_qsort_r, std::uint32_t)->Name("BM_qsort_r/4")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_std_sort, std::uint32_t)->Name("BM_std_sort/4")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ivector_qsort, Wide)->Name("BM_ivector_qsort/16")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_qsort_r, Wide)->Name("BM_qsort_r/16")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_std_sort, Wide)->Name("BM_std_sort/16")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
