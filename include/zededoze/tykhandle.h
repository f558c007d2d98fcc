// tykhandle.h - the threading library's record naming one thread.
//
// An IThreadHandle owns one of these. Word 0 is a process-unique thread
// number, never reused while the process runs; word 1 is the number of the
// thread manager that started the thread, 0 for threads no manager started
// (the main thread, threads of other libraries). A record of two zero words
// names no thread.
//
//   IThreadHandle self = manager.getThreadSelf();
//   unsigned int number = self.getTYKHandle().m_nThread;
#ifndef ZEDEDOZE_TYKHANDLE_H
#define ZEDEDOZE_TYKHANDLE_H

#include <cstddef>
#include <cstdint>

// The two words naming one thread (see the file comment).
struct TYKThreadHandle {
    std::uint32_t m_nThread;  // process-unique thread number, 0 for none
    std::uint32_t m_nManager; // number of the starting manager, 0 for none
};

static_assert(sizeof(TYKThreadHandle) == 8, "TYKThreadHandle is two 32-bit words");
static_assert(offsetof(TYKThreadHandle, m_nThread) == 0, "TYKThreadHandle layout");
static_assert(offsetof(TYKThreadHandle, m_nManager) == 4, "TYKThreadHandle layout");

#endif
