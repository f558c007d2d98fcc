// iverimpl_test.cpp - version objects: parsing with its messages, printing,
// compatibility, copying and the checks on versions that hold none.
#include "sdkcmnin/iverimpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_recorder.h"
#include "host_recorder.h"

namespace {

// Copies by the stored length, so a stray zero unit inside the text would show up in a comparison
// instead of cutting it short.
std::u16string str(const IUString& s)
{
    return std::u16string(s.getBuffer(), s.getLength());
}

// Converts one char at a time, which is right only for ASCII. Where char is signed, a byte such as
// 0xE9 would become 0xFFE9, so non-ASCII expectations are written as u"" literals instead.
std::u16string widen(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

struct Numbers {
    unsigned int major, minor, patch;
};

// The printed form is passed in separately from the numbers, so toString is checked on its own:
// "01.002.0003" must print as 1.2.3. The version has to hold a value, because the getters assert
// on an empty one.
void expectNumbers(const IVersionImpl& v, Numbers n, const std::u16string& canonical)
{
    EXPECT_EQ(v.isInited(), ITRUE);
    EXPECT_EQ(v.getMajor(), n.major);
    EXPECT_EQ(v.getMinor(), n.minor);
    EXPECT_EQ(v.getPatchLevel(), n.patch);
    EXPECT_EQ(str(v.toString()), canonical);
}

struct ParseCase {
    const char* text;
    bool ok;
    Numbers numbers;        // when ok
    const char* delivered;  // when not: the text the host receives after "Error: "
};

// The rows fix the order in which faults are found: left to right, stopping at the first. "7.x"
// has too few parts, but the x is met before the end of the text, so the character is reported. In
// "1.2.3.x" the third full stop comes before the x, so the part count is reported. In
// "0.12345678x.0" the number passes 999999 before the x is reached. Empty parts count as 0, and
// leading zeros do not count towards the limit.
const ParseCase kParseCases[] = {
    {"1.2.3", true, {1, 2, 3}, nullptr},
    {"01.002.0003", true, {1, 2, 3}, nullptr},
    {"1..3", true, {1, 0, 3}, nullptr},
    {"..", true, {0, 0, 0}, nullptr},
    {".5.", true, {0, 5, 0}, nullptr},
    {"999999.999999.999999", true, {999999, 999999, 999999}, nullptr},
    {"0000000000000000000007.0.0", true, {7, 0, 0}, nullptr},
    {"1.2", false, {}, "The version \"1.2\" has fewer than three parts."},
    {"", false, {}, "The version \"\" has fewer than three parts."},
    {"12", false, {}, "The version \"12\" has fewer than three parts."},
    {"1.2.3.4", false, {}, "The version \"1.2.3.4\" has more than three parts."},
    {"1.2.3.", false, {}, "The version \"1.2.3.\" has more than three parts."},
    {"1.2.3.x", false, {}, "The version \"1.2.3.x\" has more than three parts."},
    {"1000000.0.0", false, {}, "Part 1 of the version \"1000000.0.0\" is larger than 999999."},
    {"0.12345678x.0", false, {}, "Part 2 of the version \"0.12345678x.0\" is larger than 999999."},
    {"0.0.1000000", false, {}, "Part 3 of the version \"0.0.1000000\" is larger than 999999."},
    {"99999999999999999999.1.1", false, {}, "Part 1 of the version \"99999999999999999999.1.1\" is larger than 999999."},
    {" 1.2.3", false, {}, "The character 32 in the version \" 1.2.3\" is neither a digit nor a full stop."},
    {"+1.2.3", false, {}, "The character 43 in the version \"+1.2.3\" is neither a digit nor a full stop."},
    {"1.2.3 ", false, {}, "The character 32 in the version \"1.2.3 \" is neither a digit nor a full stop."},
    {"7.x", false, {}, "The character 120 in the version \"7.x\" is neither a digit nor a full stop."},
    {"-1.2.3", false, {}, "The character 45 in the version \"-1.2.3\" is neither a digit nor a full stop."},
    {"x.1.2.3.4", false, {}, "The character 120 in the version \"x.1.2.3.4\" is neither a digit nor a full stop."},
};

// Runs every row through both the narrow and the wide overload, which must agree on the result,
// the stored numbers and the message.
TEST(IVersionImpl, ParsesTextsAndReportsTheFirstFaultExactly)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        // A failed parse leaves a version that was set as it was.
        IVersionImpl fromNarrow(4, 5, 6);
        IVersionImpl fromWide(4, 5, 6);
        // The recorders live for one row only, so a call made by one row cannot be counted in the
        // next.
        AssertRecorder asserts;
        HostRecorder host;
        EXPECT_EQ(fromNarrow.setVersion(c.text), c.ok ? ISUCCESS : IFAILURE);
        EXPECT_EQ(fromWide.setVersion(IUString(c.text, IUSTRING_ALL)), c.ok ? ISUCCESS : IFAILURE);
        if (c.ok) {
            const std::string canonical = std::to_string(c.numbers.major) + "." + std::to_string(c.numbers.minor) +
                                          "." + std::to_string(c.numbers.patch);
            expectNumbers(fromNarrow, c.numbers, widen(canonical));
            expectNumbers(fromWide, c.numbers, widen(canonical));
            EXPECT_EQ(host.count(), 0u);
        } else {
            expectNumbers(fromNarrow, {4, 5, 6}, u"4.5.6");
            expectNumbers(fromWide, {4, 5, 6}, u"4.5.6");
            // Each overload reports its failure once with the same text, so the expected list
            // holds the same call twice.
            const HostCall call{206, 0, u"Error: " + widen(c.delivered), 0};
            EXPECT_EQ(host.calls(), std::vector<HostCall>({call, call}));
        }
        EXPECT_TRUE(asserts.none());
    }
}

// The message gives the code unit in decimal: 0x0662 is 1634 and 0xFF13 is 65299. The row with
// 0x0133 guards against narrowing, since its low byte 0x33 is the ASCII digit 3 and a parser that
// dropped the high byte would accept it.
TEST(IVersionImpl, NamesTheCodeUnitOfACharacterThatIsNotAnAsciiDigit)
{
    struct Case {
        const char16_t* text;
        const char16_t* delivered;
    };
    const Case cases[] = {
        // Other scripts' digits are not version digits.
        {u"1.\u0662.3", u"Error: The character 1634 in the version \"1.\u0662.3\" is neither a digit nor a full stop."},
        {u"1.2.\uFF13", u"Error: The character 65299 in the version \"1.2.\uFF13\" is neither a digit nor a full stop."},
        {u"1.2.\u0133", u"Error: The character 307 in the version \"1.2.\u0133\" is neither a digit nor a full stop."},
    };
    for (const Case& c : cases) {
        HostRecorder host;
        IVersionImpl v(IUString(c.text, IUSTRING_ALL));
        EXPECT_EQ(v.isInited(), IFALSE);
        EXPECT_EQ(host.texts(), Texts({c.delivered}));
    }
    // A narrow text is widened byte by byte.
    HostRecorder host;
    // The byte must be widened as unsigned, giving 233. Sign extension would turn it into 0xFFE9
    // and the message would name 65513.
    IVersionImpl v("1.2.\xE9");
    EXPECT_EQ(v.isInited(), IFALSE);
    EXPECT_EQ(host.texts(),
              Texts({u"Error: The character 233 in the version \"1.2.\u00E9\" is neither a digit nor a full stop."}));
}

// One pair of recorders spans all the constructors, so the final count of two also shows that the
// successful ones and the default one report nothing to the host.
TEST(IVersionImpl, ConstructorsSetOrLeaveEmpty)
{
    AssertRecorder asserts;
    HostRecorder host;
    expectNumbers(IVersionImpl(7, 1, 3), {7, 1, 3}, u"7.1.3");
    // The numeric constructor takes the full unsigned range; the limit of 999999 applies to parsed
    // text only.
    expectNumbers(IVersionImpl(4294967295u, 0, 10), {4294967295u, 0, 10}, u"4294967295.0.10");
    expectNumbers(IVersionImpl("01.2.3"), {1, 2, 3}, u"1.2.3");
    expectNumbers(IVersionImpl(IUString(u"3.2.1", IUSTRING_ALL)), {3, 2, 1}, u"3.2.1");
    IVersionImpl source(5, 6, 7);
    IVersionImpl copied(source);
    expectNumbers(copied, {5, 6, 7}, u"5.6.7");
    EXPECT_TRUE(asserts.none());

    EXPECT_EQ(IVersionImpl().isInited(), IFALSE);
    EXPECT_EQ(IVersionImpl("7.x").isInited(), IFALSE);
    EXPECT_EQ(IVersionImpl(IUString(u"1.2", IUSTRING_ALL)).isInited(), IFALSE);
    EXPECT_EQ(host.count(), 2u) << "each constructor that fails to parse reports once";
    EXPECT_TRUE(asserts.none());
}

// A null text takes a different path from a malformed one: it raises an assert and sends no
// message to the host. A version that already holds numbers keeps them.
TEST(IVersionImpl, NullTextIsAssertedAndSetsNothing)
{
    AssertRecorder asserts;
    HostRecorder host;
    // The cast picks the const char* overload; a bare nullptr does not name one.
    IVersionImpl empty(static_cast<const char*>(nullptr));
    EXPECT_EQ(empty.isInited(), IFALSE);
    IVersionImpl set(1, 2, 3);
    EXPECT_EQ(set.setVersion(static_cast<const char*>(nullptr)), IFAILURE);
    // One entry comes from the constructor and one from setVersion.
    EXPECT_EQ(asserts.units(), Units({"iverimpl", "iverimpl"}));
    asserts.clear();
    expectNumbers(set, {1, 2, 3}, u"1.2.3");
    EXPECT_EQ(host.count(), 0u);
}

// Reading an empty version is asserted but still returns: zeros and an empty text if it never held
// numbers, the old numbers after a reset.
TEST(IVersionImpl, ReadingAVersionThatHoldsNoneIsAsserted)
{
    AssertRecorder asserts;
    IVersionImpl never;
    EXPECT_EQ(never.getMajor(), 0u);
    EXPECT_EQ(never.getMinor(), 0u);
    EXPECT_EQ(never.getPatchLevel(), 0u);
    EXPECT_EQ(str(never.toString()), u"");
    // Four reads give four entries, so toString asserts once for the whole text and not once for
    // each of its three numbers.
    EXPECT_EQ(asserts.units(), Units(4, "iverimpl"));

    IVersionImpl v(4, 5, 6);
    asserts.clear();
    // reset marks the version as empty but leaves the numbers in place, which is why getMajor
    // below still gives 4. Neither reset nor isInited asserts.
    v.reset();
    EXPECT_EQ(v.isInited(), IFALSE);
    EXPECT_TRUE(asserts.none());
    EXPECT_EQ(v.getMajor(), 4u) << "the read goes on with the stored number";
    EXPECT_EQ(asserts.units(), Units({"iverimpl"}));
    v.setVersion(1, 1, 1);
    asserts.clear();
    EXPECT_EQ(v.getMajor(), 1u);
    EXPECT_TRUE(asserts.none());
}

// The patch level plays no part: 7.1.0 satisfies a requirement of 7.1.5. A higher major does not
// make up for anything, so 8.0.0 fails against 7.0.0. The rows with 4294967295 need an unsigned
// comparison; read as signed, that minor would be -1 and both results would flip.
TEST(IVersionImpl, ComponentIsCompatibleWithARequirementOfTheSameMajorAndNoHigherMinor)
{
    struct Case {
        Numbers component, requirement;
        IBOOLEAN expected;
    };
    const Case cases[] = {
        {{7, 3, 0}, {7, 1, 9}, ITRUE},
        {{7, 1, 9}, {7, 3, 0}, IFALSE},
        {{7, 1, 0}, {7, 1, 5}, ITRUE},
        {{8, 0, 0}, {7, 0, 0}, IFALSE},
        {{6, 9, 9}, {7, 0, 0}, IFALSE},
        {{0, 4294967295u, 0}, {0, 0, 0}, ITRUE},
        {{0, 0, 0}, {0, 4294967295u, 0}, IFALSE},
    };
    for (const Case& c : cases) {
        const IVersionImpl component(c.component.major, c.component.minor, c.component.patch);
        const IVersionImpl requirement(c.requirement.major, c.requirement.minor, c.requirement.patch);
        SCOPED_TRACE(HostRecorder::utf8(str(component.toString())) + " with " +
                     HostRecorder::utf8(str(requirement.toString())));
        EXPECT_EQ(component.isCompatibleWithComponent(requirement), c.expected);
    }
}

// Logs which getters are called, on which version, in which order.
class TracingVersion : public IVersionImpl {
public:
    // The log is held by reference, so two versions can write to one string and their calls appear
    // interleaved. The string must outlive both objects.
    TracingVersion(char name, Numbers n, std::string& log) : IVersionImpl(n.major, n.minor, n.patch), m_cName(name), m_log(log) {}
    unsigned int getMajor() const override { return traced("major", IVersionImpl::getMajor()); }
    unsigned int getMinor() const override { return traced("minor", IVersionImpl::getMinor()); }
    unsigned int getPatchLevel() const override { return traced("patch", IVersionImpl::getPatchLevel()); }

private:
    // The base getter runs before this call, as its result is an argument. Each entry ends in a
    // space, so the expected logs do too.
    unsigned int traced(const char* what, unsigned int value) const
    {
        m_log += std::string(1, m_cName) + "." + what + " ";
        return value;
    }
    char m_cName;
    std::string& m_log;
};

TEST(IVersionImpl, ComparisonsReadTheNumbersThroughTheGettersInOrder)
{
    struct Case {
        Numbers a, b;
        bool compatible; // a.isCompatibleWithComponent(b)
        const char* compatibleLog;
        bool equal;      // a.equals(b)
        const char* equalsLog;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true, "a.major b.major a.minor b.minor ", true,
         "b.major a.major b.minor a.minor b.patch a.patch "},
        {{1, 2, 3}, {2, 2, 3}, false, "a.major b.major ", false, "b.major a.major "},
        {{1, 3, 3}, {1, 2, 3}, true, "a.major b.major a.minor b.minor ", false, "b.major a.major b.minor a.minor "},
        {{1, 2, 3}, {1, 2, 4}, true, "a.major b.major a.minor b.minor ", false,
         "b.major a.major b.minor a.minor b.patch a.patch "},
    };
    for (const Case& c : cases) {
        std::string log;
        // Building the objects adds nothing to the log, because a virtual call made while the base
        // is under construction does not reach the overrides.
        TracingVersion a('a', c.a, log);
        TracingVersion b('b', c.b, log);
        EXPECT_EQ(a.isCompatibleWithComponent(b), c.compatible ? ITRUE : IFALSE);
        EXPECT_EQ(log, c.compatibleLog);
        // Without this the entries of the first comparison would stand in front of those of
        // equals.
        log.clear();
        EXPECT_EQ(a.equals(b), c.equal ? ITRUE : IFALSE);
        EXPECT_EQ(log, c.equalsLog);
    }
}

TEST(IVersionImpl, EqualsComparesTheNumbersNotTheTexts)
{
    AssertRecorder asserts;
    IVersionImpl a(1, 2, 3);
    IVersionImpl b("01.2.3");
    IVersionImpl c(1, 2, 4);
    EXPECT_EQ(a.equals(b), ITRUE);
    EXPECT_EQ(b.equals(a), ITRUE);
    EXPECT_EQ(a.equals(c), IFALSE);
    EXPECT_TRUE(asserts.none());

    IVersionImpl empty;
    // The result is left unchecked; only the assert matters. The lower bound of one leaves open
    // how many getters equals calls before it stops. The empty version is then tried on the other
    // side.
    a.equals(empty);
    EXPECT_GE(asserts.count("iverimpl"), 1u) << "an empty version is asserted";
    asserts.clear();
    empty.equals(a);
    EXPECT_GE(asserts.count("iverimpl"), 1u);
}

// copy takes over the numbers and marks the target as set, whatever the state of the source.
// Assignment differs in that it carries the empty state across.
TEST(IVersionImpl, CopyRebuildsTheVersionFromTheNumbers)
{
    AssertRecorder asserts;
    IVersionImpl target(9, 9, 9);
    IVersionImpl source("01.02.03");
    target.copy(source);
    expectNumbers(target, {1, 2, 3}, u"1.2.3");
    target.copy(target);
    expectNumbers(target, {1, 2, 3}, u"1.2.3");
    EXPECT_TRUE(asserts.none()) << "copying onto itself reports nothing";

    IVersionImpl empty;
    target.copy(empty);
    // Three numbers are taken from the empty source, yet only one assert is raised.
    EXPECT_EQ(asserts.units(), Units({"iverimpl"}));
    asserts.clear();
    EXPECT_EQ(target.isInited(), ITRUE) << "copy takes the numbers stored in the empty source";

    IVersionImpl selfEmpty;
    // Copying onto itself must leave before any read. Otherwise this empty version would raise an
    // assert and end up marked as set, as the target above did.
    selfEmpty.copy(selfEmpty);
    EXPECT_TRUE(asserts.none());
    EXPECT_EQ(selfEmpty.isInited(), IFALSE);
}

// Assignment copies the state as well as the numbers, so assigning an empty version empties the
// target, and no assert is raised because no getter check is involved.
TEST(IVersionImpl, AssignmentTakesOverEveryField)
{
    AssertRecorder asserts;
    IVersionImpl target(1, 2, 3);
    const IVersionImpl source(4, 5, 6);
    target = source;
    expectNumbers(target, {4, 5, 6}, u"4.5.6");

    const IVersionImpl empty;
    target = empty;
    EXPECT_EQ(target.isInited(), IFALSE);
    EXPECT_TRUE(asserts.none());

    IVersionImpl self(7, 8, 9);
    // The alias lets the version be assigned to itself through a second name.
    IVersionImpl& alias = self;
    self = alias;
    expectNumbers(self, {7, 8, 9}, u"7.8.9");
    EXPECT_TRUE(asserts.none());
}

// Deleting through IVersion relies on a virtual destructor in the interface. Both the text and the
// numeric setVersion are called through it as well.
TEST(IVersionImpl, DeletesThroughTheInterface)
{
    IVersion* version = new IVersionImpl("2.4.6");
    EXPECT_EQ(version->getMinor(), 4u);
    EXPECT_EQ(version->setVersion("3.0.0"), ISUCCESS);
    version->setVersion(5, 0, 1);
    EXPECT_EQ(str(version->toString()), u"5.0.1");
    delete version;
}

} // namespace
