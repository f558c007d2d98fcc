// systemcalls.cpp - the replaceable system call table: look-up by name. The
// entries themselves are the host system's (posix/ or win32/syscalltable.h).
#include "systemcalls.h"

#include <cstring>

#include "systemfile.h"
#include ZDZ_SYSTEM_FILE(syscalltable.h)

namespace zdz::sys {

// Constant-initialized, so constructors of other static objects already find every entry null and
// get the system's functions.
constinit std::atomic<Call> g_aCalls[kCount] = {};

namespace {

// Made from the same list as the Index values, so a name's position here is also its entry in
// g_aCalls.
const char* const kNames[kCount] = {
#define ZDZ_SYSCALL_NAME(name, type) #name,
    ZDZ_SYSTEM_CALLS(ZDZ_SYSCALL_NAME)
#undef ZDZ_SYSCALL_NAME
};

int indexOf(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < kCount; ++i)
        if (std::strcmp(kNames[i], name) == 0)
            return i;
    return -1;
}

// The cast to the entry's own type picks the right function if the name is overloaded, before the
// type is given up for Call. An index of -1 ends in the default.
Call systemCall(int index)
{
    switch (index) {
#define ZDZ_SYSCALL_SYSTEM(name, type)                                             \
    case k_##name:                                                                 \
        return reinterpret_cast<Call>(static_cast<Type_##name>(ZDZ_SYSCALL_SYSTEM_FUNCTION(name)));
        ZDZ_SYSTEM_CALLS(ZDZ_SYSCALL_SYSTEM)
#undef ZDZ_SYSCALL_SYSTEM
    default:
        return nullptr;
    }
}

} // namespace

bool set(const char* name, Call call)
{
    const int index = indexOf(name);
    if (index < 0)
        return false;
    // The system's own function is stored as null, so get and a reset agree.
    if (call == systemCall(index))
        call = nullptr;
    // Pairs with the acquire loads in get and the call_NAME accessors.
    g_aCalls[index].store(call, std::memory_order_release);
    return true;
}

Call get(const char* name)
{
    const int index = indexOf(name);
    if (index < 0)
        return nullptr;
    const Call call = g_aCalls[index].load(std::memory_order_acquire);
    return call ? call : systemCall(index);
}

Call system(const char* name)
{
    return systemCall(indexOf(name));
}

bool reset(const char* name)
{
    return set(name, nullptr);
}

// Entries are cleared one by one, so a concurrent caller may see some already reset and others
// not.
void resetAll()
{
    for (auto& call : g_aCalls)
        call.store(nullptr, std::memory_order_release);
}

// Walks the table: null gives the first name, and the last or an unknown name gives null.
const char* next(const char* name)
{
    if (!name)
        return kNames[0];
    const int index = indexOf(name);
    return index >= 0 && index + 1 < kCount ? kNames[index + 1] : nullptr;
}

} // namespace zdz::sys
