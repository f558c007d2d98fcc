// syscallaccess.h - the table of replaceable system calls and the typed
// accessors call_NAME() over it, made from the host system's entries: the
// including syscalltable.h (posix/ or win32/) defines ZDZ_SYSTEM_CALLS(X)
// and ZDZ_SYSCALL_SYSTEM_FUNCTION(name) first.
#ifndef ZEDEDOZE_PLATFORM_SYSCALLACCESS_H
#define ZEDEDOZE_PLATFORM_SYSCALLACCESS_H

#include <atomic>

#include "systemcalls.h"

namespace zdz::sys {

enum Index {
#define ZDZ_SYSCALL_INDEX(name, type) k_##name,
    ZDZ_SYSTEM_CALLS(ZDZ_SYSCALL_INDEX)
#undef ZDZ_SYSCALL_INDEX
    kCount
};

// The replacements; null: the system's function.
extern std::atomic<Call> g_aCalls[kCount];

// call_NAME(): the function to call for NAME now.
#define ZDZ_SYSCALL_ACCESSOR(name, type) \
    using Type_##name = type; \
    inline Type_##name call_##name() \
    { \
        const Call replacement = g_aCalls[k_##name].load(std::memory_order_acquire); \
        return replacement ? reinterpret_cast<Type_##name>(replacement) \
                           : static_cast<Type_##name>(ZDZ_SYSCALL_SYSTEM_FUNCTION(name)); \
    }
ZDZ_SYSTEM_CALLS(ZDZ_SYSCALL_ACCESSOR)
#undef ZDZ_SYSCALL_ACCESSOR

} // namespace zdz::sys

#endif
