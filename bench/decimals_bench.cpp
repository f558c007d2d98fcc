// decimals_bench.cpp - decimal text in and out and comparison, beside the
// standard conversions of integers and doubles with the same digits and a
// 128-bit integer printed and read in 10^19 pieces.
//
// Every benchmark walks the same 1024 values, one per iteration.
#include <zededoze/zvdecimal.h>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Times turning decimals into text and back and comparing them, for 18 digits (N = 2) and 28
// digits (N = 3), against std::to_chars, std::from_chars and plain integer compares. data<N>()
// builds each value once in all its forms, at the same index in each vector, from a generator
// seeded with N. Decimals and anchors therefore work on the same digits, and these repeat from run
// to run. The data is made on first use, before the timed loop begins.
typedef unsigned __int128 u128;
typedef __int128 i128;

const std::size_t kCount = 1024; // a power of two: the index wraps with a mask
// The largest power of ten that fits in 64 bits. One cut at this value serves numbers of up to 38
// digits.
const std::uint64_t kTen19 = 10000000000000000000ULL;

// Decimals, texts and doubles carry sign and scale; the integer forms hold the bare digits.
template <int N>
struct Data {
    std::vector<ZvDecimalFixed<N>> decimals;  // the values, scales 0 to 18 (N = 2) or 0 to 28
    std::vector<std::string> texts;           // their text
    std::vector<std::string> integerTexts;    // the same digits without sign or point
    std::vector<std::uint64_t> integers;      // N = 2: the digits as an integer
    std::vector<u128> wideIntegers;           // N = 3: the digits as an integer
    std::vector<double> doubles;              // the nearest doubles
    std::vector<std::string> doubleTexts;     // their shortest texts
};

template <int N>
const Data<N>& data()
{
    static const Data<N> made = [] {
        Data<N> d;
        std::mt19937_64 random(N);
        const int digits = N == 2 ? 18 : 28;
        for (std::size_t i = 0; i < kCount; ++i) {
            std::string text(1, static_cast<char>('1' + random() % 9)); // all digits significant
            for (int k = 1; k < digits; ++k)
                text += static_cast<char>('0' + random() % 10);
            d.integerTexts.push_back(text);
            // Both are built for either N. With 28 digits narrow wraps modulo 2^64 and is not
            // used; wide holds them exactly.
            std::uint64_t narrow = 0;
            u128 wide = 0;
            for (char c : text) {
                narrow = narrow * 10 + static_cast<std::uint64_t>(c - '0');
                wide = wide * 10 + static_cast<u128>(c - '0');
            }
            d.integers.push_back(narrow);
            d.wideIntegers.push_back(wide);
            const int scale = static_cast<int>(random() % (digits + 1));
            // The order is point, zero, sign. Digits 123 would give 12.3 at scale 1, and .123 then
            // 0.123 at scale 3; the sign comes last so that it stands before the zero.
            // integerTexts has already taken the bare digits.
            if (scale != 0)
                text.insert(text.size() - static_cast<std::size_t>(scale), ".");
            if (scale == digits)
                text.insert(0, "0");
            if (random() & 1)
                text.insert(0, "-");
            d.texts.push_back(text);
            ZvDecimalFixed<N> value;
            value.convertFrom(text.c_str(), nullptr, '\0', '.');
            d.decimals.push_back(value);
            const double x = std::strtod(text.c_str(), nullptr);
            d.doubles.push_back(x);
            // to_chars writes no terminator, so it is given 63 characters and the last is kept for
            // the zero.
            char shortest[64];
            *std::to_chars(shortest, shortest + 63, x).ptr = '\0';
            d.doubleTexts.push_back(shortest);
        }
        return d;
    }();
    return made;
}

template <int N>
void BM_DecimalToString(benchmark::State& state)
{
    const Data<N>& d = data<N>();
    // Room to spare: 28 digits, sign, leading zero, point and terminator make 32 characters.
    char buffer[64];
    std::size_t i = 0;
    for (auto _ : state) {
        const ZvDecimalFixed<N>& value = d.decimals[i];
        int first;
        int second;
        // Passes the stored integer and scale straight to the converter, with the same '\0' and
        // '.' that convertFrom was given.
        ZiZodStringConvert<char, N>::toString(buffer, sizeof buffer, first, second, value.m_integer,
                                              value.m_nScale, '\0', '.', -1);
        benchmark::DoNotOptimize(buffer);
        benchmark::DoNotOptimize(second);
        i = (i + 1) & (kCount - 1);
    }
}

template <int N>
void BM_DecimalFromString(benchmark::State& state)
{
    const Data<N>& d = data<N>();
    // Overwritten by each conversion, so creating the object is not timed.
    ZvDecimalFixed<N> value;
    std::size_t i = 0;
    for (auto _ : state) {
        value.convertFrom(d.texts[i].c_str(), nullptr, '\0', '.');
        benchmark::DoNotOptimize(value);
        i = (i + 1) & (kCount - 1);
    }
}

void BM_ToCharsUint64(benchmark::State& state)
{
    // These integers have no sign or point to place, so the anchor measures the digits alone.
    const Data<2>& d = data<2>();
    char buffer[64];
    std::size_t i = 0;
    for (auto _ : state) {
        *std::to_chars(buffer, buffer + sizeof buffer - 1, d.integers[i]).ptr = '\0';
        benchmark::DoNotOptimize(buffer);
        i = (i + 1) & (kCount - 1);
    }
}

void BM_FromCharsUint64(benchmark::State& state)
{
    const Data<2>& d = data<2>();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& text = d.integerTexts[i];
        // Left unset because from_chars writes it on success, and 18 digits fit in 64 bits.
        std::uint64_t value;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
        i = (i + 1) & (kCount - 1);
    }
}

template <int N>
void BM_ToCharsDouble(benchmark::State& state)
{
    // The shortest text that reads back to the same double has at most 17 significant digits, so
    // fewer are written here than for the decimals.
    const Data<N>& d = data<N>();
    char buffer[64];
    std::size_t i = 0;
    for (auto _ : state) {
        *std::to_chars(buffer, buffer + sizeof buffer - 1, d.doubles[i]).ptr = '\0';
        benchmark::DoNotOptimize(buffer);
        i = (i + 1) & (kCount - 1);
    }
}

template <int N>
void BM_FromCharsDouble(benchmark::State& state)
{
    const Data<N>& d = data<N>();
    std::size_t i = 0;
    for (auto _ : state) {
        // Reads the texts that to_chars made, not the decimals' own, so it undoes what
        // BM_ToCharsDouble does.
        const std::string& text = d.doubleTexts[i];
        double value;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
        i = (i + 1) & (kCount - 1);
    }
}

// The 128-bit anchor: the value cut at 10^19 by 128-bit division, each
// piece printed by to_chars (the low one padded to 19 digits).
void BM_Int128ToChars(benchmark::State& state)
{
    const Data<3>& d = data<3>();
    char buffer[64];
    std::size_t i = 0;
    for (auto _ : state) {
        const u128 v = d.wideIntegers[i];
        char* p = buffer;
        // Values of 28 digits take this branch, with a high piece of 9 digits. The other branch is
        // for values that fit in one piece.
        if (v >= kTen19) {
            p = std::to_chars(p, buffer + 40, static_cast<std::uint64_t>(v / kTen19)).ptr;
            const std::uint64_t low = static_cast<std::uint64_t>(v % kTen19);
            char piece[20];
            char* end = std::to_chars(piece, piece + 20, low).ptr;
            const std::size_t length = static_cast<std::size_t>(end - piece);
            // to_chars drops leading zeros, which the low piece needs to keep its place. For v =
            // 12 * 10^19 + 345 the result is 12, then 16 zeros, then 345. A low piece of 0 has
            // length 1 and gets 18 zeros.
            std::memset(p, '0', 19 - length);
            std::memcpy(p + 19 - length, piece, length);
            p += 19;
        } else {
            p = std::to_chars(p, buffer + 40, static_cast<std::uint64_t>(v)).ptr;
        }
        *p = '\0';
        benchmark::DoNotOptimize(buffer);
        i = (i + 1) & (kCount - 1);
    }
}

// Read back the same way: the leading digits and the last 19 as two pieces.
void BM_Int128FromChars(benchmark::State& state)
{
    const Data<3>& d = data<3>();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& text = d.integerTexts[i];
        const char* begin = text.data();
        const char* end = begin + text.size();
        u128 value;
        // 28 digits split into 9 and 19, and either piece fits in 64 bits. Leading zeros in the
        // low piece do no harm to from_chars.
        if (text.size() > 19) {
            std::uint64_t high;
            std::uint64_t low;
            std::from_chars(begin, end - 19, high);
            std::from_chars(end - 19, end, low);
            // The cast comes first so that the product is formed in 128 bits.
            value = static_cast<u128>(high) * kTen19 + low;
        } else {
            std::uint64_t v;
            std::from_chars(begin, end, v);
            value = v;
        }
        benchmark::DoNotOptimize(value);
        i = (i + 1) & (kCount - 1);
    }
}

template <int N>
void BM_DecimalCompareSameScale(benchmark::State& state)
{
    // Pairs of values with one scale, one in four equal.
    static const std::vector<ZvDecimalFixed<N>> values = [] {
        std::vector<ZvDecimalFixed<N>> v(data<N>().decimals);
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Changes only the scale, and only in this copy; digits and sign stay as they were.
            v[i].m_nScale = 2;
            // Entry 3 repeats entry 2, entry 7 repeats entry 6, and so on. The loop compares
            // neighbours, so i = 2, 6, 10 meet equal values; the last entry is compared with the
            // first.
            if (i % 4 == 3)
                v[i] = v[i - 1];
        }
        return v;
    }();
    std::size_t i = 0;
    for (auto _ : state) {
        const int order = ZvDecimalImpl<N>::compare(values[i], values[(i + 1) & (kCount - 1)]);
        benchmark::DoNotOptimize(order);
        i = (i + 1) & (kCount - 1);
    }
}

// The integer anchors: a three-way compare behind a call, as the decimal's is.
template <class T>
[[gnu::noinline]] int compareIntegers(const T& a, const T& b)
{
    // Gives -1, 0 or 1; for 3 and 5 it is 0 - 1 = -1. Unlike a - b it cannot overflow.
    return (a > b) - (a < b);
}

template <int N>
void BM_IntegerCompare(benchmark::State& state)
{
    // Values of 18 digits are below 10^18 and fit a signed 64-bit integer; 28 digits need 128
    // bits.
    typedef typename std::conditional<N == 2, std::int64_t, i128>::type T;
    static const std::vector<T> values = [] {
        std::vector<T> v;
        for (std::size_t i = 0; i < kCount; ++i) {
            const T magnitude = N == 2 ? static_cast<T>(data<N>().integers[i]) : static_cast<T>(data<N>().wideIntegers[i]);
            // The stored integers have no sign, so it is taken from the decimal. Both compare
            // benchmarks then see their values in the same order.
            v.push_back(data<N>().decimals[i].m_integer.isNegative() ? -magnitude : magnitude);
            // Same repeats as for the decimals, so equal pairs fall at the same indices.
            if (i % 4 == 3)
                v[i] = v[i - 1];
        }
        return v;
    }();
    std::size_t i = 0;
    for (auto _ : state) {
        const int order = compareIntegers<T>(values[i], values[(i + 1) & (kCount - 1)]);
        benchmark::DoNotOptimize(order);
        i = (i + 1) & (kCount - 1);
    }
}

} // namespace

// Name replaces the function's name in the report. Decimal18 and Anchor18 go with N = 2, Decimal28
// and Anchor28 with N = 3, so a filter on 18/ or 28/ runs one size.
BENCHMARK(BM_DecimalToString<2>)->Name("Decimal18/toString");
BENCHMARK(BM_ToCharsUint64)->Name("Anchor18/to_chars_uint64");
BENCHMARK(BM_ToCharsDouble<2>)->Name("Anchor18/to_chars_double");
BENCHMARK(BM_DecimalFromString<2>)->Name("Decimal18/convertFrom_text");
BENCHMARK(BM_FromCharsUint64)->Name("Anchor18/from_chars_uint64");
BENCHMARK(BM_FromCharsDouble<2>)->Name("Anchor18/from_chars_double");
BENCHMARK(BM_DecimalToString<3>)->Name("Decimal28/toString");
BENCHMARK(BM_Int128ToChars)->Name("Anchor28/int128_to_chars_chunked");
BENCHMARK(BM_ToCharsDouble<3>)->Name("Anchor28/to_chars_double");
BENCHMARK(BM_DecimalFromString<3>)->Name("Decimal28/convertFrom_text");
BENCHMARK(BM_Int128FromChars)->Name("Anchor28/int128_from_chars_chunked");
BENCHMARK(BM_FromCharsDouble<3>)->Name("Anchor28/from_chars_double");
BENCHMARK(BM_DecimalCompareSameScale<2>)->Name("Decimal18/compare_same_scale");
BENCHMARK(BM_IntegerCompare<2>)->Name("Anchor18/int64_compare");
BENCHMARK(BM_DecimalCompareSameScale<3>)->Name("Decimal28/compare_same_scale");
BENCHMARK(BM_IntegerCompare<3>)->Name("Anchor28/int128_compare");


// The standard main is enough, since data<N>() and the static vectors are built when a benchmark
// first needs them.
BENCHMARK_MAIN();
