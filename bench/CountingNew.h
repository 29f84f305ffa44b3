#pragma once
// Replaces the global allocation operators with ones that count their calls in g_allocations, for benchmarks that
// report heap allocations. Only in builds without the pool allocator, whose operators the engine replaces; there
// kCountingAllocations is false and nothing is counted. Include it in exactly one file of a benchmark program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace VornBench {
inline std::atomic<long> g_allocations{0};
}

#if !defined(VORN_POOL_ALLOCATOR)
void* operator new(std::size_t size) {
    VornBench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Not inlined: inlined beside the new that made the block, free() reads to the compiler as a mismatch.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
namespace VornBench {
constexpr bool kCountingAllocations = true;
}
#else
namespace VornBench {
constexpr bool kCountingAllocations = false;
}
#endif
