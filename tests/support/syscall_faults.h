// syscall_faults.h - failures injected into the platform's system calls
// through its replaceable system call table, undone when the object goes.
#ifndef ZEDEDOZE_TESTS_SYSCALL_FAULTS_H
#define ZEDEDOZE_TESTS_SYSCALL_FAULTS_H

#include <vector>

// The next count mutex creations (also of light locks) fail as when no
// memory is left (pthread_mutex_init gives ENOMEM); later ones succeed
// again.
class FailMutexCreations {
public:
    explicit FailMutexCreations(unsigned int count);
    ~FailMutexCreations();
    FailMutexCreations(const FailMutexCreations&) = delete;
    FailMutexCreations& operator=(const FailMutexCreations&) = delete;
};

// The next count thread creations fail as when the system has no thread
// left (pthread_create gives EAGAIN).
class FailThreadCreations {
public:
    explicit FailThreadCreations(unsigned int count);
    ~FailThreadCreations();
    FailThreadCreations(const FailThreadCreations&) = delete;
    FailThreadCreations& operator=(const FailThreadCreations&) = delete;
};

// Records the sleeps Sleep asks the system for, in milliseconds, instead of
// sleeping (the monotonic clock it reads stands still meanwhile).
class RecordSleeps {
public:
    RecordSleeps();
    ~RecordSleeps();
    RecordSleeps(const RecordSleeps&) = delete;
    RecordSleeps& operator=(const RecordSleeps&) = delete;

    std::vector<unsigned long long> taken(); // what was asked since the last call
};

#endif
