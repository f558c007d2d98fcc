// zostreamfd.cpp - writing to a file descriptor: the one place the stream
// meets the system, through the platform layer.
#include "dodiroz/zostreamsink.h"

#include <atomic>
#include <cerrno>

#include "fileio.h"

namespace {

long systemWrite(int fd, const void* bytes, std::size_t count)
{
    return WriteFileDescriptor(fd, bytes, count);
}

// Constant-initialised: no constructor runs at load.
std::atomic<ZoWriteFunction> s_writeFunction{&systemWrite};

} // namespace

ZoWriteFunction zoSetWriteFunction(ZoWriteFunction function)
{
    return s_writeFunction.exchange(function ? function : &systemWrite);
}

bool zoWriteAll(int fd, const unsigned char* bytes, std::size_t count)
{
    const ZoWriteFunction writeFunction = s_writeFunction.load(std::memory_order_relaxed);
    const std::size_t largest = std::size_t(1) << 30; // within every platform's count type
    while (count > 0) {
        const std::size_t chunk = count < largest ? count : largest;
        errno = 0;
        const long written = writeFunction(fd, bytes, chunk);
        if (written > 0 && static_cast<std::size_t>(written) <= chunk) {
            bytes += written;
            count -= static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            return false; // an error, or a write that made no progress
        }
    }
    return true;
}
