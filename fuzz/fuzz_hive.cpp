// The hive parsed from memory: a few keys are looked up and their values taken, and no input
// may make the parse hold more memory than a small multiple of its own size.
#include "platform/win32/detail/Hive.h"

#include <sanitizer/allocator_interface.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using win32::detail::Hive;

const char* const Paths[] = {"CONTROL PANEL\\DESKTOP", "CONTROL PANEL", "", "SOFTWARE\\OTHER"};

// The most memory in use at once while the parse runs, through the sanitizer's allocator.
bool g_counting = false;
size_t g_live = 0;
size_t g_peak = 0;

void OnAllocate(const volatile void*, size_t size) {
    if (!g_counting)
        return;
    g_live += size;
    if (g_live > g_peak)
        g_peak = g_live;
}

void OnFree(const volatile void* pointer) {
    if (!g_counting || !pointer)
        return;
    const size_t size = __sanitizer_get_allocated_size(const_cast<const void*>(pointer));
    g_live = size > g_live ? 0 : g_live - size;
}

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// Each key the file names and each value costs a map node of a few dozen bytes more than its
// line; 64 times the input bounds every file, and a quadratic reader breaks it at once.
constexpr size_t MemoryFactor = 64;
constexpr size_t MemorySlack = 64 * 1024;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    g_live = g_peak = 0;
    g_counting = true;
    Hive hive = Hive::Parse(bytes);
    g_counting = false;
    Check(g_peak <= MemoryFactor * size + MemorySlack);

    // The root always exists; a key with values exists.
    Check(hive.HasKey(""));
    for (const char* path : Paths) {
        const bool present = hive.HasKey(path);
        Check(present || hive.TakeValues(path).empty());
    }
    return 0;
}
