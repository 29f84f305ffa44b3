#include "engine/base/AllocPool.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "engine/base/GeneralAllocator.h"

namespace Vorn {

namespace {
constexpr std::size_t kAlignment = 16;
} // namespace

struct alignas(64) AllocPool::Pool {
    // Fixed once the pool is published; read by every thread without the lock.
    std::size_t blockSize;  // what a block may hold
    std::uintptr_t first;   // address of the first block
    std::uintptr_t last;    // address of the last block
    std::atomic<Pool*> next;
    std::size_t stride;     // distance between blocks: blockSize rounded up to the alignment
    std::size_t blockCount;
    unsigned char* slab;

    // Changed under the pool's own lock, so threads taking blocks of different sizes do not wait for each
    // other. On a cache line of its own, so threads walking the list past this pool do not contend with it.
    alignas(64) std::mutex lock;
    void* freeList; // a free block's first pointer-sized bytes link to the next
    std::size_t inUse;

    bool Holds(const void* block) const
    {
        auto address = reinterpret_cast<std::uintptr_t>(block);
        return address >= first && address <= last;
    }
};

std::atomic<AllocPool*> AllocPool::s_instance{nullptr};

AllocPool* AllocPool::CreateInstance()
{
    // Static storage and no destructor: the instance must outlive every static object that frees at exit.
    alignas(AllocPool) static unsigned char storage[sizeof(AllocPool)];
    static AllocPool* instance = [] {
        AllocPool* made = new (storage) AllocPool();
        s_instance.store(made, std::memory_order_release);
        return made;
    }();
    return instance;
}

AllocPool::~AllocPool()
{
    Pool* pool = pools.load(std::memory_order_acquire);
    while (pool) {
        Pool* next = pool->next.load(std::memory_order_relaxed);
        General::Free(pool->slab);
        pool->~Pool();
        General::Free(pool);
        pool = next;
    }
}

bool AllocPool::AddPool(std::size_t blockSize, std::size_t count)
{
    if (blockSize == 0 || count == 0 || blockSize > SIZE_MAX / 2)
        return false;
    std::size_t rounded = (blockSize + 3) & ~std::size_t(3);
    std::size_t stride = (rounded + kAlignment - 1) & ~(kAlignment - 1);
    if (count > SIZE_MAX / stride)
        return false;

    void* record = General::AllocAligned(sizeof(Pool), alignof(Pool));
    if (!record)
        return false;
    std::size_t slabSize = stride * count;
    auto* slab = static_cast<unsigned char*>(General::AllocAligned(slabSize, kAlignment));
    if (!slab) {
        General::Free(record);
        return false;
    }
    // Thread the free list through the slab in address order; the last block ends it.
    for (std::size_t i = 0; i < count; ++i) {
        void* next = i + 1 < count ? slab + (i + 1) * stride : nullptr;
        std::memcpy(slab + i * stride, &next, sizeof next);
    }
    Pool* pool = new (record) Pool;
    pool->blockSize = rounded;
    pool->first = reinterpret_cast<std::uintptr_t>(slab);
    pool->last = pool->first + slabSize - stride;
    pool->next.store(nullptr, std::memory_order_relaxed);
    pool->stride = stride;
    pool->blockCount = count;
    pool->slab = slab;
    pool->freeList = slab;
    pool->inUse = 0;

    std::lock_guard<std::mutex> adding(addMutex);
    // Before the first pool whose block size exceeds the size asked for; equal sizes keep the order added.
    std::atomic<Pool*>* link = &pools;
    Pool* at = link->load(std::memory_order_acquire);
    while (at && at->blockSize <= blockSize) {
        link = &at->next;
        at = link->load(std::memory_order_acquire);
    }
    pool->next.store(at, std::memory_order_relaxed);
    link->store(pool, std::memory_order_release);
    return true;
}

void* AllocPool::Alloc(std::size_t size)
{
    Pool* pool = pools.load(std::memory_order_acquire);
    while (pool && pool->blockSize <= size)
        pool = pool->next.load(std::memory_order_acquire);
    if (!pool)
        return nullptr;

    std::lock_guard<std::mutex> lock(pool->lock);
    void* block = pool->freeList;
    if (block) {
        std::memcpy(&pool->freeList, block, sizeof(void*));
        ++pool->inUse;
    }
    return block;
}

const AllocPool::Pool* AllocPool::FindPool(const void* block) const
{
    if (!block)
        return nullptr;
    for (Pool* pool = pools.load(std::memory_order_acquire); pool; pool = pool->next.load(std::memory_order_acquire))
        if (pool->Holds(block))
            return pool;
    return nullptr;
}

bool AllocPool::Free(void* block)
{
    Pool* pool = const_cast<Pool*>(FindPool(block));
    if (!pool)
        return false;
    std::lock_guard<std::mutex> lock(pool->lock);
    std::memcpy(block, &pool->freeList, sizeof(void*));
    pool->freeList = block;
    --pool->inUse;
    return true;
}

std::size_t AllocPool::GetBlockSize(const void* block) const
{
    const Pool* pool = FindPool(block);
    return pool ? pool->blockSize : 0;
}

std::size_t AllocPool::GetPoolCount() const
{
    std::size_t count = 0;
    for (Pool* pool = pools.load(std::memory_order_acquire); pool; pool = pool->next.load(std::memory_order_acquire))
        ++count;
    return count;
}

bool AllocPool::GetPoolInfo(std::size_t index, PoolInfo& info) const
{
    Pool* pool = pools.load(std::memory_order_acquire);
    for (; pool && index > 0; --index)
        pool = pool->next.load(std::memory_order_acquire);
    if (!pool)
        return false;
    std::lock_guard<std::mutex> lock(pool->lock);
    info = {pool->blockSize, pool->blockCount, pool->inUse};
    return true;
}

} // namespace Vorn
