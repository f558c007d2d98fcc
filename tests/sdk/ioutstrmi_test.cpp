// ioutstrmi_test.cpp - IOutputStreamImpl over a memory zostream: slot
// order, attaching, one-to-one forwarding and the two conversions.
#include <zededoze/ioutstrm.h>
#include <zededoze/iustring.h>
#include <zededoze/zostream.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "assert_recorder.h"

namespace {

// An IOutputStreamImpl is attached to a memory zostream, written to through the IOutputStream
// interface, and the stream's text is read back with this helper. One test pins the vtable layout;
// the others cover attaching, forwarding of each value type, the special handling of float and
// IUString, manipulators and misuse. Most forwarding is judged by comparison: the same operation
// goes once through the wrapper and once straight to a second stream, and both texts must agree.
// Using the length keeps zero units that a terminated copy would lose.
std::u16string textOf(const zostream& s)
{
    return std::u16string(s.getText(), s.getLength());
}

// Also used in casts, where it picks the manipulator overload for a null pointer that would
// otherwise fit several.
typedef IOutputStream& (*Manipulator)(IOutputStream&);

#if (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN32)
// Under the Itanium C++ ABI a pointer to a virtual member holds 1 + the
// byte offset of its slot in the vtable.
template <class M>
std::ptrdiff_t slotOf(M member)
{
    // Mirrors the two words of such a member pointer: the encoded slot and the adjustment of this,
    // which is not needed here.
    struct Representation {
        std::uintptr_t ptr;
        std::ptrdiff_t adjust;
    } rep;
    static_assert(sizeof(M) == sizeof(Representation), "Itanium member pointer");
    // Copies the bytes because the language has no cast from a member pointer to an integer.
    std::memcpy(&rep, &member, sizeof rep);
    // With 8-byte pointers, slot 15 is stored as 1 + 15 x 8 = 121, and (121 - 1) / 8 gives 15
    // again.
    return static_cast<std::ptrdiff_t>((rep.ptr - 1) / sizeof(void*));
}

typedef IOutputStream S;

// Callers already compiled reach an operation by its slot number. Reordering, inserting or
// removing a virtual function would make them call a different one without any error at link time.
TEST(IOutputStreamLayout, TheEighteenOperationsKeepTheirSlots)
{
    // The position in this array is the expected slot. The casts are needed to choose one
    // operator<< among the overloads.
    const std::ptrdiff_t slots[] = {
        slotOf(static_cast<S& (S::*)(Manipulator)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(const ZvDecimalFixed<3>&)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(const ZvDecimalFixed<2>&)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(long double)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(double)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(float)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(unsigned long)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(long)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(unsigned int)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(int)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(const IUString&)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(IUChar)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(const IUChar*)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(char)>(&S::operator<<)),
        slotOf(static_cast<S& (S::*)(const char*)>(&S::operator<<)),
        slotOf(&S::put),
        slotOf(&S::write),
        slotOf(&S::flush),
    };
    for (std::ptrdiff_t i = 0; i < 18; ++i)
        EXPECT_EQ(slots[i], i) << "operation " << i;
    // No destructor slot: the interface is exactly its 18 operations.
    EXPECT_EQ(sizeof(IOutputStream), sizeof(void*));
    // One vtable pointer and the pointer to the attached stream. Another data member would change
    // the size.
    EXPECT_EQ(sizeof(IOutputStreamImpl), 2 * sizeof(void*));
}
#endif

TEST(IOutputStreamImpl, AttachesCopiesAndDetachesWithoutOwning)
{
    IOutputStreamImpl none;
    EXPECT_EQ(none.getData(), nullptr);

    zostream text;
    zostream other;
    IOutputStreamImpl a;
    a.setData(&text);
    EXPECT_EQ(a.getData(), &text);
    {
        // A copy takes over the pointer only, so a, copy and assigned all write into one stream
        // and their output joins in call order.
        IOutputStreamImpl copy(a);
        IOutputStreamImpl assigned;
        // Attached elsewhere first, so the assignment has to replace a live attachment. The empty
        // text of other at the end shows that nothing went to the old one.
        assigned.setData(&other);
        IOutputStream& self = (assigned = a);
        EXPECT_EQ(&self, &assigned);
        EXPECT_EQ(copy.getData(), &text);
        EXPECT_EQ(assigned.getData(), &text);
        copy << "x";
        assigned << "y";
    } // destroying the wrappers leaves the stream alone
    a << "z";
    EXPECT_EQ(textOf(text), std::u16string(u"xyz"));
    EXPECT_EQ(other.getLength(), 0u);
    // Null is a valid argument and detaches the wrapper.
    a.setData(nullptr);
    EXPECT_EQ(a.getData(), nullptr);
}

// One operation in two forms. The direct form supplies the expected text, so the table needs no
// literal results and follows the formatting of zostream.
struct ForwardCase {
    const char* name;
    std::function<void(IOutputStream&)> throughFacade;
    std::function<void(zostream&)> direct;
};

TEST(IOutputStreamImpl, EachOperationForwardsToTheStreamOperatorOfItsType)
{
    // The zero in the middle checks that write goes by its count and passes all three units. Being
    // static, the array can be used in lambdas that capture nothing.
    static const IUChar units[] = {u'a', 0, u'b'};
    ZvDecimalFixed<2> d18;
    d18.convertFrom("-12.50", nullptr, '\0', '.');
    ZvDecimalFixed<3> d28;
    d28.convertFrom("1234567890123456789012345678", nullptr, '\0', '.');
    // Several values are chosen so that a wrong overload would change the text: 1e400L is beyond
    // the range of a double, and ~0UL and 4000000000u would turn negative as signed numbers of the
    // same width.
    const ForwardCase cases[] = {
        {"decimal 28", [&](IOutputStream& s) { s << d28; }, [&](zostream& z) { z << d28; }},
        {"decimal 18", [&](IOutputStream& s) { s << d18; }, [&](zostream& z) { z << d18; }},
        {"long double", [](IOutputStream& s) { s << 1e400L; }, [](zostream& z) { z << 1e400L; }},
        {"double", [](IOutputStream& s) { s << 0.1; }, [](zostream& z) { z << 0.1; }},
        {"unsigned long", [](IOutputStream& s) { s << ~0UL; }, [](zostream& z) { z << ~0UL; }},
        {"long", [](IOutputStream& s) { s << -3L; }, [](zostream& z) { z << -3L; }},
        {"unsigned int", [](IOutputStream& s) { s << 4000000000u; }, [](zostream& z) { z << 4000000000u; }},
        {"int", [](IOutputStream& s) { s << -7; }, [](zostream& z) { z << -7; }},
        {"unit", [](IOutputStream& s) { s << u'\u20AC'; }, [](zostream& z) { z << u'\u20AC'; }},
        {"wide text", [](IOutputStream& s) { s << u"w\u00E9"; }, [](zostream& z) { z << u"w\u00E9"; }},
        {"char", [](IOutputStream& s) { s << '\xE9'; }, [](zostream& z) { z << '\xE9'; }},
        {"narrow text", [](IOutputStream& s) { s << "n"; }, [](zostream& z) { z << "n"; }},
        {"put", [](IOutputStream& s) { s.put(u'p'); }, [](zostream& z) { z.put(u'p'); }},
        {"write", [](IOutputStream& s) { s.write(units, 3); }, [](zostream& z) { z.write(units, 3); }},
        {"write none", [](IOutputStream& s) { s.write(units, 0); }, [](zostream& z) { z.write(units, 0); }},
        {"flush", [](IOutputStream& s) { s << 1; s.flush(); }, [](zostream& z) { z << 1; z.flush(); }},
    };
    for (const ForwardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, together with both streams, so a report or leftover text cannot spill
        // into the next one.
        AssertRecorder asserts;
        zostream viaFacade;
        zostream direct;
        IOutputStreamImpl out;
        out.setData(&viaFacade);
        c.throughFacade(out);
        c.direct(direct);
        EXPECT_EQ(textOf(viaFacade), textOf(direct));
        // Two empty streams would also compare equal, so every other case must have written
        // something. For the same reason the flush case first writes a 1.
        if (std::string(c.name) != "write none") {
            EXPECT_GT(direct.getLength(), 0u);
        }
        EXPECT_TRUE(asserts.none());
    }
}

TEST(IOutputStreamImpl, AFloatIsWrittenAsADoubleWithTheFloatFlagSet)
{
    zostream text;
    IOutputStreamImpl out;
    out.setData(&text);
    // A float has no operator of its own in the stream. The wrapper sets m_bFloat and passes a
    // double, and the flag makes the stream print the short form that suits a float.
    out << 0.1f;
    EXPECT_EQ(text.m_bFloat, 0); // the stream cleared it after that double
    // The same value without the flag shows the widened digits, 0.10000000149011612. It also
    // proves that the flag does not stick after the float before it.
    out << u' ' << static_cast<double>(0.1f) << u' ' << 0.1L;
    EXPECT_EQ(text.m_bFloat, 0); // a double or long double does not set it
    EXPECT_EQ(textOf(text), std::u16string(u"0.1 0.10000000149011612 0.1"));

    // The value handed on is the float's own, widened.
    zostream big;
    out.setData(&big);
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 before
    // it reaches the wrapper. The second value is the largest finite float.
    out << 16777217.0f << u' ' << 3.4028235e38f;
    EXPECT_EQ(textOf(big), std::u16string(u"16777216 3.4028235e+38"));
}

TEST(IOutputStreamImpl, AnIUStringIsWrittenUpToItsFirstZeroUnit)
{
    struct Case {
        const char* name;
        IUString text;
        std::u16string expected;
    } cases[] = {
        {"plain", IUString(u"h\u00E9llo", IUSTRING_ALL), u"h\u00E9llo"},
        {"empty", IUString(), u""},
        {"long", IUString(u"a text longer than the engine keeps inline", IUSTRING_ALL),
         u"a text longer than the engine keeps inline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zostream text;
        IOutputStreamImpl out;
        out.setData(&text);
        // The bar marks the end of the text: it makes the empty case observable and would expose
        // anything extra written after the string.
        out << c.text << u'|';
        EXPECT_EQ(textOf(text), c.expected + u"|");
    }
    // A zero unit inside the string ends what the stream receives.
    IUString withZero(u"ab", IUSTRING_ALL);
    // Builds 2 + 1 + 2 = 5 units with the zero in third place, and the length check confirms that
    // the string itself keeps them all.
    withZero.append(u'\0', 1).append(u"cd", 2);
    ASSERT_EQ(withZero.getLength(), 5u);
    zostream text;
    IOutputStreamImpl out;
    out.setData(&text);
    // The string goes to the stream as zero-terminated text, so "cd" is lost here. A caller who
    // needs units behind a zero has to use write with a count.
    out << withZero;
    EXPECT_EQ(textOf(text), std::u16string(u"ab"));
}

// The manipulator is a plain function and cannot capture, so it leaves its findings in these
// globals. The test resets them before use.
IOutputStream* g_seen = nullptr;
int g_calls = 0;
// Stays without a stream. It exists only to be a wrong return value, one that is recognisable by
// its address.
IOutputStreamImpl g_elsewhere;

// Writes through the reference it was given, so the text also proves that the wrapper was attached
// and usable during the call.
IOutputStream& recordingManipulator(IOutputStream& s)
{
    g_seen = &s;
    ++g_calls;
    s << u'!';
    return g_elsewhere; // not the stream: the wrapper returns itself anyway
}

TEST(IOutputStreamImpl, AManipulatorIsCalledOnceWithTheStreamItself)
{
    g_seen = nullptr;
    g_calls = 0;
    zostream text;
    IOutputStreamImpl out;
    out.setData(&text);
    // The result must be the wrapper, whatever the manipulator returned; otherwise the rest of a
    // chained expression would go to another stream.
    IOutputStream& result = (out << recordingManipulator);
    EXPECT_EQ(&result, &out);
    EXPECT_EQ(g_seen, &out);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(textOf(text), std::u16string(u"!"));
}

TEST(IOutputStreamImpl, MisuseIsReportedAndWritesNothing)
{
    const ZvDecimalFixed<2> d18;
    const ZvDecimalFixed<3> d28;
    const IUString someText(u"t", IUSTRING_ALL);
    struct Case {
        const char* name;
        bool attach;
        std::function<void(IOutputStream&)> write;
        // Each broken precondition counts separately: a null manipulator on a wrapper without a
        // stream gives 2 reports, and with a stream 1. A float still gives only 1, although it is
        // passed on as a double.
        std::size_t reports;
    } cases[] = {
        {"no stream: decimal 28", false, [&](IOutputStream& s) { s << d28; }, 1},
        {"no stream: decimal 18", false, [&](IOutputStream& s) { s << d18; }, 1},
        {"no stream: long double", false, [](IOutputStream& s) { s << 1.0L; }, 1},
        {"no stream: double", false, [](IOutputStream& s) { s << 1.0; }, 1},
        {"no stream: float", false, [](IOutputStream& s) { s << 1.0f; }, 1},
        {"no stream: unsigned long", false, [](IOutputStream& s) { s << 1UL; }, 1},
        {"no stream: long", false, [](IOutputStream& s) { s << 1L; }, 1},
        {"no stream: unsigned int", false, [](IOutputStream& s) { s << 1u; }, 1},
        {"no stream: int", false, [](IOutputStream& s) { s << 1; }, 1},
        {"no stream: IUString", false, [&](IOutputStream& s) { s << someText; }, 1},
        {"no stream: unit", false, [](IOutputStream& s) { s << u'u'; }, 1},
        {"no stream: wide text", false, [](IOutputStream& s) { s << u"w"; }, 1},
        {"no stream: char", false, [](IOutputStream& s) { s << 'c'; }, 1},
        {"no stream: narrow text", false, [](IOutputStream& s) { s << "n"; }, 1},
        {"no stream: put", false, [](IOutputStream& s) { s.put(u'p'); }, 1},
        {"no stream: write", false, [](IOutputStream& s) { s.write(u"w", 1); }, 1},
        {"no stream: flush", false, [](IOutputStream& s) { s.flush(); }, 1},
        {"no stream: null manipulator", false, [](IOutputStream& s) { s << static_cast<Manipulator>(nullptr); }, 2},
        {"null manipulator", true, [](IOutputStream& s) { s << static_cast<Manipulator>(nullptr); }, 1},
        {"null wide text", true, [](IOutputStream& s) { s << static_cast<const IUChar*>(nullptr); }, 1},
        {"null narrow text", true, [](IOutputStream& s) { s << static_cast<const char*>(nullptr); }, 1},
        {"null write text", true, [](IOutputStream& s) { s.write(nullptr, 3); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zostream text;
        IOutputStreamImpl out;
        if (c.attach)
            out.setData(&text);
        // Starts after the attaching, so only the call under test is counted.
        AssertRecorder asserts;
        c.write(out);
        EXPECT_EQ(asserts.count("ioutstrmi"), c.reports);
        // The total equals the count for this one unit, so the wrapper stops the bad call itself
        // and no other unit reports it as well.
        EXPECT_EQ(asserts.reports().size(), c.reports);
        // Says most in the attached cases, where a null argument could have reached a live stream.
        EXPECT_EQ(text.getLength(), 0u);
    }
}

} // namespace
