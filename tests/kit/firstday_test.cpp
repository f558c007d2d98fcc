// firstday_test.cpp - the conveniences kit code reaches for: the scoped
// lock, the global locale chosen from kit code, the last report of a thread.
#include <zededoze.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "assert_recorder.h"
#include "host_recorder.h"
#include "msg_texts.h"

namespace {

// Tests the scoped mutex lock, the choice of the global locale and the last report kept for a
// thread, all through the kit's public calls. Strings are turned into std::u16string here so that
// they can be compared with literals. Lock state is probed from a second thread, and the locale is
// observed through the language code it yields. Where reports matter, a HostRecorder collects the
// texts that reach the host, and they are compared with what the calling thread reads back.
std::u16string text(const IUString& s) { return std::u16string(s.getBuffer(), s.getLength()); }

// Asks from a second thread, since the question is whether others are kept out, not how the
// holder's own attempt ends. A successful try is unlocked at once, so the probe leaves the mutex
// as it found it.
IThreadMutex::EThreadMutexStatus tryLockElsewhere(IThreadMutex& mutex)
{
    IThreadMutex::EThreadMutexStatus status = IThreadMutex::IMUTEX_ERROR;
    std::thread other([&] {
        status = mutex.tryLock();
        if (status == IThreadMutex::IMUTEX_SUCCESS)
            mutex.unlock();
    });
    // The join comes before status is read, and the lambda's references to locals stay valid until
    // then.
    other.join();
    return status;
}

TEST(IThreadMutexLock, HoldsTheMutexForItsScope)
{
    IThreadMutex mutex;
    {
        IThreadMutexLock lock(mutex);
        EXPECT_TRUE(lock.isLocked());
        EXPECT_EQ(lock.getStatus(), IThreadMutex::IMUTEX_SUCCESS);
        EXPECT_EQ(tryLockElsewhere(mutex), IThreadMutex::IMUTEX_BUSY);
    }
    EXPECT_EQ(tryLockElsewhere(mutex), IThreadMutex::IMUTEX_SUCCESS);
}

TEST(IThreadMutexLock, AFailedLockReleasesNothing)
{
    IThreadMutex mutex;
    IThreadMutexLock outer(mutex);
    {
        IThreadMutexLock inner(mutex); // the holder locks again: an error, not a deadlock
        EXPECT_FALSE(inner.isLocked());
        EXPECT_EQ(inner.getStatus(), IThreadMutex::IMUTEX_ERROR);
    }
    // Had the inner lock's destructor unlocked the mutex, this probe would get IMUTEX_SUCCESS.
    EXPECT_EQ(tryLockElsewhere(mutex), IThreadMutex::IMUTEX_BUSY); // still the outer lock's
}

ISTATUS languageOf(std::u16string& code)
{
    IUString s;
    ISTATUS status = IUtilsCommon::getInstance()->getLanguageCode(s);
    code = text(s);
    return status;
}

TEST(ISetGlobalLocale, ChoosesTheGlobalLocaleWithoutADowncast)
{
    HostRecorder host;
    std::u16string code;
    ASSERT_EQ(ISetGlobalLocale("de_DE.1252"), ISUCCESS);
    ASSERT_EQ(languageOf(code), ISUCCESS);
    EXPECT_EQ(code, u"de");

    // An unknown name changes nothing, not even the kept name.
    EXPECT_EQ(ISetGlobalLocale("xx_YY"), IFAILURE);
    EXPECT_EQ(ISetGlobalLocale("de.99999"), IFAILURE);
    // The language is asked again after this call, so a name kept from the failed attempts would
    // show up as a code other than de.
    ASSERT_EQ(IUtilsCommon::getInstance()->initThreadStructs(), ISUCCESS);
    ASSERT_EQ(languageOf(code), ISUCCESS);
    EXPECT_EQ(code, u"de");
    // The two unknown names fail through the status alone, with no report to the host; the null
    // name below does produce one.
    EXPECT_EQ(host.count(), 0u);

    EXPECT_EQ(ISetGlobalLocale(nullptr), IFAILURE);
    EXPECT_EQ(host.texts(), Texts({reported(zdz::msgno::kNullArgument)}));

    // The default: English in UTF-8.
    ASSERT_EQ(ISetGlobalLocale(""), ISUCCESS);
    ASSERT_EQ(languageOf(code), ISUCCESS);
    EXPECT_EQ(code, u"en");
    // U+00E9 takes the two bytes C3 A9 in UTF-8, where a single-byte code page would give one, so
    // the result shows which code page is in force.
    IMBCSString bytes(u"\u00e9", nullptr); // the global locale's code page
    EXPECT_EQ(std::string(bytes.getBuffer()), "\xc3\xa9");
    IUtilsCommon::getInstance()->deinitThreadStructs();
}

TEST(SdkGetLastReport, AThreadReadsBackItsOwnLastReport)
{
    HostRecorder host;
    sdkClearLastReport();
    // Starts with text in it, so the check proves that the call empties the string when there is
    // no report.
    IUString got(u"stale");
    EXPECT_EQ(sdkGetLastReport(got), 0);
    EXPECT_EQ(text(got), u"");

    // An argument createLocale refuses: it returns null and leaves report 37006, whose text must
    // match the one the host received.
    ILocale* none = IUtilsCommon::getInstance()->createLocale(7);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(sdkGetLastReport(got), 37006);
    ASSERT_EQ(host.texts().size(), 1u);
    EXPECT_EQ(text(got), host.texts()[0]);

    sdkSetLastError(50001, ZvUString(u"Disk full"));
    EXPECT_EQ(sdkGetLastReport(got), 50001);
    EXPECT_EQ(text(got), u"Error: Disk full");

    int otherNumber = -1;
    std::u16string otherText = u"unset";
    std::thread other([&] {
        IUString t;
        otherNumber = sdkGetLastReport(t);
        otherText = text(t);
        // Set after this thread has read its empty state. The first thread must still see 50001
        // after the join, not 37005.
        sdkSetLastErrorFromCatalog(37005); // its own, unseen by this thread
    });
    other.join();
    EXPECT_EQ(otherNumber, 0);
    EXPECT_EQ(otherText, u"");
    EXPECT_EQ(sdkGetLastReport(got), 50001);

    sdkClearLastReport();
    EXPECT_EQ(sdkGetLastReport(got), 0);
    EXPECT_EQ(text(got), u"");
}

// The inserts of a report keep their types, as sprint's do.
TEST(SdkSetLastErrorFromCatalogKit, InsertsKeepTheirTypes)
{
    HostRecorder host;
    AssertRecorder asserts;
    const IUString version(u"7.x");
    sdkSetLastErrorFromCatalog(zdz::msgno::kVersionBadCharacter, 120, version);
    sdkSetLastError(50001, IUString(u"Disk full"));
    // Checked before the mismatched call, so the single iuformat assertion expected below can only
    // come from that call.
    EXPECT_TRUE(asserts.none());
    // The report still reaches the host, with %u left standing in its text.
    sdkSetLastErrorFromCatalog(zdz::msgno::kUnknownCodePage, version); // %u given a text
    EXPECT_EQ(asserts.units(), Units({"iuformat"}));
    EXPECT_EQ(host.texts(), Texts({reported(zdz::msgno::kVersionBadCharacter, {u"120", u"7.x"}), u"Error: Disk full",
                                   u"Error: The code page %u is not known."}));
}

} // namespace
