// host_recorder.h - lets a test see what the library delivered to the host.
//
// Test programs load the recording host (tests/fixtures/recording_host) as
// the host run-time library; it keeps every NotifyMessage call.
//
//   HostRecorder host;                  // forgets the calls made before it
//   createVersionFrom("7.x");
//   EXPECT_EQ(host.texts(), Texts({u"Error: The character 120 in the version \"7.x\" is neither a digit nor a full stop."}));
//   EXPECT_EQ(host.calls()[0].code, 206);
//
// Calls from every thread are recorded. A test process without the recording
// host (a separate process that tests a missing host) must not use it: the
// recorder then fails the test.
#ifndef ZEDEDOZE_TESTS_HOST_RECORDER_H
#define ZEDEDOZE_TESTS_HOST_RECORDER_H

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

using Texts = std::vector<std::u16string>;

// One NotifyMessage call as the host received it.
struct HostCall {
    int code;            // first argument
    int reserved1;       // second argument
    std::u16string text; // third argument, up to its terminator
    int reserved2;       // fourth argument

    bool operator==(const HostCall& other) const
    {
        return code == other.code && reserved1 == other.reserved1 && text == other.text &&
               reserved2 == other.reserved2;
    }
};

void PrintTo(const HostCall& call, std::ostream* os);

class HostRecorder {
public:
    // Binds to the recording host (loading it if need be) and forgets
    // earlier calls.
    HostRecorder();
    HostRecorder(const HostRecorder&) = delete;
    HostRecorder& operator=(const HostRecorder&) = delete;

    std::vector<HostCall> calls() const;
    Texts texts() const;         // the texts, in order of arrival
    std::size_t count() const;
    void clear();

    // text in UTF-8, for messages of failed expectations.
    static std::string utf8(const std::u16string& text);
};

#endif
