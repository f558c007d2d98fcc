// failing_allocator.h - makes the Nth allocation of the process fail.
//
// The test binary replaces every form of the global operator new and delete
// (and, where no sanitizer owns it, malloc) so that, once armed, the Nth
// allocation from then on fails: the throwing forms throw std::bad_alloc,
// the others return null. Live operator-new blocks are counted, so a test
// can see that an operation gave back everything it took.
#ifndef ZEDEDOZE_TESTS_FAILING_ALLOCATOR_H
#define ZEDEDOZE_TESTS_FAILING_ALLOCATOR_H

namespace failalloc {

// The nth allocation from now (1: the next one) fails; 0 disarms.
void arm(long n);
void disarm();
// Whether the armed allocation was reached and failed.
bool fired();
// operator-new blocks currently alive.
long liveBlocks();
// Whether malloc is replaced in this build (not under ASan or TSan).
bool failsMalloc();

} // namespace failalloc

#endif
