// host_recorder.cpp - reads back the calls of the recording host.
#include "host_recorder.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <gtest/gtest.h>

#include "recording_host_api.h"

namespace {

// Reads back the host calls that the recording host module keeps. The module is loaded once, on
// first use, and its two entry points serve every recorder; the log lives in the module, so
// recorders share it and a new one empties it for all. Reading goes through a visitor that copies
// each call into a vector, from which the texts and the count are derived.
struct RecordingHost {
    ZdzRecordingHostVisit visit = nullptr;
    ZdzRecordingHostClear clear = nullptr;
};

// The recording host, found as the library finds its host: by its file name
// through this program's search path.
const RecordingHost& recordingHost()
{
    static const RecordingHost s_recordingHost = [] {
        RecordingHost host;
#if defined(_WIN32)
        // The DLL search order: the program's folder first.
        if (HMODULE module = LoadLibraryA("dererido.dll")) {
            host.visit = reinterpret_cast<ZdzRecordingHostVisit>(
                reinterpret_cast<void (*)()>(GetProcAddress(module, ZDZ_RECORDING_HOST_VISIT)));
            host.clear = reinterpret_cast<ZdzRecordingHostClear>(
                reinterpret_cast<void (*)()>(GetProcAddress(module, ZDZ_RECORDING_HOST_CLEAR)));
        }
#else
        void* module = dlopen("dererido.dll", RTLD_NOW | RTLD_LOCAL);
        if (module) {
            host.visit = reinterpret_cast<ZdzRecordingHostVisit>(dlsym(module, ZDZ_RECORDING_HOST_VISIT));
            host.clear = reinterpret_cast<ZdzRecordingHostClear>(dlsym(module, ZDZ_RECORDING_HOST_CLEAR));
        }
#endif
        return host;
    }();
    return s_recordingHost;
}

// Adds a non-fatal failure on each unbound use; callers then carry on with an empty result.
bool bound()
{
    const RecordingHost& host = recordingHost();
    if (host.visit && host.clear)
        return true;
    ADD_FAILURE() << "the recording host dererido.dll is not on this program's search path";
    return false;
}

void collect(void* context, int code, int reserved1, const char16_t* text, int reserved2)
{
    // Building the u16string copies the text up to its terminator, so the pointer is not needed
    // after this call.
    static_cast<std::vector<HostCall>*>(context)->push_back({code, reserved1, text, reserved2});
}

} // namespace

void PrintTo(const HostCall& call, std::ostream* os)
{
    *os << "NotifyMessage(" << call.code << ", " << call.reserved1 << ", \"" << HostRecorder::utf8(call.text)
        << "\", " << call.reserved2 << ")";
}

HostRecorder::HostRecorder()
{
    clear();
}

std::vector<HostCall> HostRecorder::calls() const
{
    std::vector<HostCall> calls;
    if (bound())
        recordingHost().visit(&collect, &calls);
    return calls;
}

Texts HostRecorder::texts() const
{
    Texts texts;
    // The loop owns the vector calls() returned, so moving texts out of it leaves the host's log
    // untouched.
    for (HostCall& call : calls())
        texts.push_back(std::move(call.text));
    return texts;
}

std::size_t HostRecorder::count() const
{
    return calls().size();
}

void HostRecorder::clear()
{
    if (bound())
        recordingHost().clear();
}

std::string HostRecorder::utf8(const std::u16string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner becomes the replacement character, so the output
            // stays valid UTF-8.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
