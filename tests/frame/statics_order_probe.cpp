// statics_order_probe.cpp - loads and unloads libzededoze.so and checks that
// its static objects are built in the fixed order and torn down in reverse.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

// The static objects of the library, in the order they must be built.
const std::vector<std::string> kExpectedOrder = {
    "icond build checks",
    "s_msgCatalogLock",
    "s_reporterLib",
    "isync build checks",
    "counter mutex",
    "iustring build checks",
    "m_sLocaleString",
};

std::vector<std::string> g_built;
std::vector<std::string> g_torn;
bool g_builtAfterTeardown = false;

// Every block the library frees goes through this program's operator
// delete, so the probe can tell whether the singleton was destroyed.
const int kFreedSlots = 1 << 16;
void* g_freed[kFreedSlots];
int g_nFreed = 0;

void recordFree(void* block)
{
    if (block && g_nFreed < kFreedSlots)
        g_freed[g_nFreed++] = block;
    std::free(block);
}

// Whether block was freed after the first `since` frees.
bool wasFreed(const void* block, int since)
{
    for (int i = since; i < g_nFreed; ++i)
        if (g_freed[i] == block)
            return true;
    return false;
}

} // namespace

// The singleton outlives the unload on purpose: it is no leak.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

// Allocation pairs with the recording release.
void* operator new(std::size_t size)
{
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* block, const std::nothrow_t&) noexcept { recordFree(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { recordFree(block); }
void operator delete(void* block) noexcept { recordFree(block); }
void operator delete(void* block, std::size_t) noexcept { recordFree(block); }
void operator delete[](void* block) noexcept { recordFree(block); }
void operator delete[](void* block, std::size_t) noexcept { recordFree(block); }

extern "C" void zededozeStaticTrace(const char* object, int built)
{
    if (built) {
        g_builtAfterTeardown |= !g_torn.empty();
        g_built.push_back(object);
    } else {
        g_torn.push_back(object);
    }
}

int main()
{
    void* library = dlopen(ZDZ_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::printf("cannot load %s: %s\n", ZDZ_LIBRARY, dlerror());
        return 1;
    }
    const std::vector<std::string> builtAtLoad = g_built;
    const bool tornBeforeUnload = !g_torn.empty();
    // IUtilsCommon::getInstance()
    typedef void* (*GetInstance)();
    GetInstance getInstance = reinterpret_cast<GetInstance>(dlsym(library, "_ZN12IUtilsCommon11getInstanceEv"));
    void* instance = getInstance ? getInstance() : nullptr;
    const int freedBeforeUnload = g_nFreed;
    dlclose(library);

    std::vector<std::string> reversed(kExpectedOrder.rbegin(), kExpectedOrder.rend());
    int failed = 0;
    auto check = [&failed](bool ok, const char* what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
        failed += !ok;
    };
    check(builtAtLoad == kExpectedOrder, "every static object is built at load, in order");
    check(!tornBeforeUnload, "nothing is torn down while the library is loaded");
    check(g_torn == reversed, "unload tears them down in reverse order");
    check(!g_builtAfterTeardown, "nothing is built during teardown");
    check(instance != nullptr, "the singleton is made while the library is loaded");
    check(instance && !wasFreed(instance, freedBeforeUnload), "unloading leaves the singleton undestroyed");
    std::printf("%d passed, %d failed\n", 6 - failed, failed);
    return failed ? 1 : 0;
}
