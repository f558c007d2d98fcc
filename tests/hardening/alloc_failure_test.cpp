// alloc_failure_test.cpp - every public operation that allocates, run with
// its 1st, 2nd, ... allocation failing until it succeeds: no crash, no
// exception out of the library, no leak, the failure result the operation
// documents, and the failure asserted.
#include <zededoze.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include "platform/dynload.h"
#else
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "critsect.h"
#include "failing_allocator.h"
#include "iutildati.h"
#include "iutildeci.h"
#include "temp_files.h"

namespace {

// The verdict of one run of an operation. While a failure is injected, sweep accepts Done as well
// as Refused, because an operation may manage without the block it was denied; without an injected
// failure only Done will do.
enum class Outcome {
    Done,    // the operation succeeded and its result is right
    Refused, // the operation gave its documented failure result
    Wrong,   // anything else
};

// Counts assertion reports without allocating, so the count does not
// disturb the allocation numbering or the leak check.
std::atomic<int> g_asserts{0};

// Stands in as the library's assertion reporter while a sweep or the warm-up runs, so an expected
// assertion becomes a number that none() can read.
int countingReporter(const char*, int)
{
    g_asserts.fetch_add(1);
    return 0;
}

// Reports delivered to the host (tests/fixtures/counting_host), read once
// the library has loaded it.
typedef long (*HostReportsFn)();
// Stays null until WarmUp has found the function in the loaded host; hostReports gives 0 up to
// then.
HostReportsFn g_hostReports = nullptr;

long hostReports()
{
    return g_hostReports ? g_hostReports() : 0;
}

// Whether a run signalled its failure: an assertion or a report to the host.
struct CountSignals {
    // Starts a fresh measurement for one run. The assertion count is set back to 0, but the host's
    // total is not ours to reset, so its present value is kept as the base to compare with.
    CountSignals() : m_previous(ruradovoSetReporter(&countingReporter)), m_nReports(hostReports())
    {
        g_asserts.store(0);
    }
    // Puts back the reporter that was installed before, so one run's measurement does not outlast
    // it.
    ~CountSignals() { ruradovoSetReporter(m_previous); }
    // Silent means no assertion since the constructor and an unchanged host total. Either signal
    // on its own is enough for sweep.
    bool none() const { return g_asserts.load() == 0 && hostReports() == m_nReports; }
    RuradovoReporter m_previous;
    long m_nReports;
};

// Runs op with allocation n failing for n = 1, 2, ... until a run reaches no
// injected failure. op must clean up everything it made before returning.
void sweep(const char* name, const std::function<Outcome()>& op, bool failureMustAssert = true)
{
    SCOPED_TRACE(name);
    // This unarmed run proves the operation works at all. It also lets the operation make whatever
    // it keeps from its first use before any blocks are counted.
    ASSERT_EQ(op(), Outcome::Done) << "the operation fails without any injected failure";
    // An operation with three allocations fires at n = 1, 2 and 3; at n = 4 nothing fires and the
    // sweep ends. The upper bound stops an operation that would go on reaching a failure for ever.
    for (long n = 1; n < 100000; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        CountSignals signals;
        // Taken after the trace text and the signal counter exist and just before arming, so the
        // comparison below covers the operation and not the bookkeeping around it.
        const long before = failalloc::liveBlocks();
        // Starts as Wrong, so a run that ends in an exception cannot pass for one that returned a
        // verdict.
        Outcome outcome = Outcome::Wrong;
        bool threw = false;
        failalloc::arm(n);
        try {
            outcome = op();
        } catch (...) {
            threw = true;
        }
        const bool fired = failalloc::fired();
        // Disarmed before the checks, since the EXPECT macros may allocate when they build a
        // message and must not meet the injected failure themselves.
        failalloc::disarm();
        EXPECT_FALSE(threw) << "an exception left the library";
        EXPECT_EQ(failalloc::liveBlocks(), before) << "blocks leaked";
        // No allocation was denied, so n lies beyond the last one the operation makes. This run
        // must succeed in full, which also shows that the failed runs before it left no damage
        // behind.
        if (!fired) {
            EXPECT_EQ(outcome, Outcome::Done);
            return;
        }
        EXPECT_NE(outcome, Outcome::Wrong);
        // A Done with an injected failure needs no signal, as the caller lost nothing. Callers
        // pass false for operations whose failure is an ordinary result.
        if (outcome == Outcome::Refused && failureMustAssert) {
            EXPECT_FALSE(signals.none()) << "a failed allocation was neither asserted nor reported";
        }
        // HasFailure looks at the whole test, so once one sweep has failed, a later sweep in the
        // same test stops after its first armed run.
        if (::testing::Test::HasFailure())
            return; // one clear report per operation
    }
    ADD_FAILURE() << "never completed";
}

// ICU and the library's lazily built tables keep what their first use made;
// they are made here once, before any allocation is made to fail.
class WarmUp : public ::testing::Environment {
public:
    // googletest calls this before the tests run. The order matters: the first report makes the
    // library load the host, and only then can the host's counter be looked up.
    void SetUp() override
    {
        const RuradovoReporter previous = ruradovoSetReporter(&countingReporter);
        sdkSetLastErrorFromCatalog(37006, 7u);
#if defined(_WIN32)
        // Beside the program, the DLL search order finds it first.
        if (HMODULE host = LoadLibraryA("dererido.dll"))
            g_hostReports = reinterpret_cast<HostReportsFn>(
                reinterpret_cast<void (*)()>(GetProcAddress(host, "zdzCountingHostReports")));
#else
        // RTLD_NOLOAD gives a handle only for a library that is already loaded. The counter read
        // here is therefore the one in the host the library itself is using, and not in a second
        // copy.
        if (void* host = dlopen("dererido.dll", RTLD_NOW | RTLD_NOLOAD))
            g_hostReports = reinterpret_cast<HostReportsFn>(dlsym(host, "zdzCountingHostReports"));
#endif
        // Without the counter, a failure that was reported to the host but not asserted would look
        // like silence in each sweep.
        ASSERT_NE(g_hostReports, nullptr) << "the counting host was not loaded";
        // One code page of each kind in kCodePages, converted in both directions, so that data
        // built on first use exists for each kind before the sweeps count blocks.
        for (unsigned int codePage : {65001u, 1252u, 932u, 50220u}) {
            ILocaleImpl locale;
            locale.init(codePage);
            char bytes[32];
            IUChar units[32];
            locale.M2U("abc", units);
            locale.U2M(u"abc\u00e9", bytes);
            locale.isCompatible(1252, IFALSE);
        }
        IUString text(u"warm", IUSTRING_ALL);
        text.makeUpper(nullptr);
        // Catalogs and the language code read this thread's global locale.
        IUtilsCommonImpl utils;
        ASSERT_EQ(utils.initThreadStructs(), ISUCCESS);
        IUString code;
        utils.getLanguageCode(code);
        // Covers 8-bit parsing with a template and printing both with and without one, the same
        // paths the date sweeps take later.
        if (const IUtilsDate* dates = utils.getUtilsDate()) {
            ZvDate date = {};
            char out[64];
            dates->setFromText(&date, "2024-02-29 13:00:00", "YYYY-MM-DD HH24:MI:SS");
            dates->getText(&date, out);
            dates->getText(&date, out, "DD.MM.YYYY");
        }
        zostream stream;
        stream << 1.5 << 42;
        ruradovoSetReporter(previous);
    }
};

// A static initialiser registers the environment before main starts the tests. googletest takes
// ownership of the object, so it must not be deleted here.
const ::testing::Environment* const g_warmUp = ::testing::AddGlobalTestEnvironment(new WarmUp);

// 61 units long. The length checks below build on it: left, mid and right take 40 units from it,
// and the stream tests add their own text to the 61.
const IUChar kLong[] = u"a text long enough to need a heap buffer of its own, and more";

// Never gives Refused. A caller has to sort out the empty string of a failed allocation first, or
// a permitted refusal would count as Wrong.
Outcome same(const IUString& s, const IUChar* expected)
{
    return IUStrcmp(s.getBuffer(), expected) == 0 ? Outcome::Done : Outcome::Wrong;
}

TEST(AllocationFailure, Strings)
{
    sweep("IUString from UTF-16", [] {
        IUString s(kLong, IUSTRING_ALL);
        // A constructor has no status to return, so an empty string is its sign of failure. That
        // works because the source text is not empty.
        if (s.getLength() == 0)
            return Outcome::Refused;
        return same(s, kLong);
    });
    sweep("IUString from ASCII", [] {
        IUString s("an ASCII text long enough to need the heap as well", IUSTRING_ALL);
        if (s.getLength() == 0)
            return Outcome::Refused;
        return s.getLength() == 50 ? Outcome::Done : Outcome::Wrong;
    });
    sweep("IUString copy and assignment", [] {
        IUString a(kLong, IUSTRING_ALL);
        IUString b(a);
        IUString c;
        c = a;
        // If a could not be made, b and c are copies of an empty string; if only one copy failed,
        // that one is empty. Any of the three being empty is one and the same refusal.
        if (a.getLength() == 0 || b.getLength() == 0 || c.getLength() == 0)
            return Outcome::Refused;
        return same(b, kLong) == Outcome::Done && same(c, kLong) == Outcome::Done ? Outcome::Done : Outcome::Wrong;
    });
    sweep("IUString append", [] {
        IUString s(u"short", IUSTRING_ALL);
        if (s.getLength() == 0)
            return Outcome::Refused; // the string itself was not made
        s.append(kLong, IUSTRING_ALL);
        // Length 5 means the append did not happen, and the old text must then be intact. Success
        // gives 5 + 61 = 66 units; a length in between would be a half-done append and counts as
        // Wrong.
        if (s.getLength() == 5)
            return IUStrcmp(s.getBuffer(), u"short") == 0 ? Outcome::Refused : Outcome::Wrong;
        return s.getLength() == 5 + IUStrlen(kLong) ? Outcome::Done : Outcome::Wrong;
    });
    sweep("IUString left, mid, right", [] {
        IUString s(kLong, IUSTRING_ALL);
        // With 61 units to draw from, mid(2, 40) ends at unit 41, so none of the three pieces is
        // cut short and each must be exactly 40 long.
        IUString l = s.left(40), m = s.mid(2, 40), r = s.right(40);
        if (s.getLength() == 0 || l.getLength() == 0 || m.getLength() == 0 || r.getLength() == 0)
            return Outcome::Refused;
        return l.getLength() == 40 && m.getLength() == 40 && r.getLength() == 40 ? Outcome::Done : Outcome::Wrong;
    });
    sweep("IUString sprint", [] {
        IUString s;
        s.sprint(u"%S and %d more %s", kLong, 42, "words of text");
        if (s.getLength() == 0)
            return Outcome::Refused;
        // The first directive alone brings in the 61 units of kLong, so a complete result has to
        // be longer than that.
        return s.getLength() > IUStrlen(kLong) ? Outcome::Done : Outcome::Wrong;
    });
    sweep("IUString makeUpper", [] {
        IUString s(kLong, IUSTRING_ALL);
        s.makeUpper(nullptr);
        if (s.getLength() == 0)
            return Outcome::Refused;
        // The first unit tells the cases apart: 'a' is the untouched text after a failed
        // conversion, 'A' the converted one, and anything else is damage.
        if (s.getBuffer()[0] == u'a')
            return Outcome::Refused; // the text stays as it was
        return s.getBuffer()[0] == u'A' ? Outcome::Done : Outcome::Wrong;
    });
}

// Operations that grow a string: each either gives its result or, when its
// buffer could not grow, leaves the string as it was.
TEST(AllocationFailure, GrowingStrings)
{
    // Static, so that the lambdas in the table can use it without a capture, and initialised
    // outside the sweeps, so that its own allocations are not among those made to fail.
    static ILocaleImpl utf8;
    ASSERT_EQ(utf8.init(65001), ISUCCESS);
    const std::u16string tail(kLong);
    struct Case {
        const char* name;
        std::function<void(IUString&)> grow;
        std::u16string expected;
    };
    // The replace cases show what is kept. Taking 2 units from position 1 of "short" removes "ho"
    // and leaves "s" and "rt" around the new text; taking 1 unit from position 0 leaves "hort"
    // behind thirty y's.
    const Case cases[] = {
        {"append units", [](IUString& s) { s.append(kLong, IUSTRING_ALL); }, u"short" + tail},
        {"append a repeated unit", [](IUString& s) { s.append(u'x', 40); }, u"short" + std::u16string(40, u'x')},
        {"replace with a text", [](IUString& s) { s.replace(1, 2, kLong, IUSTRING_ALL); }, u"s" + tail + u"rt"},
        {"replace with a repeated unit", [](IUString& s) { s.replace(0, 1, u'y', 30); },
         std::u16string(30, u'y') + u"hort"},
        {"set from UTF-16", [](IUString& s) { s.set(kLong, IUSTRING_ALL); }, tail},
        {"set from ASCII", [](IUString& s) { s.set("an ASCII text long enough for the heap buffer", IUSTRING_ALL); },
         u"an ASCII text long enough for the heap buffer"},
        {"set from a code page", [](IUString& s) { s.set("caf\xc3\xa9 text long enough for the heap buffer", &utf8); },
         u"caf\u00e9 text long enough for the heap buffer"},
        {"makeLower", [](IUString& s) { s.set(u"SHORT", IUSTRING_ALL); s.makeLower(nullptr); }, u"short"},
    };
    for (const Case& c : cases) {
        sweep(c.name, [&c] {
            IUString s(u"short", IUSTRING_ALL);
            if (s.getLength() == 0)
                return Outcome::Refused; // the string itself was not made
            c.grow(s);
            // Compared in place: the test allocates nothing while armed.
            const auto is = [&s](const std::u16string& text) {
                // The length is compared first, so memcmp reads no further than the string
                // reaches. It also means a text that merely begins like the expected one does not
                // match.
                return s.getLength() == text.size() &&
                       std::memcmp(s.getBuffer(), text.data(), text.size() * sizeof(IUChar)) == 0;
            };
            if (is(c.expected))
                return Outcome::Done;
            // "SHORT" is a valid leftover of the makeLower case, where set succeeded and the
            // lowering did not. If set fails there, the string is still "short", which equals the
            // expected text and has already counted as Done.
            return is(u"short") || is(u"SHORT") ? Outcome::Refused : Outcome::Wrong;
        });
    }
    sweep("IUString from a code page", [] {
        IUString s("caf\xc3\xa9 text long enough for the heap buffer", &utf8);
        if (s.getLength() == 0)
            return Outcome::Refused;
        return same(s, u"caf\u00e9 text long enough for the heap buffer");
    });
}

TEST(AllocationFailure, InstallDirectoryLookup)
{
#if defined(_WIN32)
    GTEST_SKIP() << "on Windows the lookup reads HKEY_LOCAL_MACHINE, which a test may not write";
#endif
    TempDir dir;
    // The variable names a file in registry export format for the lookup to read. The last part of
    // the path asked for is the value name: Dir under Software\Maker, which holds /opt/maker.
    ScopedEnv registry("ZEDEDOZE_REGISTRY",
                       dir.write("r.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Maker]\n\"Dir\"=\"/opt/maker\"\n").c_str());
    sweep("IGetProductInstallDir", [] {
        char buffer[64] = "";
        ISTATUS status = IGetProductInstallDir("Software\\Maker\\Dir", buffer, sizeof buffer);
        // Any other status must come with the full path. A success that leaves the buffer empty or
        // cut off ends as Wrong.
        if (status == IFAILURE)
            return Outcome::Refused;
        return std::strcmp(buffer, "/opt/maker") == 0 ? Outcome::Done : Outcome::Wrong;
    }, false); // the registry's own failures are results, not assertions
}

// memcmp compares the four bytes as unsigned values from the first one on, so the order does not
// depend on the machine's byte order. The third argument is the sort's context, which is not
// needed.
int byValue(const void* a, const void* b, void*)
{
    return std::memcmp(a, b, 4);
}

TEST(AllocationFailure, SortPivotBuffer)
{
    // The sweep is pointless unless malloc can be made to fail, because the sort's buffer would
    // then be out of reach of the injected failure.
    if (!failalloc::failsMalloc())
        GTEST_SKIP() << "malloc cannot be replaced in this build (a sanitizer's, or Windows' run-time DLL's)";
    sweep("ivector_qsort", [] {
        unsigned char data[4 * 64]; // on the stack: only the sort may allocate
        for (std::size_t i = 0; i < sizeof data; ++i)
            data[i] = static_cast<unsigned char>((i * 7919) % 251);
        ivector_qsort(data, 64, 4, &byValue, nullptr);
        // Comparing neighbours is enough to prove the order. There is no Refused here: losing the
        // buffer may cost the sort speed but not its result.
        for (std::size_t i = 1; i < 64; ++i)
            if (std::memcmp(&data[4 * (i - 1)], &data[4 * i], 4) > 0)
                return Outcome::Wrong;
        return Outcome::Done; // sorted, with or without its buffer
    }, false);
}

TEST(AllocationFailure, SynchronisationObjects)
{
    sweep("IThreadMutex", [] {
        IThreadMutex mutex;
        // The mutex's constructor cannot report a failure, so the first lock has to. A mutex that
        // could be locked must also unlock.
        if (mutex.lock() != IThreadMutex::IMUTEX_SUCCESS)
            return Outcome::Refused;
        return mutex.unlock() == IThreadMutex::IMUTEX_SUCCESS ? Outcome::Done : Outcome::Wrong;
    });
    sweep("ICondition", [] {
        IThreadMutex mutex;
        ICondition condition(mutex);
        // Called with nobody waiting, and also on a condition whose parts may not have been made;
        // neither call may crash then.
        condition.signal();
        condition.broadcast();
        if (mutex.lock() != IThreadMutex::IMUTEX_SUCCESS)
            return Outcome::Refused;
        const unsigned int none = 0;
        // The mutex is held as a wait requires. The timeout is 0 and the earlier signal is not
        // remembered, so the right answer is a timeout. The mutex is released before the answer is
        // judged, so that no path leaves it locked.
        const ICondition::EConditionStatus waited = condition.wait(none);
        mutex.unlock();
        if (waited == ICondition::ICONDITION_ERROR)
            return Outcome::Refused;
        return waited == ICondition::ICONDITION_TIMEOUT ? Outcome::Done : Outcome::Wrong;
    });
    sweep("ICriticalSection", [] {
        ICriticalSection section;
        if (section.lock() != ISUCCESS)
            return section.unlock() == IFAILURE ? Outcome::Refused : Outcome::Wrong;
        return section.unlock() == ISUCCESS ? Outcome::Done : Outcome::Wrong;
    });
    sweep("ITss", [] {
        ITss slot;
        int value = 0;
        slot.set(&value);
        // A null covers both a slot that was never made and a value that could not be stored. Any
        // other pointer than the one put in is Wrong.
        if (slot.get() == nullptr)
            return Outcome::Refused;
        return slot.get() == &value ? Outcome::Done : Outcome::Wrong;
    });
}

TEST(AllocationFailure, Loading)
{
    // Looking up a known function proves that the library was really loaded. The loader is local
    // to the run, so what it holds has to be given back before sweep counts the blocks.
    sweep("IDynLoadLib", [] {
        IDynLoadLib loader;
#if defined(_WIN32)
        if (loader.load("kernel32.dll", IFALSE) != ISUCCESS)
            return Outcome::Refused;
        return loader.getFunctionAddr("GetTickCount") ? Outcome::Done : Outcome::Wrong;
#else
        if (loader.load("libm.so.6", IFALSE) != ISUCCESS)
            return Outcome::Refused;
        return loader.getFunctionAddr("cos") ? Outcome::Done : Outcome::Wrong;
#endif
    });
}

TEST(AllocationFailure, Versions)
{
    sweep("IVersionImpl from text", [] {
        IVersionImpl version("7.1.3");
        if (!version.isInited())
            return Outcome::Refused;
        return version.getMajor() == 7 && version.getMinor() == 1 ? Outcome::Done : Outcome::Wrong;
    });
    sweep("IVersionImpl from numbers, copied, as text", [] {
        IVersionImpl version;
        version.setVersion(12, 345, 6789);
        IVersionImpl copy(version);
        const IUString text = copy.toString();
        // The copy and its text both lie behind this string, so a failure in either shows up as an
        // empty text. A shortened number such as "12.345" would fail the comparison instead.
        if (text.getLength() == 0)
            return Outcome::Refused;
        return same(text, u"12.345.6789");
    }, false); // the text copies assert in the string engine or come back empty
}

TEST(AllocationFailure, MultibyteStrings)
{
    ILocaleImpl sjis;
    ASSERT_EQ(sjis.init(932), ISUCCESS);
    // Without a buffer the copy reads as null or empty; with one it is whole.
    const auto outcome = [](const IMBCSString& copy, const char* expected) {
        // The pointer is tested before its first byte is read, as a failed copy may have no buffer
        // at all.
        if (copy.getBuffer() == nullptr || copy.getBuffer()[0] == 0)
            return Outcome::Refused;
        return std::strcmp(copy.getBuffer(), expected) == 0 ? Outcome::Done : Outcome::Wrong;
    };
    // Each of the two Japanese characters becomes two bytes in code page 932, and the ASCII rest
    // stays one byte per unit.
    sweep("IMBCSString from UTF-16", [&] {
        IMBCSString copy(u"\u65e5\u672c and more text than fits in a small buffer", &sjis);
        return outcome(copy, "\x93\xfa\x96\x7b and more text than fits in a small buffer");
    });
    sweep("IMBCSString from an IUString", [&] {
        const IUString text(kLong, IUSTRING_ALL);
        if (text.getLength() == 0)
            return Outcome::Refused;
        IMBCSString copy(&text, &sjis);
        return outcome(copy, "a text long enough to need a heap buffer of its own, and more");
    });
}

// Code pages of each kind: UTF-8, single-byte, double-byte, stateful.
const unsigned int kCodePages[] = {65001, 1252, 932, 50220};

TEST(AllocationFailure, Locales)
{
    for (unsigned int codePage : kCodePages) {
        SCOPED_TRACE(codePage);
        sweep("ILocaleImpl::init", [codePage] {
            ILocaleImpl locale;
            if (locale.init(codePage) != ISUCCESS)
                return Outcome::Refused;
            return locale.getCodePageId() == codePage ? Outcome::Done : Outcome::Wrong;
        });
        // A second locale, made with nothing armed, so that the next sweep hits the conversions
        // alone and not the opening of the code page.
        ILocaleImpl locale;
        ASSERT_EQ(locale.init(codePage), ISUCCESS);
        // Converts the text there and back, then repeats both directions with the bounded calls,
        // and compares the calls with each other. A fixed expected text would not do for four code
        // pages: in UTF-8 the 7 units take 12 bytes, while 1252 has no Japanese characters at all.
        sweep("conversions", [&locale] {
            const IUChar text[] = u"caf\u00e9 \u65e5\u672c";
            char bytes[64] = "";
            IUChar back[64] = u"";
            const unsigned int written = locale.U2M(text, bytes);
            const unsigned int read = locale.M2U(bytes, back);
            IBOOLEAN truncated = IFALSE;
            IUChar bounded[64];
            const unsigned int some = locale.M2U(bytes, (int)written, bounded, 64, truncated);
            int consumed = 0;
            char limited[64];
            const unsigned int many = locale.U2MLimited(text, IUSTRING_ALL, limited, 64, ITRUE, consumed);
            // Conversions allocate nothing that could fail after init, or
            // give nothing at all; a half result is wrong either way.
            if (written == 0 || read == 0 || some != read || many != written)
                return Outcome::Refused;
            return std::memcmp(limited, bytes, written) == 0 ? Outcome::Done : Outcome::Wrong;
        }, false);
    }
}

TEST(AllocationFailure, LocaleCopies)
{
    ILocaleImpl original;
    ASSERT_EQ(original.init(50220), ISUCCESS);
    sweep("ILocaleImpl copy and assignment", [&original] {
        ILocaleImpl copy(original);
        ILocaleImpl assigned;
        assigned = original;
        // The engine locale is checked before the code page: a copy without one is the refusal,
        // while a copy that has one but names another code page is Wrong.
        if (!copy.getZvLocale() || !assigned.getZvLocale())
            return Outcome::Refused;
        return copy.getCodePageId() == 50220 && assigned.getCodePageId() == 50220 ? Outcome::Done : Outcome::Wrong;
    });
}

TEST(AllocationFailure, ThreadStructures)
{
    IUtilsCommonImpl utils;
    // The thread's global locale is made again each run; a failed run leaves
    // none, and the next run makes it.
    // Once refused, the locale is made again with nothing armed, so that the
    // run ends with what it began with.
    const auto refused = [&utils] {
        // sweep calls fired() only after this operation returns, so the flag has to survive this
        // early disarm. Otherwise a refused run would be taken for the final one and fail.
        failalloc::disarm();
        utils.initThreadStructs();
        return Outcome::Refused;
    };
    sweep("initThreadStructs", [&utils, &refused] {
        // Dropping the locale first makes each run build it anew; otherwise a run could find the
        // old one and allocate nothing.
        utils.deinitThreadStructs();
        if (utils.initThreadStructs() != ISUCCESS)
            return refused();
        // "--" is a marker: if getLanguageCode reports success without writing a code, the first
        // unit is still a dash and the run is Wrong.
        IUString code(u"--", IUSTRING_ALL);
        // A plain Refused is enough here, because the thread's locale already exists again and
        // needs no repair.
        if (utils.getLanguageCode(code) != ISUCCESS)
            return Outcome::Refused;
        return code.getLength() >= 2 && code.getBuffer()[0] != u'-' ? Outcome::Done : Outcome::Wrong;
    }, false); // a locale the engine could not make is a status, as for an unknown name
    // Leaves the thread with a locale whatever the sweep did, since the catalog tests after this
    // one read it.
    ASSERT_EQ(utils.initThreadStructs(), ISUCCESS);
}

TEST(AllocationFailure, MessageCatalogs)
{
    TempDir dir;
    // The file lies in a language folder, while the catalog is given only the parent folder and
    // the file name. The line starting with $ is a comment in the message file.
    dir.write("en/plugin.msg", "$ plug-in messages\n1001 The file %S could not be read.\n");
    const IUString folder(dir.path().c_str(), IUSTRING_ALL);
    sweep("IMsgCatalogImpl::init", [&folder] {
        IMsgCatalogImpl catalog;
        if (catalog.init(folder, IUString(u"plugin.msg", IUSTRING_ALL)) != ISUCCESS)
            return Outcome::Refused;
        return Outcome::Done;
    }, false); // a catalog the engine does not open is a result, reported nowhere
    // A catalog opened with nothing armed, shared by the next two sweeps so that they fail the
    // lookup and the prefix rather than the opening.
    IMsgCatalogImpl catalog;
    ASSERT_EQ(catalog.init(folder, IUString(u"plugin.msg", IUSTRING_ALL)), ISUCCESS);
    sweep("IMsgCatalogImpl::getMsg", [&catalog] {
        IUString text;
        if (catalog.getMsg(1001, text) != ISUCCESS)
            return Outcome::Refused;
        // getMsg gives the message text as it stands in the file, with %S not yet filled in.
        return same(text, u"The file %S could not be read.");
    });
    sweep("IMsgCatalogImpl::setMsgPrefix", [&catalog] {
        // The first, unarmed run already leaves this prefix in the catalog. Later runs replace it
        // with an equal text, so the number of live blocks can come out even.
        if (catalog.setMsgPrefix(IUString(u"PLUGIN-A-LONGER-PREFIX-THAN-FITS-INSIDE", IUSTRING_ALL)) != ISUCCESS)
            return Outcome::Refused;
        const IUString copy = catalog.getMsgPrefix();
        if (copy.getLength() == 0)
            return Outcome::Refused; // the copy handed out could not be made
        return same(copy, u"PLUGIN-A-LONGER-PREFIX-THAN-FITS-INSIDE");
    });
}

TEST(AllocationFailure, Reporting)
{
    // Reports go to the host; a failure on the way loses the report, never
    // the process.
    sweep("sdkSetLastErrorFromCatalog", [] {
        sdkSetLastErrorFromCatalog(37006, 7u);
        // The call has no result to judge, so the verdict is fixed and sweep checks just that
        // nothing is thrown or leaked.
        return Outcome::Done;
    }, false);
    sweep("sdkSetLastError", [] {
        sdkSetLastError(5, ZvUString(kLong));
        return Outcome::Done;
    }, false);
}

TEST(AllocationFailure, UtilitiesSingleton)
{
    sweep("IUtilsCommonImpl", [] {
        IUtilsCommonImpl utils;
        // The three helpers belong to the object. One missing helper makes the whole object a
        // refusal, even if the others are there.
        if (!utils.getUtilsDate() || !utils.getUtilsDecimal18() || !utils.getUtilsDecimal28())
            return Outcome::Refused;
        return utils.getUtilsDate()->getFixedNumber() == 19 ? Outcome::Done : Outcome::Wrong;
    });
    IUtilsCommonImpl utils;
    sweep("createVersion", [&utils] {
        IVersion* version = utils.createVersion("7.1.3");
        if (!version)
            return Outcome::Refused;
        const bool right = version->getMajor() == 7 && version->getPatchLevel() == 3;
        utils.destroyVersion(version);
        // destroyVersion has to set the caller's pointer to null as well, so the values are read
        // before it and the pointer is tested after it.
        return right && !version ? Outcome::Done : Outcome::Wrong;
    });
    sweep("createLocale", [&utils] {
        ILocale* locale = utils.createLocale(1252);
        if (!locale)
            return Outcome::Refused;
        const bool right = locale->getCodePageId() == 1252;
        utils.destroyLocale(locale);
        return right ? Outcome::Done : Outcome::Wrong;
    });
    TempDir dir;
    // Unlike the earlier catalog test, the file lies directly in the folder given, without a
    // language folder.
    dir.write("plugin.msg", "1 one\n");
    const IUString folder(dir.path().c_str(), IUSTRING_ALL);
    sweep("createMsgCatalog", [&utils, &folder] {
        IMsgCatalog* catalog = utils.createMsgCatalog(folder, IUString(u"plugin.msg", IUSTRING_ALL));
        if (!catalog)
            return Outcome::Refused;
        IUString text;
        const ISTATUS status = catalog->getMsg(1, text);
        // The text is judged and the catalog destroyed before any return, because leaving early on
        // a failed getMsg would leak the catalog and be counted against the library.
        const bool right = IUStrcmp(text.getBuffer(), u"one") == 0;
        utils.destroyMsgCatalog(catalog);
        if (status != ISUCCESS)
            return Outcome::Refused;
        return right ? Outcome::Done : Outcome::Wrong;
    }, false); // as init: no object, nothing reported
    sweep("getLanguageCode", [&utils] {
        IUString code;
        if (utils.getLanguageCode(code) != ISUCCESS)
            return Outcome::Refused;
        return code.getLength() >= 2 ? Outcome::Done : Outcome::Wrong;
    }, false);
}

// The process-wide instance keeps its first success, so it is swept in a
// child process: each failed attempt gives null and leaks nothing, and the
// next call tries again.
TEST(AllocationFailure, UtilitiesInstance)
{
#if defined(_WIN32)
    GTEST_SKIP() << "Windows has no fork: the process-wide instance cannot be swept in a child";
#else
    // The child starts with a copy of the warmed-up state, and the parent never asks for the
    // instance in this file, so the child's first call is really the first.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ruradovoSetReporter(&countingReporter); // the failures assert; keep the log quiet
        for (long n = 1; n < 10000; ++n) {
            const long before = failalloc::liveBlocks();
            failalloc::arm(n);
            IUtilsCommon* utils = IUtilsCommon::getInstance();
            const bool fired = failalloc::fired();
            failalloc::disarm();
            // A first success ends the loop, since later calls would hand out the same instance.
            // _exit is used so that the child does not run the exit handlers it inherited from the
            // test program.
            if (utils)
                _exit(utils->getUtilsDate() && utils->getUtilsDecimal28() ? 0 : 2);
            // Both conditions belong to a proper refusal: null is allowed only after an injected
            // failure, and the failed attempt must have given back all it took.
            if (!fired || failalloc::liveBlocks() != before)
                _exit(3); // null without a failure, or a leak
        }
        // Reached when 9999 attempts in a row gave null.
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False when a signal ended the child. The exit code is meaningful only after this check.
    ASSERT_TRUE(WIFEXITED(status)) << "the child crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: an incomplete instance, 3: null without a failure or a leak";
#endif
}

// 29 February 2024, 13:00, a leap day. The fields not set here are zero because of the empty
// initialiser.
ZvDate sampleDate()
{
    ZvDate date = {};
    date.m_nYear = 2024;
    date.m_nMonth = 2;
    date.m_nDay = 29;
    date.m_nHour = 13;
    return date;
}

TEST(AllocationFailure, DateUtilities)
{
    IUtilsDateImpl dates;
    sweep("createDate", [&dates] {
        ZvDate* date = dates.createDate(sampleDate());
        if (!date)
            return Outcome::Refused;
        // The year is read while the date still exists; after destroyDate the pointer must not be
        // used.
        const bool right = dates.getYear(date) == 2024;
        dates.destroyDate(date);
        return right ? Outcome::Done : Outcome::Wrong;
    });
    sweep("compileFormat, 8-bit", [&dates] {
        IDateCompiledFormat<char>* format = dates.compileFormat("YYYY-MM-DD HH24:MI:SS");
        if (!format)
            return Outcome::Refused;
        dates.destroyCompiledFormat(format);
        return Outcome::Done;
    });
    sweep("compileFormat, UTF-16", [&dates] {
        IDateCompiledFormat<IUChar>* format = dates.compileFormat(u"YYYY-MM-DD HH24:MI:SS");
        if (!format)
            return Outcome::Refused;
        dates.destroyCompiledFormat(format);
        return Outcome::Done;
    });
    // Parses with one template and prints with another, so 2024-02-29 has to come out as
    // 29.02.2024. Each call may run out of memory on its own, hence the two refusals.
    sweep("text with a template", [&dates] {
        ZvDate date = {};
        IUChar text[64] = u"";
        if (dates.setFromText(&date, u"2024-02-29 13:00:00", u"YYYY-MM-DD HH24:MI:SS") != 0)
            return Outcome::Refused;
        if (dates.getText(&date, text, u"DD.MM.YYYY") != 0)
            return Outcome::Refused;
        return IUStrcmp(text, u"29.02.2024") == 0 ? Outcome::Done : Outcome::Wrong;
    }, false);
    // Without a template, getText and setFromText have to agree on the default form, so the day
    // must survive the way out and back.
    sweep("text in the default form", [&dates] {
        ZvDate date = sampleDate();
        char text[64] = "";
        if (dates.getText(&date, text) != ISUCCESS)
            return Outcome::Refused;
        ZvDate back = {};
        if (dates.setFromText(&back, text) != 0)
            return Outcome::Refused;
        return dates.getDay(&back) == 29 ? Outcome::Done : Outcome::Wrong;
    }, false);
}

// The same two sweeps for each decimal size; N is the size parameter of the library's decimal
// types, 2 for 18 digits and 3 for 28.
template <int N> void sweepDecimals(const char* name)
{
    SCOPED_TRACE(name);
    IUtilsDecimalImpl<N> decimals;
    sweep("createDecimal", [&decimals] {
        ZvDecimalFixed<N>* value = decimals.createDecimal();
        if (!value)
            return Outcome::Refused;
        decimals.destroyDecimal(value);
        // destroyDecimal must clear the caller's pointer. One that is not null afterwards could be
        // used again by mistake, so it counts as Wrong.
        return value ? Outcome::Wrong : Outcome::Done;
    }, false); // null, with nothing reported
    // Has no Refused on purpose of the check: the value and the text live on the stack, so a
    // denied allocation must not stop either conversion.
    sweep("decimal text both ways", [&decimals] {
        ZvDecimalFixed<N> value;
        if (decimals.convertFrom(&value, "-12345.678") != ISUCCESS)
            return Outcome::Wrong;
        char text[64];
        IBOOLEAN flag = IFALSE;
        const int length = decimals.toString(&value, text, sizeof text, &flag);
        if (length <= 0)
            return Outcome::Wrong;
        return std::strcmp(text, "-12345.678") == 0 ? Outcome::Done : Outcome::Wrong;
    });
}

TEST(AllocationFailure, DecimalUtilities)
{
    sweepDecimals<2>("18 digits");
    sweepDecimals<3>("28 digits");
}

TEST(AllocationFailure, Serialisation)
{
    sweep("IDSerialDate and IDSerialDecimal", [] {
        ZvDate dates[3] = {sampleDate(), sampleDate(), sampleDate()};
        ZvDate back[3] = {};
        // Room for three elements of up to 64 bytes. The dates are read back before the decimals
        // overwrite the same buffer.
        unsigned char buffer[3 * 64];
        IDSerialDate::serialize(dates, 3, buffer, ITRUE);
        IDSerialDate::deserialize(buffer, back, 3, ITRUE);
        ZvDecimalFixed<3> values[2];
        ZvDecimalFixed<3> read[2];
        IDSerialDecimal<3>::serialize(values, 2, buffer, IFALSE);
        IDSerialDecimal<3>::deserialize(buffer, read, 2, IFALSE);
        // The last date is the one checked, as it is right only if both directions step over the
        // first two elements by the same amount. The decimals are run for allocations and
        // exceptions, and their values are not compared.
        return back[2].m_nDay == 29 ? Outcome::Done : Outcome::Wrong;
    });
}

// Hands its argument back, so that join can show both that the thread ran and that its result
// arrived.
void* echo(void* arg)
{
    return arg;
}

TEST(AllocationFailure, Threads)
{
    sweep("IThreadHandle", [] {
        IThreadHandle handle;
        IThreadHandle copy(handle);
        // A handle that was never given to spawn names no thread, and a copy of it must say the
        // same.
        return copy.getTYKHandle().m_nThread == 0 ? Outcome::Done : Outcome::Wrong;
    });
    sweep("IThreadManager spawn and join", [] {
        IThreadManager manager;
        IThreadHandle worker;
        int job = 7;
        if (manager.spawn(&echo, worker, &job, IFALSE) != ISUCCESS)
            return Outcome::Refused;
        void* result = nullptr;
        // Once spawn has succeeded, join is not allowed to fail. It must also come before the
        // return, because the thread uses job, which lives on this stack frame, and its blocks
        // have to be gone before they are counted.
        if (manager.join(worker, &result) != ISUCCESS)
            return Outcome::Wrong;
        return result == &job ? Outcome::Done : Outcome::Wrong;
    }, false);
    // There is no value to compare the handle with, so this run looks only for exceptions, leaks
    // and unreported refusals.
    sweep("IThreadManager getThreadSelf", [] {
        IThreadManager manager;
        IThreadHandle self = manager.getThreadSelf();
        return Outcome::Done;
    });
}

TEST(AllocationFailure, OutputStreams)
{
    sweep("zostream in memory", [] {
        zostream stream;
        stream << "value " << 42 << u' ' << kLong;
        // A stream that ran out of memory may keep part of the output, but never more than the
        // whole: 6 units for "value ", 2 for 42, 1 for the space and 61 for kLong, 70 together.
        if (!stream.isGood())
            return stream.getLength() <= 9 + IUStrlen(kLong) ? Outcome::Refused : Outcome::Wrong;
        return stream.getLength() == 9 + IUStrlen(kLong) ? Outcome::Done : Outcome::Wrong;
    }, false);
    sweep("zostream to a descriptor", [] {
        zostream stream(1, IFALSE); // standard output: nothing is written until flush
        stream << "";
        return stream.isGood() ? Outcome::Done : Outcome::Refused;
    }, false);
    sweep("IOutputStreamImpl", [] {
        const IUString text(kLong, IUSTRING_ALL);
        if (text.getLength() == 0)
            return Outcome::Refused;
        zostream stream;
        IOutputStreamImpl out;
        // The output object writes into the stream it is given here. The stream is declared first,
        // so it is still alive when the output object is destroyed.
        out.setData(&stream);
        out << "value " << 42 << text;
        out.flush();
        if (!stream.isGood())
            return Outcome::Refused;
        // No space is written after the number this time, so the length is 6 + 2 + 61 = 69.
        return stream.getLength() == 8 + IUStrlen(kLong) ? Outcome::Done : Outcome::Wrong;
    }, false);
}

TEST(AllocationFailure, VectorMemory)
{
    // The block must go back through ivector_free_memory, its counterpart, or the count of live
    // blocks would not come out even.
    sweep("ivector_allocate_memory", [] {
        void* block = ivector_allocate_memory(4096);
        if (!block)
            return Outcome::Refused;
        ivector_free_memory(block);
        return Outcome::Done;
    }, false);
}

} // namespace
