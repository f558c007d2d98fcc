// failing_allocator.cpp - replacements of the global allocation functions.
#include "failing_allocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Replaces the global operator new and delete, and malloc where the C library allows it, so that
// one chosen allocation fails on demand. The operator new forms go through allocate, which asks
// takeFailure whether this is the one to fail, then obtains the block and counts it in g_live; the
// delete forms go through release, which undoes the count. The replaced malloc draws on the same
// countdown but leaves g_live alone. A test calls arm first, runs the operation, then reads fired
// and liveBlocks. The state is atomic because allocations may come from several threads.
#define ZDZ_SANITIZED 1
#endif
// malloc can be replaced only where the C library lets a program do so
// (glibc); on Windows it is the run-time DLL's.
#if !defined(ZDZ_SANITIZED) && !defined(_WIN32)
#define ZDZ_REPLACES_MALLOC 1
#endif

namespace {

std::atomic<long> g_countdown{0}; // allocations until the failing one; 0: off
std::atomic<bool> g_fired{false};
std::atomic<long> g_live{0};

// Counts one allocation and tells whether it is the one to fail. After arm(3) the calls move the
// countdown 3 to 2, 2 to 1 and 1 to 0, and the third returns true. At 0 nothing is counted, so
// later allocations succeed until arm is called again.
bool takeFailure()
{
    long left = g_countdown.load(std::memory_order_relaxed);
    while (left > 0) {
        // A failed exchange reloads left, so the loop retries with the current value. Only one
        // thread can move 1 to 0, so a single arm fails a single allocation.
        if (g_countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            if (left == 1) {
                g_fired.store(true, std::memory_order_relaxed);
                return true;
            }
            return false;
        }
    }
    return false;
}

#if defined(ZDZ_REPLACES_MALLOC)
extern "C" void* __libc_malloc(std::size_t size);
// Goes past the replaced malloc below; otherwise one operator new would be counted twice, once in
// allocate and once in malloc.
void* rawMalloc(std::size_t size) { return __libc_malloc(size); }
#else
void* rawMalloc(std::size_t size) { return std::malloc(size); }
#endif

void* allocate(std::size_t size, std::size_t alignment)
{
    if (takeFailure())
        return nullptr;
    // operator new must give a non-null pointer even for zero bytes, while malloc(0) may return
    // null, which would look like a failure.
    if (size == 0)
        size = 1;
    void* block = nullptr;
#if defined(_WIN32)
    // No posix_memalign, and _aligned_malloc's blocks need a free of their
    // own: every block keeps the start of its allocation just before it.
    if (alignment < alignof(std::max_align_t))
        alignment = alignof(std::max_align_t);
    if (void* raw = rawMalloc(size + alignment + sizeof(void*))) {
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
        // Rounds up to the alignment, a power of two. With alignment 16 and raw at 0x1000, first
        // is 0x1008 and block 0x1010, which leaves the slot at 0x1008 for raw.
        block = reinterpret_cast<void*>((first + alignment - 1) & ~(std::uintptr_t(alignment) - 1));
        static_cast<void**>(block)[-1] = raw;
    }
#else
    // Plain operator new passes alignment 0 and takes this branch. Blocks from either branch can
    // be given to free.
    if (alignment <= alignof(std::max_align_t)) {
        block = rawMalloc(size);
    } else if (posix_memalign(&block, alignment, size) != 0) {
        block = nullptr;
    }
#endif
    if (block)
        g_live.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void release(void* block)
{
    // Deleting null is allowed and was never counted, so it must not lower g_live.
    if (!block)
        return;
    g_live.fetch_sub(1, std::memory_order_relaxed);
#if defined(_WIN32)
    std::free(static_cast<void**>(block)[-1]);
#else
    std::free(block);
#endif
}

void* allocateOrThrow(std::size_t size, std::size_t alignment)
{
    void* block = allocate(size, alignment);
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace

namespace failalloc {

void arm(long n)
{
    // Cleared before the countdown starts; in the other order a failure on another thread could be
    // wiped out.
    g_fired.store(false);
    g_countdown.store(n);
}

// Leaves g_fired as it is, so fired can still be asked after disarming.
void disarm() { g_countdown.store(0); }
bool fired() { return g_fired.load(); }
long liveBlocks() { return g_live.load(); }

bool failsMalloc()
{
#if defined(ZDZ_REPLACES_MALLOC)
    return true;
#else
    return false;
#endif
}

} // namespace failalloc

#if defined(ZDZ_REPLACES_MALLOC)
// malloc is replaced only for its own failures (the sort's pivot buffer);
// the blocks still come from the C library's allocator.
extern "C" void* malloc(std::size_t size)
{
    // Shares the countdown with operator new, so n in arm counts both kinds in the order they
    // happen.
    if (takeFailure())
        return nullptr;
    return __libc_malloc(size);
}
#endif

void* operator new(std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return allocateOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(size, static_cast<std::size_t>(a));
}

// The size and alignment given to the other forms are not needed: release finds the allocation
// from the pointer alone.
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
