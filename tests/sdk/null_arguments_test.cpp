// null_arguments_test.cpp - every public call with a pointer argument the
// library would read or write, given a null one: no crash, the failure the
// header documents, and the null noticed (asserted or reported).
//
// Pointers that may be null by contract are not rows: a null locale, the
// text of an IMBCSString, a null text written to a stream, the registry path
// of IGetProductInstallDir, the flag of toString, a null record given to
// compare, isNegative, isValid and the date field getters (a value of its
// own for them), the name of getFunctionAddr, ITss::set(nullptr),
// ivector_free_memory(nullptr), a null pointer given to a destroy
// operation, a null result of join or length of ZvDate::Get) are not rows.
#include <zededoze.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "assert_recorder.h"
#include "host_recorder.h"

namespace {

// The accessors fetch the singleton at each use, so the captureless lambdas in the tables can
// reach the library without capturing fixture state.
IUtilsCommon* utils() { return IUtilsCommon::getInstance(); }
const IUtilsDate* dates() { return utils()->getUtilsDate(); }
const IUtilsDecimal<2>* dec18() { return utils()->getUtilsDecimal18(); }
const IUtilsDecimal<3>* dec28() { return utils()->getUtilsDecimal28(); }

// Typed nulls pick the overload under test. A bare nullptr would fit the char and the IUChar
// version of a call such as set or compileFormat equally well, and the row would not compile.
const IUChar* const kNullU = nullptr;
const char* const kNullC = nullptr;

// One table entry. The label names the call in a failure message, and the function makes the call
// and returns true when the result is the expected one. std::function lets lambdas with and
// without captures share an array.
struct Row {
    const char* call;
    std::function<bool()> failsAsDocumented;
};

// Supplies a real locale and a real date, so that a row can leave a single argument null and its
// failure can be traced to that argument. The tables go through run(), which also demands that the
// null was noticed.
class NullArguments : public ::testing::Test {
protected:
    // A failed ASSERT_NE leaves SetUp at once and googletest then skips the test body, so no row
    // runs with a missing locale or date. TearDown still runs in that case.
    void SetUp() override
    {
        m_pLocale = utils()->createLocale(1252);
        ASSERT_NE(m_pLocale, nullptr);
        m_pDate = dates()->createDate();
        ASSERT_NE(m_pDate, nullptr);
    }
    // May receive a null member when SetUp stopped early, which the destroy operations accept by
    // contract.
    void TearDown() override
    {
        utils()->destroyLocale(m_pLocale);
        dates()->destroyDate(m_pDate);
    }

    // Makes two independent checks per row: the call gave the expected result, and it left a trace
    // in at least one recorder. The count is passed separately because the array arrives here as a
    // plain pointer.
    void run(const Row* rows, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(rows[i].call);
            // Both recorders must exist before the row's call and are built anew for each row.
            // Declared outside the loop, they would let the report of one row satisfy the check of
            // the next.
            AssertRecorder asserts;
            HostRecorder host;
            // EXPECT rather than ASSERT, so a failing row does not keep the remaining ones from
            // running.
            EXPECT_TRUE(rows[i].failsAsDocumented());
            // The two counts are added because either channel will do: one assertion and no host
            // report gives 1, which passes, while a quiet failure gives 0 and does not.
            EXPECT_GT(asserts.reports().size() + host.count(), 0u) << "the null went unnoticed";
        }
    }

    // Null until SetUp has created them, so TearDown has a defined value to pass on even if
    // creating the locale fails.
    ILocale* m_pLocale = nullptr;
    ZvDate* m_pDate = nullptr;
};

TEST_F(NullArguments, Strings)
{
    IUString s(u"abc");
    // The constructor, set and sprint rows expect an empty string. The editing rows expect a null
    // text to add or remove nothing: append on "a" must leave length 1 although a length of 1 was
    // passed with the null. The replace row accepts any length up to the original 2.
    const Row rows[] = {
        {"IUString(const char*)", [] { IUString t(kNullC); return t.getLength() == 0; }},
        {"IUString(const IUChar*)", [] { IUString t(kNullU); return t.getLength() == 0; }},
        {"IUString(const char*, locale)", [] { IUString t(kNullC, (const ILocale*)nullptr); return t.isEmpty() == ITRUE; }},
        {"set(const char*)", [&] { s.set(kNullC, 3); return s.isEmpty() == ITRUE; }},
        {"set(const IUChar*)", [&] { s.set(kNullU, 3); return s.isEmpty() == ITRUE; }},
        {"set(const char*, locale)", [&] { s.set(kNullC, m_pLocale); return s.isEmpty() == ITRUE; }},
        {"compare", [&] { IUString t(u"a"); return t.compare(nullptr) > 0; }},
        {"find(text)", [&] { IUString t(u"a"); return t.find(kNullU, 0) == 0; }}, // the empty text, found at start
        {"append(text)", [&] { IUString t(u"a"); t.append(kNullU, 1); return t.getLength() == 1; }},
        {"replace(text)", [&] { IUString t(u"ab"); t.replace(0, 1, kNullU, 1); return t.getLength() <= 2; }},
        {"strip(set)", [&] { IUString t(u"a"); t.strip(kNullU, IUString::ISTRIP_BOTH); return t.getLength() == 1; }},
        {"sprint(const char*)", [&] { IUString t(u"a"); t.sprint(kNullC); return t.isEmpty() == ITRUE; }},
        {"sprint(const IUChar*)", [&] { IUString t(u"a"); t.sprint(kNullU); return t.isEmpty() == ITRUE; }},
        {"IUFormatArgs", [&] { IUString t(u"a"); IUFormatArgs(t, kNullC, nullptr, 0); return t.isEmpty() == ITRUE; }},
        {"IUFormatArgs, args", [&] { IUString t(u"a"); IUFormatArgs(t, "%d", nullptr, 1); return t.isEmpty() == ITRUE; }},
    };
    // The element count has to be computed here, where rows is still an array. Inside run() sizeof
    // would measure a pointer.
    run(rows, sizeof rows / sizeof rows[0]);
}

// The engine string reads a null text as an empty one, quietly (its
// callers in the library assert first): no crash, the empty text's result.
TEST(NullArgumentsOfTheEngineString, ReadAsAnEmptyText)
{
    // A separate row type, because these rows must not go through run(): a quiet call would fail
    // its demand for a report. The results also differ from the IUString table, as find on a null
    // text gives NOT_FOUND here but 0 there.
    struct EngineRow {
        const char* call;
        std::function<bool()> givesTheEmptyTextsResult;
    } rows[] = {
        {"ZvUString::assign", [] { ZvUString z(u"a"); z.assign(kNullU, 1); return z.getLength() == 0; }},
        {"ZvUString::assignASCII", [] { ZvUString z(u"a"); z.assignASCII(kNullC, 1); return z.getLength() == 0; }},
        {"ZvUString::assignMBCS", [] { ZvUString z(u"a"); return z.assignMBCS(kNullC, nullptr) == 0 && z.getLength() == 0; }},
        {"ZvUString::replace", [] { ZvUString z(u"ab"); z.replace(0, 1, kNullU, 1); return z.getLength() == 1; }},
        {"ZvUString::append", [] { ZvUString z(u"a"); z.append(kNullU, 1); return z.getLength() == 1; }},
        {"ZvUString::find", [] { ZvUString z(u"a"); return z.find(kNullU, 0) == ZvUString::NOT_FOUND; }},
        {"ZvUString::strip", [] { ZvUString z(u"a"); z.strip(kNullU, ZvUString::STRIP_BOTH); return z.getLength() == 1; }},
        {"ZvUString::sprint", [] { ZvUString z(u"a"); z.sprint(kNullC); return z.getLength() == 0; }},
    };
    for (const EngineRow& row : rows) {
        SCOPED_TRACE(row.call);
        EXPECT_TRUE(row.givesTheEmptyTextsResult());
    }
    // Created after the loop, so the count of exactly one below belongs to the direct
    // IAssertHandler call and not to any engine string row.
    AssertRecorder asserts;
    EXPECT_EQ(IAssertHandler(nullptr, 1), 0); // a null file is handed on, not read
    EXPECT_EQ(asserts.count(""), 1u);
}

TEST_F(NullArguments, WideTextFunctions)
{
    // Starts non-empty so that the IUStrcpy row can see the null source turn buffer[0] from 'x'
    // into 0. The IUStrncpy row puts the 'x' back first, since the earlier row has cleared it.
    IUChar buffer[8] = {u'x', 0};
    // The IUStrtoL and IUStrtoD rows point this at real text just before the call, so finding it
    // null afterwards proves the function wrote it.
    const IUChar* end = u"";
    // Set to ITRUE again before each integer conversion. Without that, the IFALSE left by
    // IUToInt32 would make the IUToInt64 check pass even if nothing were written.
    IBOOLEAN flag = ITRUE;
    // The comparison rows fix an order in which null sorts below "a" and equals another null,
    // whichever side it is on. The two IUStrchr rows differ in the constness of the pointer, which
    // selects the overload.
    const Row rows[] = {
        {"IUStrcmp a", [] { return IUStrcmp(nullptr, u"a") < 0; }},
        {"IUStrcmp b", [] { return IUStrcmp(u"a", nullptr) > 0; }},
        {"IUStricmp", [] { return IUStricmp(nullptr, nullptr) == 0; }},
        {"IUStrncmp", [] { return IUStrncmp(u"a", nullptr, 1) > 0; }},
        {"IUStrnicmp", [] { return IUStrnicmp(nullptr, u"a", 1) < 0; }},
        {"IUStrcpy dest", [] { return IUStrcpy(nullptr, u"a") == nullptr; }},
        {"IUStrcpy src", [&] { return IUStrcpy(buffer, nullptr) == buffer && buffer[0] == 0; }},
        {"IUStrncpy dest", [] { return IUStrncpy(nullptr, u"a", 1) == nullptr; }},
        {"IUStrncpy src", [&] { buffer[0] = u'x'; return IUStrncpy(buffer, nullptr, 1) == buffer; }},
        {"IUStrlen", [] { return IUStrlen(nullptr) == 0; }},
        {"IUStrtoL", [&] { end = u"x"; return IUStrtoL(nullptr, &end, 10) == 0 && end == nullptr; }},
        {"IUToL", [] { return IUToL(nullptr) == 0; }},
        {"IUToInt32", [&] { flag = ITRUE; return IUToInt32(nullptr, flag) == 0 && flag == IFALSE; }},
        {"IUToInt64", [&] { flag = ITRUE; return IUToInt64(nullptr, flag) == 0 && flag == IFALSE; }},
        {"IUStrtoD", [&] { end = u"x"; return IUStrtoD(nullptr, &end, nullptr) == 0.0 && end == nullptr; }},
        {"IUToD", [] { return IUToD(nullptr, nullptr) == 0.0; }},
        {"IUStrchr const", [] { return IUStrchr(kNullU, u'a') == nullptr; }},
        {"IUStrchr", [] { return IUStrchr((IUChar*)nullptr, u'a') == nullptr; }},
    };
    run(rows, sizeof rows / sizeof rows[0]);
}

TEST_F(NullArguments, LocalesCatalogsVersionsAndReports)
{
    // A marker value: isValidStr must fail and leave the 7 untouched.
    unsigned int position = 7;
    IBOOLEAN truncated = ITRUE;
    int consumed = 7;
    // Left uninitialised on purpose of the calls: they serve as valid destinations, and the rows
    // look at the returned 0, never at the contents.
    char bytes[8];
    IUChar units[8];
    // The form of failure follows the call: 0 for conversions, null for createVersion, IFAILURE
    // for status results. A constructor can return nothing, so IVersionImpl is asked through
    // isInited. Sorting a null base has no result either, so returning from it is enough, while a
    // null comparison must leave the 3 in front, where a sorted array would have 1.
    const Row rows[] = {
        {"isValidStr", [&] { return m_pLocale->isValidStr(nullptr, position) == IFALSE && position == 7; }},
        {"U2M source", [&] { return m_pLocale->U2M(nullptr, bytes) == 0; }},
        {"U2M destination", [&] { return m_pLocale->U2M(u"a", nullptr) == 0; }},
        {"M2U source", [&] { return m_pLocale->M2U(nullptr, units) == 0; }},
        {"M2U destination", [&] { return m_pLocale->M2U("a", nullptr) == 0; }},
        {"M2U bounded", [&] { return m_pLocale->M2U(nullptr, 1, units, 8, truncated) == 0; }},
        {"U2MLimited", [&] { return m_pLocale->U2MLimited(nullptr, 1, bytes, 8, ITRUE, consumed) == 0; }},
        {"createVersion", [] { return utils()->createVersion(kNullC) == nullptr; }},
        {"IVersionImpl(const char*)", [] { IVersionImpl v(kNullC); return v.isInited() == IFALSE; }},
        {"setVersion", [] { IVersionImpl v(1, 2, 3); return v.setVersion(nullptr) == IFAILURE; }},
        {"ISetGlobalLocale", [] { return ISetGlobalLocale(nullptr) == IFAILURE; }},
        {"IGetProductInstallDir buffer", [] { return IGetProductInstallDir("SOFTWARE\\x", nullptr, 8) == IFAILURE; }},
        {"IDynLoadLib::load", [] { IDynLoadLib l; return l.load(kNullC, IFALSE) == IFAILURE; }},
        {"IInterlockedIncrement", [] { return IInterlockedIncrement(nullptr) == 0; }},
        {"IInterlockedDecrement", [] { return IInterlockedDecrement(nullptr) == 0; }},
        {"IThreadManager::spawn", [] {
             // The manager and the handle are real objects local to the row, so the failure cannot
             // come from a missing handle.
             IThreadManager m;
             IThreadHandle h;
             return m.spawn(nullptr, h, nullptr, IFALSE) == IFAILURE;
         }},
        {"ivector_qsort base", [] { ivector_qsort(nullptr, 3, 4, [](const void*, const void*, void*) { return 0; }, nullptr); return true; }},
        {"ivector_qsort compare", [] { int v[3] = {3, 1, 2}; ivector_qsort(v, 3, 4, nullptr, nullptr); return v[0] == 3; }},
    };
    run(rows, sizeof rows / sizeof rows[0]);
}

TEST_F(NullArguments, Dates)
{
    IUChar ubuf[64];
    char cbuf[64];
    std::int64_t seconds = 5;
    int fraction = 5;
    // Matches the size of cbuf, so the compiled-format row offers a valid buffer and length and
    // leaves the format as the null.
    unsigned int length = 64;
    // The pointer type steers setFromText and getText to their compiled-format overloads, which
    // kNullC would not do.
    const IDateCompiledFormat<char>* nullFormat = nullptr;
    // The other arguments are kept valid, so the null is the reason for failing: 2004-02-29, for
    // instance, is a real leap day. Some calls are held to IFAILURE and others to any non-zero
    // result. The serialize and deserialize rows return true unconditionally, so their real check
    // is the report that run() requires.
    const Row rows[] = {
        {"compileFormat(IUChar)", [] { return dates()->compileFormat(kNullU) == nullptr; }},
        {"compileFormat(char)", [] { return dates()->compileFormat(kNullC) == nullptr; }},
        {"setDate", [] { return dates()->setDate(nullptr, 2004, 2, 29, 0, 0, 0, 0) == IFAILURE; }},
        {"setFromText date", [] { return dates()->setFromText(nullptr, "2004-02-29 13:45:30") != 0; }},
        {"setFromText text", [&] { return dates()->setFromText(m_pDate, kNullC) != 0; }},
        {"setFromText utext", [&] { return dates()->setFromText(m_pDate, kNullU) != 0; }},
        {"setFromText format", [&] { return dates()->setFromText(m_pDate, "2004", kNullC) != 0; }},
        {"setFromText compiled", [&] { return dates()->setFromText(m_pDate, "2004", nullFormat) != 0; }},
        {"setFromSeconds", [] { return dates()->setFromSeconds(nullptr, IFALSE, 0, 0) == IFAILURE; }},
        {"getText date", [&] { return dates()->getText(nullptr, cbuf) == IFAILURE; }},
        {"getText buffer", [&] { return dates()->getText(m_pDate, (char*)nullptr) == IFAILURE; }},
        {"getText ubuffer", [&] { return dates()->getText(m_pDate, (IUChar*)nullptr) == IFAILURE; }},
        {"getText format", [&] { return dates()->getText(m_pDate, cbuf, kNullC) != 0; }},
        {"getText compiled", [&] { return dates()->getText(m_pDate, cbuf, nullFormat, &length) != 0; }},
        {"getText utf16 buffer", [&] { return dates()->getText(m_pDate, (IUChar*)nullptr, u"YYYY") != 0; }},
        {"getSeconds date", [&] { return dates()->getSeconds(nullptr, IFALSE, &seconds, &fraction) == IFAILURE; }},
        {"getSeconds seconds", [&] { return dates()->getSeconds(m_pDate, IFALSE, nullptr, &fraction) == IFAILURE; }},
        {"ZvDate::Set", [&] { return m_pDate->Set(kNullC) != 0; }},
        {"ZvDate::Set format", [&] { return m_pDate->Set("2004", kNullC) != 0; }},
        {"ZvDate::Get", [&] { return m_pDate->Get((char*)nullptr) != 0; }},
        {"ZvDate::Get format", [&] { return m_pDate->Get(ubuf, kNullU) != 0; }},
        {"IDSerialDate::serialize", [] { IDSerialDate::serialize(nullptr, 1, nullptr, IFALSE); return true; }},
        {"IDSerialDate::deserialize", [] { IDSerialDate::deserialize(nullptr, nullptr, 1, IFALSE); return true; }},
    };
    run(rows, sizeof rows / sizeof rows[0]);
}

TEST_F(NullArguments, Decimals)
{
    char text[32];
    IBOOLEAN flag = IFALSE;
    double d = 5;
    // Handed over as an output together with a null value. Still holding 5 afterwards shows that
    // the failed conversion wrote nothing; u64 works the same way.
    std::int64_t i64 = 5;
    std::uint64_t u64 = 5;
    int i32 = 5;
    ZvDecimalFixed<2> value;
    // toString signals failure with -1 rather than 0, which keeps it apart from a length: a
    // successful call returns the number of characters, as the 3 in the last test shows.
    const Row rows[] = {
        {"assign target", [&] { return dec18()->assign(nullptr, &value) == IFAILURE; }},
        {"assign source", [&] { return dec18()->assign(&value, nullptr) == IFAILURE; }},
        {"convertFrom text", [&] { return dec18()->convertFrom(&value, kNullC) == IFAILURE; }},
        {"convertFrom value", [] { return dec18()->convertFrom(nullptr, "1") == IFAILURE; }},
        {"convertFrom double", [] { return dec28()->convertFrom(nullptr, 1.5) == IFAILURE; }},
        {"toString value", [&] { return dec18()->toString(nullptr, text, 32, &flag) == -1; }},
        {"toString buffer", [&] { return dec18()->toString(&value, nullptr, 32, &flag) == -1; }},
        {"toDouble", [&] { return dec18()->toDouble(&value, nullptr) == IFAILURE && d == 5; }},
        {"toInt64", [&] { return dec18()->toInt64(nullptr, &i64) == IFAILURE && i64 == 5; }},
        {"toUnsignedInt64", [&] { return dec28()->toUnsignedInt64(nullptr, &u64) == IFAILURE && u64 == 5; }},
        {"toInt32", [&] { return dec18()->toInt32(&value, nullptr) == IFAILURE && i32 == 5; }},
        {"ZvDecimalImpl::convertFrom", [&] {
             // This conversion reports through an exception, not a status, so the row has to turn
             // the throw into a bool.
             try {
                 value.convertFrom(nullptr, nullptr, '\0', '.');
             } catch (const ZiZodException& e) {
                 // The reason is compared too, so a ZiZodException thrown for some other cause
                 // fails the row.
                 return e.getReason() == ZiZodException::ZIZOD_NOT_A_NUMBER;
             }
             // Reached when nothing was thrown, which counts as a failure of the row.
             return false;
         }},
        {"ZiZodStringConvert::toString", [&] {
             // Start values that differ from the expected 1 and 0, so a match proves that the call
             // set both.
             int first = 0, second = 7;
             // Unlike the decimal utilities above, this call must return a positive value despite
             // the null buffer. The && guarantees that first and second are read after the call
             // has finished.
             return ZiZodStringConvert<char, 2>::toString(nullptr, 32, first, second, value.m_integer, 0, '\0', '.', -1) > 0 &&
                    first == 1 && second == 0;
         }},
        {"IDSerialDecimal::serialize", [] { IDSerialDecimal<2>::serialize(nullptr, 1, nullptr, IFALSE); return true; }},
        {"IDSerialDecimal::deserialize", [] { IDSerialDecimal<3>::deserialize(nullptr, nullptr, 1, IFALSE); return true; }},
    };
    run(rows, sizeof rows / sizeof rows[0]);
}

TEST_F(NullArguments, Streams)
{
    // Declared before the stream that writes into it, so it is destroyed after it and the pointer
    // given to setData stays valid throughout.
    zostream memory;
    IOutputStreamImpl out;
    out.setData(&memory);
    // The text rows flush before measuring, since characters still held by the stream would not
    // show in memory. The rows share one memory, so text written by one would also fail those
    // after it. The cast gives the null manipulator a function type, which selects that overload.
    const Row rows[] = {
        {"<< const IUChar*", [&] { out << kNullU; out.flush(); return memory.getLength() == 0; }},
        {"<< const char*", [&] { out << kNullC; out.flush(); return memory.getLength() == 0; }},
        {"write", [&] { out.write(nullptr, 3); out.flush(); return memory.getLength() == 0; }},
        {"<< manipulator", [&] { out << (IOutputStream & (*)(IOutputStream&)) nullptr; return memory.getLength() == 0; }},
    };
    run(rows, sizeof rows / sizeof rows[0]);
}

// The flag of toString is optional: without it the text is still written.
TEST(NullArgumentsByContract, TheFlagOfToStringIsOptional)
{
    // In place before the conversion as well as toString, so the final check covers both calls.
    AssertRecorder asserts;
    ZvDecimalFixed<2> value;
    value.convertFrom("-1.50", nullptr, '\0', '.');
    // Deliberately shorter than the value's text: four elements hold three characters and the
    // terminator, so "-1.50" is cut to "-1." and the result is 3.
    char text[4];
    EXPECT_EQ(IUtilsCommon::getInstance()->getUtilsDecimal18()->toString(&value, text, sizeof text), 3);
    EXPECT_STREQ(text, "-1.");
    // Neither the omitted flag nor the shortened text may raise an assertion, in contrast to the
    // null value and null buffer rows of the Decimals table.
    EXPECT_TRUE(asserts.none());
}

} // namespace
