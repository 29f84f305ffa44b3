// The replaced global allocation operators: pool allocator first, then mimalloc (through Vorn::Malloc/Free).
// Only in builds that use the pool allocator; otherwise the runtime's own operators stay, so sanitizers and
// valgrind see every block.

#include "engine/base/GeneralAllocator.h"

#if defined(VORN_POOL_ROUTING)

#include <new>

#include "engine/base/AllocPool.h"
#include "engine/base/Memory.h"

namespace Vorn {
void LinkGlobalAllocationOperators() {}
} // namespace Vorn

namespace {

constexpr std::size_t kPoolAlignment = 16; // pool blocks and mimalloc's blocks of 16 bytes or more

void* AllocateOrNull(std::size_t size, std::size_t alignment)
{
    for (;;) {
        void* block = alignment <= kPoolAlignment ? Vorn::Malloc(size) : Vorn::General::AllocAligned(size, alignment);
        if (block)
            return block;
        // The standard's contract: give the new-handler a chance to release memory, then retry.
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            return nullptr;
        handler();
    }
}

void* Allocate(std::size_t size, std::size_t alignment)
{
    if (void* block = AllocateOrNull(size, alignment))
        return block;
    // The only exception the program raises: the language's answer to exhausted memory.
    throw std::bad_alloc();
}

void* AllocateNoThrow(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return AllocateOrNull(size, alignment);
    } catch (...) { // a new-handler may throw
        return nullptr;
    }
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size, kPoolAlignment); }
void* operator new[](std::size_t size) { return Allocate(size, kPoolAlignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, kPoolAlignment); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, kPoolAlignment); }
void* operator new(std::size_t size, std::align_val_t alignment) { return Allocate(size, std::size_t(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return Allocate(size, std::size_t(alignment)); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateNoThrow(size, std::size_t(alignment));
}

// Every form of delete takes the same path: the pool recognises its own blocks, mimalloc frees the rest.
void operator delete(void* block) noexcept { Vorn::Free(block); }
void operator delete[](void* block) noexcept { Vorn::Free(block); }
void operator delete(void* block, std::size_t) noexcept { Vorn::Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Vorn::Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Vorn::Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Vorn::Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { Vorn::Free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Vorn::Free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Vorn::Free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Vorn::Free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Vorn::Free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Vorn::Free(block); }

#endif
