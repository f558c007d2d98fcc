// assert_recorder.h - lets a test see which assertions the library reported.
//
//   AssertRecorder asserts;                 // installs itself, restores on destruction
//   text.mid(99, 1);
//   EXPECT_EQ(asserts.units(), Units({"zvustring"}));
//   EXPECT_TRUE(asserts.none());
//
// A unit is named by the stem of the file that asserted ("iustring" for
// .../common/sdk/iustring.cpp). Reports from every thread are recorded.
#ifndef ZEDEDOZE_TESTS_ASSERT_RECORDER_H
#define ZEDEDOZE_TESTS_ASSERT_RECORDER_H

#include <zededoze/ruradovo.h>

#include <string>
#include <vector>

using Units = std::vector<std::string>;

struct AssertReport {
    std::string unit; // file stem
    std::string file; // as reported
    int line;
};

class AssertRecorder {
public:
    // result is what the recording reporter returns to the library.
    explicit AssertRecorder(int result = 0);
    ~AssertRecorder();
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;

    std::vector<AssertReport> reports() const;
    Units units() const;      // the stems, in report order
    bool none() const { return reports().empty(); }
    std::size_t count(const std::string& unit) const;
    void clear();

    static std::string stemOf(const char* file);

private:
    RuradovoReporter m_previous;
};

#endif
