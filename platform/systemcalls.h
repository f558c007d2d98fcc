// systemcalls.h - the table of replaceable system calls, for fault injection.
//
// Every system call the platform layer makes that a test may want to fail,
// count or delay goes through one named entry of this table. An entry holds
// the system's own function until a replacement is set; the platform layer
// reads the entry at each call, so a replacement takes effect at once in
// every thread.
//
//   int failInit(pthread_mutex_t*, const pthread_mutexattr_t*) { return ENOMEM; }
//   zdz::sys::replace("pthread_mutex_init", &failInit);
//   ...                              // CreateMutexA now fails
//   zdz::sys::reset("pthread_mutex_init");
//
// The names are the system's own (on POSIX: dlopen, dlsym, dlclose,
// pthread_create, pthread_mutex_init, pthread_key_create, clock_gettime
// (of Sleep), clock_nanosleep, write), and a replacement must have the system function's exact type.
// Replacements are meant for tests: set them while no other thread is inside
// the call being replaced.
#ifndef ZEDEDOZE_PLATFORM_SYSTEMCALLS_H
#define ZEDEDOZE_PLATFORM_SYSTEMCALLS_H

namespace zdz::sys {

// An entry as stored: cast to and from the system function's real type.
typedef void (*Call)();

// Installs call for the named entry; a null call puts the system's function
// back. false, changing nothing, for a name the table does not hold.
bool set(const char* name, Call call);
// The function the named entry calls now; null for an unknown name.
Call get(const char* name);
// The system's own function of the named entry, for a replacement that
// forwards to it; null for an unknown name.
Call system(const char* name);
// Puts the system's function back into the named entry (false when unknown).
bool reset(const char* name);
// Puts the system's function back into every entry.
void resetAll();
// The entry after name in the table's order (the first for null); null after
// the last, so that tests can walk every name.
const char* next(const char* name);

// Typed forms of set and system.
template <class Function>
bool replace(const char* name, Function* call)
{
    return set(name, reinterpret_cast<Call>(call));
}
template <class Function>
Function* systemAs(const char* name)
{
    return reinterpret_cast<Function*>(system(name));
}

} // namespace zdz::sys

#endif
