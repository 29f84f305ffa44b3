#include "engine/base/Memory.h"

#include <cstring>

#include "engine/base/AllocPool.h"
#include "engine/base/GeneralAllocator.h"

namespace Vorn {

#if defined(VORN_POOL_ROUTING)
// Defined beside the global operators: using it here makes every program that allocates through Vorn link the
// replaced operators, whatever order the linker meets the archive's members in.
void LinkGlobalAllocationOperators();
namespace {
[[gnu::used]] void (*const kLinkOperators)() = &LinkGlobalAllocationOperators;
} // namespace
#endif

void* Malloc(std::size_t size)
{
#if defined(VORN_POOL_ROUTING)
    if (AllocPool* pool = AllocPool::GetInstance())
        if (void* block = pool->Alloc(size))
            return block;
#endif
    return General::Alloc(size);
}

void* Calloc(std::size_t count, std::size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
#if defined(VORN_POOL_ROUTING)
    if (AllocPool* pool = AllocPool::GetInstance())
        if (void* block = pool->Alloc(count * size)) {
            std::memset(block, 0, count * size);
            return block;
        }
#endif
    return General::Calloc(count, size);
}

void* Realloc(void* block, std::size_t size)
{
    if (!block)
        return Malloc(size);
#if defined(VORN_POOL_ROUTING)
    if (AllocPool* pool = AllocPool::GetInstance()) {
        if (std::size_t blockSize = pool->GetBlockSize(block)) {
            if (blockSize >= size)
                return block;
            void* moved = Malloc(size);
            if (!moved)
                return nullptr;
            std::memcpy(moved, block, blockSize);
            pool->Free(block);
            return moved;
        }
    }
#endif
    // The C library's realloc frees on a size of 0 and returns null, which callers would read as failure.
    return General::Realloc(block, size != 0 ? size : 1);
}

void Free(void* block)
{
#if defined(VORN_POOL_ROUTING)
    if (AllocPool* pool = AllocPool::GetInstance())
        if (pool->Free(block))
            return;
#endif
    General::Free(block);
}

int GetMemoryUsage()
{
    return 0;
}

int GetVideoMemoryUsage()
{
    return 0;
}

} // namespace Vorn
