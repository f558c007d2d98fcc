// strings_bench.cpp - IUString's hot operations beside std::u16string, ICU's
#pragma GCC diagnostic ignored "-Wmismatched-new-delete" // the replaced operators pair malloc and free
// UnicodeString, memcmp and u_strToUpper on the same data. Each benchmark
// also reports the heap allocations one operation makes (allocs_per_op).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <zededoze/iustring.h>

// Every allocation of the process goes through here and is counted.
namespace {
// Constant-initialized, so it is already usable when static constructors elsewhere allocate before
// main. Relaxed order is enough, because only the total matters and no other data is published
// through it.
std::atomic<long> g_nAllocations{0};
}

// The count goes up before malloc is tried, so a request that fails is counted too.
void* operator new(std::size_t size)
{
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    // A request for 0 bytes becomes 1, since malloc(0) may return null and that would be taken for
    // exhausted memory and thrown as bad_alloc.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, which does the counting; adding to the counter here as well
// would count each array twice.
void* operator new[](std::size_t size) { return operator new(size); }
// Counts for itself instead of calling the throwing form, so a failure simply comes back as null
// and no exception has to be caught.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    g_nAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Each delete form ends in free, the partner of the malloc above. Releases leave the counter
// alone: it only grows, and a difference of two readings is a number of allocations, not of live
// blocks.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Counts the allocations made between construction and report().
class AllocationCounter {
public:
    // Reads the starting count last, so construct it after the benchmark's own setup; strings
    // built earlier then stay out of the figure.
    explicit AllocationCounter(benchmark::State& state) : m_rState(state), m_nStart(g_nAllocations.load()) {}
    // The result is published on leaving the benchmark function, when the loop has ended and
    // iterations() is final.
    ~AllocationCounter()
    {
        // Computed before the counter map is touched, as inserting the entry may itself allocate.
        // 3000 allocations over 1000 iterations give 3.0; with no iterations the divisor is 1,
        // which avoids a division by zero.
        double per = double(g_nAllocations.load() - m_nStart) / double(m_rState.iterations() ? m_rState.iterations() : 1);
        m_rState.counters["allocs_per_op"] = per;
    }

private:
    benchmark::State& m_rState;
    long m_nStart;
};

const int kLong = 1024; // units of the long texts

// Yields 1023 units cycling through 'a' to 'w' and then last. A last unit outside that range, such
// as 'z' or '#', occurs only at index 1023, so a search for it has to cross the whole text.
std::u16string longText(IUChar last)
{
    std::u16string s;
    for (int i = 0; i < kLong - 1; ++i)
        s += IUChar(u'a' + i % 23);
    s += last;
    return s;
}

// ---- append: 32 pieces of 8 units onto an empty string --------------------

const IUChar kPiece[] = u"piece-8!";

// The string is created inside the loop, so each iteration pays for growth from empty to 256 units
// and for destruction.
void BM_IUString_Append(benchmark::State& state)
{
    AllocationCounter count(state);
    for (auto _ : state) {
        IUString s;
        for (int i = 0; i < 32; ++i)
            s.append(kPiece, 8);
        benchmark::DoNotOptimize(s.getBuffer());
    }
}
BENCHMARK(BM_IUString_Append);

void BM_U16_Append(benchmark::State& state)
{
    AllocationCounter count(state);
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < 32; ++i)
            s.append(kPiece, 8);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_U16_Append);

void BM_ICU_Append(benchmark::State& state)
{
    AllocationCounter count(state);
    for (auto _ : state) {
        icu::UnicodeString s;
        for (int i = 0; i < 32; ++i)
            s.append(kPiece, 8);
        benchmark::DoNotOptimize(s.getBuffer());
    }
}
BENCHMARK(BM_ICU_Append);

// Appending pieces of 8 or 64 units until the string holds 64 KiB. The
// allocations per operation show the two growth policies side by side.
const std::u16string& longPiece()
{
    // Built once, on the first call. The callers fetch it before they create their
    // AllocationCounter, so its allocations are not charged to a benchmark, and the pointer they
    // take stays valid because the string is never changed.
    static const std::u16string piece = [] {
        std::u16string made;
        for (int i = 0; i < 64; ++i)
            made += static_cast<char16_t>(u'A' + i % 26);
        return made;
    }();
    return piece;
}

// 64 KiB at 2 bytes a unit is 32768 units: 4096 appends of 8 or 512 appends of 64.
const unsigned int kAppendedUnits = 64 * 1024 / sizeof(IUChar);

void BM_IUString_Append64K(benchmark::State& state)
{
    const IUChar* piece = longPiece().c_str();
    const unsigned int units = static_cast<unsigned int>(state.range(0));
    AllocationCounter count(state);
    for (auto _ : state) {
        IUString s;
        for (unsigned int n = 0; n < kAppendedUnits; n += units)
            s.append(piece, units);
        // Holds only for piece sizes that divide 32768. An Arg of 24 would stop after 1366 appends
        // at 32784 units and be reported as an error.
        if (s.getLength() != kAppendedUnits)
            state.SkipWithError("the string lost units");
        benchmark::DoNotOptimize(s.getBuffer());
    }
}
BENCHMARK(BM_IUString_Append64K)->Arg(8)->Arg(64);

void BM_U16_Append64K(benchmark::State& state)
{
    const char16_t* piece = longPiece().c_str();
    const std::size_t units = static_cast<std::size_t>(state.range(0));
    AllocationCounter count(state);
    for (auto _ : state) {
        std::u16string s;
        for (std::size_t n = 0; n < kAppendedUnits; n += units)
            s.append(piece, units);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_U16_Append64K)->Arg(8)->Arg(64);

// ---- compare: two equal texts of kLong units ------------------------------

void BM_IUString_Compare(benchmark::State& state)
{
    // Both texts are equal but lie in separate buffers, so the comparison can't stop early at a
    // difference.
    std::u16string a = longText(u'z'), b = a;
    IUString s(a.c_str(), IUSTRING_ALL);
    AllocationCounter count(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.compare(b.c_str()));
}
BENCHMARK(BM_IUString_Compare);

void BM_IUStrcmp(benchmark::State& state)
{
    std::u16string a = longText(u'z'), b = a;
    for (auto _ : state)
        benchmark::DoNotOptimize(IUStrcmp(a.c_str(), b.c_str()));
}
BENCHMARK(BM_IUStrcmp);

void BM_U16_Compare(benchmark::State& state)
{
    std::u16string a = longText(u'z'), b = a;
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(BM_U16_Compare);

void BM_Memcmp_Long(benchmark::State& state)
{
    std::u16string a = longText(u'z'), b = a;
    for (auto _ : state) {
        // Hiding both pointers from the optimizer keeps it from computing the memcmp once and
        // reusing the result. The call covers 2048 bytes.
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(b.data());
        benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), a.size() * sizeof(IUChar)));
    }
}
BENCHMARK(BM_Memcmp_Long);

// ---- find: the last unit, and a 5-unit text at the end --------------------

void BM_IUString_FindUnit(benchmark::State& state)
{
    IUString s(longText(u'#').c_str(), IUSTRING_ALL);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.find(u'#', 0));
}
BENCHMARK(BM_IUString_FindUnit);

void BM_U16_FindUnit(benchmark::State& state)
{
    std::u16string s = longText(u'#');
    for (auto _ : state)
        benchmark::DoNotOptimize(s.find(u'#'));
}
BENCHMARK(BM_U16_FindUnit);

void BM_IUString_FindText(benchmark::State& state)
{
    std::u16string t = longText(u'#');
    // The needle is "hijk#". Its first four units also occur 44 times earlier in the text, every
    // 23 units from index 7, so the search meets many partial matches before the real one at index
    // 1019.
    std::u16string needle = t.substr(t.size() - 5);
    IUString s(t.c_str(), IUSTRING_ALL);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.find(needle.c_str(), 0));
}
BENCHMARK(BM_IUString_FindText);

void BM_U16_FindText(benchmark::State& state)
{
    std::u16string t = longText(u'#');
    std::u16string needle = t.substr(t.size() - 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(t.find(needle));
}
BENCHMARK(BM_U16_FindText);

void BM_ICU_FindText(benchmark::State& state)
{
    std::u16string t = longText(u'#');
    std::u16string needle = t.substr(t.size() - 5);
    icu::UnicodeString s(t.data(), int32_t(t.size()));
    icu::UnicodeString n(needle.data(), int32_t(needle.size()));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.indexOf(n));
}
BENCHMARK(BM_ICU_FindText);

// ---- copy and substrings of short (8-unit) and 64-unit texts --------------

void BM_IUString_CopyShort(benchmark::State& state)
{
    IUString s(u"8 units!", IUSTRING_ALL);
    AllocationCounter count(state);
    for (auto _ : state) {
        IUString c(s);
        benchmark::DoNotOptimize(c.getBuffer());
    }
}
BENCHMARK(BM_IUString_CopyShort);

void BM_U16_CopyShort(benchmark::State& state)
{
    std::u16string s(u"8 units!");
    AllocationCounter count(state);
    for (auto _ : state) {
        std::u16string c(s);
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(BM_U16_CopyShort);

void BM_ICU_CopyShort(benchmark::State& state)
{
    icu::UnicodeString s(u"8 units!");
    AllocationCounter count(state);
    for (auto _ : state) {
        icu::UnicodeString c(s);
        benchmark::DoNotOptimize(c.getBuffer());
    }
}
BENCHMARK(BM_ICU_CopyShort);

const IUChar kText64[] = u"The quick brown fox jumps over the lazy dog, again and again ok.";

// Takes "brown fox", the same 9 units as substr(10, 9) in BM_U16_Substr.
void BM_IUString_Mid(benchmark::State& state)
{
    IUString s(kText64, IUSTRING_ALL);
    AllocationCounter count(state);
    for (auto _ : state) {
        IUString m = s.mid(10, 9);
        benchmark::DoNotOptimize(m.getBuffer());
    }
}
BENCHMARK(BM_IUString_Mid);

// Makes two strings per iteration, "The quick" and "again ok.", so its allocs_per_op compares with
// BM_U16_SubstrTwice and not with the single-substring benchmarks.
void BM_IUString_LeftRight(benchmark::State& state)
{
    IUString s(kText64, IUSTRING_ALL);
    AllocationCounter count(state);
    for (auto _ : state) {
        IUString l = s.left(9);
        IUString r = s.right(9);
        benchmark::DoNotOptimize(l.getBuffer());
        benchmark::DoNotOptimize(r.getBuffer());
    }
}
BENCHMARK(BM_IUString_LeftRight);

void BM_U16_Substr(benchmark::State& state)
{
    std::u16string s(kText64);
    AllocationCounter count(state);
    for (auto _ : state) {
        std::u16string m = s.substr(10, 9);
        benchmark::DoNotOptimize(m.data());
    }
}
BENCHMARK(BM_U16_Substr);

void BM_U16_SubstrTwice(benchmark::State& state)
{
    std::u16string s(kText64);
    AllocationCounter count(state);
    for (auto _ : state) {
        std::u16string l = s.substr(0, 9);
        // Starts at 64 - 9 = 55. The text must have at least 9 units, or the unsigned subtraction
        // wraps and substr throws.
        std::u16string r = s.substr(s.size() - 9);
        benchmark::DoNotOptimize(l.data());
        benchmark::DoNotOptimize(r.data());
    }
}
BENCHMARK(BM_U16_SubstrTwice);

// ---- upper-casing ASCII-heavy text with full mappings ---------------------

std::u16string mostlyAscii()
{
    // Every 128th unit is a letter with a full mapping ("ß" -> "SS") or a
    // non-ASCII letter.
    std::u16string s;
    // Of the 1024 units, four are "é" (127, 383, 639, 895) and four are "ß" (255, 511, 767, 1023).
    // Full upper-casing therefore lengthens the text to 1028 units.
    for (int i = 0; i < kLong; ++i)
        s += (i % 128 == 127) ? (i % 256 == 255 ? u'\u00df' : u'\u00e9') : IUChar(u'a' + i % 26);
    return s;
}

void BM_IUString_MakeUpper(benchmark::State& state)
{
    std::u16string source = mostlyAscii();
    IUString s;
    for (auto _ : state) {
        // Upper-casing changes the string in place, so the source is set again each time;
        // otherwise later iterations would work on text already in upper case. The time includes
        // this set.
        s.set(source.c_str(), IUSTRING_ALL);
        s.makeUpper(nullptr);
        benchmark::DoNotOptimize(s.getBuffer());
    }
}
BENCHMARK(BM_IUString_MakeUpper);

void BM_ICU_StrToUpper(benchmark::State& state)
{
    std::u16string source = mostlyAscii();
    // A full mapping turns one unit into at most three, so this room suffices for any source. It
    // is allocated once, outside the timed loop.
    std::u16string dest(source.size() * 3, u'\0');
    for (auto _ : state) {
        // Reset for each call, because ICU functions return at once when handed a code that
        // already holds a failure.
        UErrorCode error = U_ZERO_ERROR;
        benchmark::DoNotOptimize(u_strToUpper(dest.data(), int32_t(dest.size()), source.data(),
                                              int32_t(source.size()), "", &error));
    }
}
BENCHMARK(BM_ICU_StrToUpper);

} // namespace

BENCHMARK_MAIN();
