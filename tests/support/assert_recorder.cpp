// assert_recorder.cpp - the recording assertion reporter of the tests.
#include "assert_recorder.h"

#include <cstring>
#include <mutex>

namespace {

// Records the assertions the library reports, by installing a reporter that appends each one to a
// log. The log, its lock and the reply value are process-wide because the reporter is a plain
// function, so recorders alive at the same time share one log.
std::mutex g_lock;
std::vector<AssertReport> g_reports;
int g_result = 0;

int recordingReporter(const char* file, int line)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_reports.push_back({AssertRecorder::stemOf(file), file ? file : "", line});
    return g_result;
}

} // namespace

AssertRecorder::AssertRecorder(int result)
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        g_reports.clear();
        g_result = result;
    }
    // Installed only after the log is emptied, so nothing reported through it is wiped by the
    // clear above.
    m_previous = ruradovoSetReporter(&recordingReporter);
}

AssertRecorder::~AssertRecorder()
{
    // Nested recorders must end in reverse order, as each puts back the reporter it found.
    ruradovoSetReporter(m_previous);
}

std::vector<AssertReport> AssertRecorder::reports() const
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_reports;
}

Units AssertRecorder::units() const
{
    Units stems;
    for (const AssertReport& report : reports())
        stems.push_back(report.unit);
    return stems;
}

std::size_t AssertRecorder::count(const std::string& unit) const
{
    std::size_t n = 0;
    for (const AssertReport& report : reports())
        n += report.unit == unit;
    return n;
}

void AssertRecorder::clear()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_reports.clear();
}

std::string AssertRecorder::stemOf(const char* file)
{
    if (!file)
        return "";
    const char* base = std::strrchr(file, '/');
    base = base ? base + 1 : file;
    // The first dot ends the stem: "x/a.b.cpp" gives "a".
    const char* dot = std::strchr(base, '.');
    return dot ? std::string(base, dot) : std::string(base);
}
