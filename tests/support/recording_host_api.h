// recording_host_api.h - what the recording host module exports beside
// NotifyMessage, so that tests can read back the calls it received.
#ifndef ZEDEDOZE_TESTS_RECORDING_HOST_API_H
#define ZEDEDOZE_TESTS_RECORDING_HOST_API_H

#include <cstddef>

extern "C" {
// Receives one recorded call.
typedef void (*ZdzHostCallSink)(void* context, int code, int reserved1, const char16_t* text, int reserved2);

// Hands every recorded call, in order of arrival, to sink.
typedef void (*ZdzRecordingHostVisit)(ZdzHostCallSink sink, void* context);
// Forgets every recorded call.
typedef void (*ZdzRecordingHostClear)();
}

#define ZDZ_RECORDING_HOST_VISIT "zdzRecordingHostVisit"
#define ZDZ_RECORDING_HOST_CLEAR "zdzRecordingHostClear"

#endif
