#pragma once
// The general allocator under Vorn::Malloc, the global allocation operators and the pool slabs. Internal to
// the base library.
//
// With the pool allocator on, it is mimalloc called directly and the global operators are replaced. With it off
// (and always under AddressSanitizer, which needs its own operators), nothing is replaced and every block goes
// through the C library's names: those are mimalloc's in a normal run (the mimalloc library overrides them
// process-wide) and the tool's own under a sanitizer or valgrind, so the tools see every block.

#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define VORN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORN_UNDER_ASAN 1
#endif
#endif

#if defined(VORN_POOL_ALLOCATOR) && !defined(VORN_UNDER_ASAN)
#define VORN_POOL_ROUTING 1
#include <mimalloc.h>
#endif

namespace Vorn::General {

#if defined(VORN_POOL_ROUTING)
inline void* Alloc(std::size_t size) { return mi_malloc(size); }
inline void* Calloc(std::size_t count, std::size_t size) { return mi_calloc(count, size); }
inline void* Realloc(void* block, std::size_t size) { return mi_realloc(block, size); }
inline void Free(void* block) { mi_free(block); }
inline void* AllocAligned(std::size_t size, std::size_t alignment) { return mi_malloc_aligned(size, alignment); }
#else
inline void* Alloc(std::size_t size) { return std::malloc(size); }
inline void* Calloc(std::size_t count, std::size_t size) { return std::calloc(count, size); }
inline void* Realloc(void* block, std::size_t size) { return std::realloc(block, size); }
inline void Free(void* block) { std::free(block); }
inline void* AllocAligned(std::size_t size, std::size_t alignment)
{
    void* block = nullptr;
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}
#endif

} // namespace Vorn::General
