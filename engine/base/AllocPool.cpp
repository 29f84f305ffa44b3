#include "engine/base/AllocPool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/base/GeneralAllocator.h"

namespace Vorn {

namespace {

constexpr std::size_t kAlignment = 16;
// A thread takes and gives back up to this many blocks of a pool at once, and caches at most twice as many.
constexpr std::size_t kMaxBatch = 64;

void* NextOf(void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

void SetNext(void* block, void* next)
{
    std::memcpy(block, &next, sizeof next);
}

std::atomic<std::uint64_t> g_nextSerial{1};

// Guards which thread caches hold blocks of which instance (AllocPool::caches and each cache's registeredWith),
// so an instance's destructor and a thread's exit cannot both act on the same cache. Taken before a pool's lock.
std::mutex g_registryMutex;

} // namespace

struct alignas(64) AllocPool::Pool {
    // Fixed once the pool is published; read by every thread without the lock.
    std::size_t blockSize;  // what a block may hold
    std::size_t stride;     // distance between blocks: blockSize rounded up to the alignment
    std::size_t blockCount;
    std::size_t batch;      // blocks a thread's cache takes or gives back at once
    std::size_t cacheLimit; // blocks a thread's cache holds at most: two batches
    std::uintptr_t first;   // address of the first block
    std::uintptr_t last;    // address of the last block

    // Changed under the lock. On a cache line of its own, so threads reading the fixed fields do not contend
    // with threads moving blocks.
    alignas(64) std::mutex lock;
    void* freeList = nullptr; // blocks given back; a free block's first pointer-sized bytes link to the next
    std::size_t fresh = 0;    // blocks below this index have been handed out at least once
    std::size_t taken = 0;    // blocks outside the pool: handed out or in a thread's cache

    // Up to wanted blocks, linked into a chain whose head is returned (null when the pool is exhausted).
    void* Take(std::size_t wanted, std::size_t& got)
    {
        void* head = nullptr;
        void** link = &head;
        got = 0;
        std::lock_guard<std::mutex> locked(lock);
        while (got < wanted) {
            void* block = freeList;
            if (block) {
                freeList = NextOf(block);
            } else if (fresh < blockCount) {
                block = reinterpret_cast<void*>(first + fresh * stride);
                ++fresh;
            } else {
                break;
            }
            *link = block;
            link = static_cast<void**>(block);
            ++got;
        }
        if (got)
            SetNext(link, nullptr);
        taken += got;
        return head;
    }

    // Puts back a chain of count blocks from head to tail.
    void Give(void* head, void* tail, std::size_t count)
    {
        std::lock_guard<std::mutex> locked(lock);
        SetNext(tail, freeList);
        freeList = head;
        taken -= count;
    }
};

// One per thread, trivially destructible so it stays usable while the thread's other objects are destroyed.
// Only its thread touches the bins' chains; counts are atomic so the pool view may add them up.
struct AllocPool::ThreadCache {
    struct Bin {
        void* head;
        std::atomic<std::uint32_t> count;

        void Push(void* block)
        {
            SetNext(block, head);
            head = block;
            count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        }
    };

    std::uint64_t serial;  // of the instance whose blocks the bins hold; 0: none (the fast paths are off)
    bool exited;           // the thread's cache was returned at its exit: no more caching
    Bin bins[kMaxPools];

    // Guarded by g_registryMutex.
    AllocPool* registeredWith; // null once that instance has gone (its blocks then simply vanish)
    ThreadCache* previous;
    ThreadCache* next;

    void ReturnAll()
    {
        std::lock_guard<std::mutex> registry(g_registryMutex);
        if (AllocPool* owner = registeredWith) {
            for (std::size_t slot = 0; slot < kMaxPools; ++slot) {
                Bin& bin = bins[slot];
                if (!bin.head)
                    continue;
                void* tail = bin.head;
                while (void* next = NextOf(tail))
                    tail = next;
                owner->slots[slot].load(std::memory_order_acquire)
                    ->Give(bin.head, tail, bin.count.load(std::memory_order_relaxed));
            }
            (previous ? previous->next : owner->caches) = next;
            if (next)
                next->previous = previous;
            registeredWith = nullptr;
        }
        for (Bin& bin : bins) {
            bin.head = nullptr;
            bin.count.store(0, std::memory_order_relaxed);
        }
        serial = 0;
    }
};

namespace {

constinit thread_local AllocPool::ThreadCache t_cache{};

// Its destructor runs at the thread's exit and gives the cached blocks back to their pools.
struct CacheReturner {
    bool armed = false;
    ~CacheReturner()
    {
        t_cache.ReturnAll();
        t_cache.exited = true;
    }
};
thread_local CacheReturner t_returner;

} // namespace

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

AllocPool::AllocPool() : serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed))
{
    for (std::atomic<std::uint8_t>& entry : sizeTable)
        entry.store(kNoPool, std::memory_order_relaxed);
}

AllocPool::~AllocPool()
{
    {
        // Caches still holding blocks of this instance forget them: the slabs are about to go.
        std::lock_guard<std::mutex> registry(g_registryMutex);
        for (ThreadCache* cache = caches; cache; cache = cache->next)
            cache->registeredWith = nullptr;
        caches = nullptr;
    }
    const std::size_t count = slotCount.load(std::memory_order_acquire);
    for (std::size_t slot = 0; slot < count; ++slot) {
        Pool* pool = slots[slot].load(std::memory_order_relaxed);
        pool->~Pool();
        General::Free(pool);
    }
    if (std::uintptr_t begin = rangeBegin.load(std::memory_order_relaxed))
        munmap(reinterpret_cast<void*>(begin), kMaxPools * kMaxSlabBytes);
}

bool AllocPool::AddPool(std::size_t blockSize, std::size_t count)
{
    if (blockSize == 0 || count == 0 || blockSize > kMaxSlabBytes)
        return false;
    const std::size_t rounded = (blockSize + 3) & ~std::size_t(3);
    const std::size_t stride = (rounded + kAlignment - 1) & ~(kAlignment - 1);
    if (count > kMaxSlabBytes / stride)
        return false;

    std::lock_guard<std::mutex> adding(addMutex);
    const std::size_t slot = slotCount.load(std::memory_order_relaxed);
    if (slot == kMaxPools)
        return false;
    std::uintptr_t begin = rangeBegin.load(std::memory_order_relaxed);
    if (!begin) {
        // Address space only: a slab's pages are made usable when its pool is added, and filled when touched.
        void* range = mmap(nullptr, kMaxPools * kMaxSlabBytes, PROT_NONE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (range == MAP_FAILED)
            return false;
        begin = reinterpret_cast<std::uintptr_t>(range);
        rangeBegin.store(begin, std::memory_order_relaxed); // published by the release of slotCount below
    }
    const std::uintptr_t first = begin + (slot << kSlotShift);
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t slabSize = stride * count;
    if (mprotect(reinterpret_cast<void*>(first), (slabSize + page - 1) / page * page, PROT_READ | PROT_WRITE) != 0)
        return false;
    void* record = General::AllocAligned(sizeof(Pool), alignof(Pool));
    if (!record)
        return false;

    Pool* pool = new (record) Pool;
    pool->blockSize = rounded;
    pool->stride = stride;
    pool->blockCount = count;
    // Small pools lend a thread few blocks, so one thread cannot hold a whole pool in its cache.
    pool->batch = std::clamp<std::size_t>(count / 16, 1, kMaxBatch);
    pool->cacheLimit = 2 * pool->batch;
    pool->first = first;
    pool->last = first + slabSize - stride;
    slots[slot].store(pool, std::memory_order_release);

    // Before the first pool whose block size exceeds the size asked for; equal sizes keep the order added.
    std::size_t at = 0;
    while (at < slot && slots[listOrder[at]].load(std::memory_order_relaxed)->blockSize <= blockSize)
        ++at;
    std::memmove(listOrder + at + 1, listOrder + at, slot - at);
    listOrder[at] = std::uint8_t(slot);
    slotCount.store(slot + 1, std::memory_order_release);
    if (rounded > largestBlock.load(std::memory_order_relaxed))
        largestBlock.store(rounded, std::memory_order_relaxed);
    RebuildSizeTable();
    return true;
}

void AllocPool::RebuildSizeTable()
{
    // Block sizes are multiples of 4, so every request in [4e, 4e + 3] has the pool of 4e: the first in list
    // order whose block size is greater than 4e.
    const std::size_t count = slotCount.load(std::memory_order_relaxed);
    for (std::size_t entry = 0; entry < std::size(sizeTable); ++entry) {
        std::uint8_t found = kNoPool;
        for (std::size_t i = 0; i < count; ++i) {
            if (slots[listOrder[i]].load(std::memory_order_relaxed)->blockSize > entry * 4) {
                found = listOrder[i];
                break;
            }
        }
        sizeTable[entry].store(found, std::memory_order_release);
    }
}

std::size_t AllocPool::SlotForLargeSize(std::size_t size) const
{
    if (size >= largestBlock.load(std::memory_order_acquire))
        return kNoPool;
    std::lock_guard<std::mutex> adding(addMutex);
    const std::size_t count = slotCount.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < count; ++i)
        if (slots[listOrder[i]].load(std::memory_order_relaxed)->blockSize > size)
            return listOrder[i];
    return kNoPool;
}

inline const AllocPool::Pool* AllocPool::Find(const void* block, std::size_t& slot) const
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    // Below the range the subtraction wraps to a huge slot; null, with no range yet, gives one beyond count.
    slot = (address - rangeBegin.load(std::memory_order_relaxed)) >> kSlotShift;
    if (slot >= slotCount.load(std::memory_order_acquire))
        return nullptr;
    const Pool* pool = slots[slot].load(std::memory_order_acquire);
    return address <= pool->last ? pool : nullptr;
}

AllocPool::ThreadCache* AllocPool::CacheOfThisThread()
{
    ThreadCache& cache = t_cache;
    if (cache.serial == serial)
        return &cache;
    if (cache.exited)
        return nullptr;
    // The thread's cache served another instance (or none): give that one its blocks back, then serve this.
    cache.ReturnAll();
    t_returner.armed = true; // constructs it, so its destructor runs at the thread's exit
    std::lock_guard<std::mutex> registry(g_registryMutex);
    cache.registeredWith = this;
    cache.previous = nullptr;
    cache.next = caches;
    if (caches)
        caches->previous = &cache;
    caches = &cache;
    cache.serial = serial;
    return &cache;
}

// The fast paths of Alloc and Free are a table look-up and a pop or push on this thread's bin; everything else
// is in functions of its own (reached by tail calls), so these stay small leaf functions.
inline void* AllocPool::TakeCached(std::size_t slot)
{
    ThreadCache& cache = t_cache;
    if (cache.serial != serial)
        return nullptr;
    ThreadCache::Bin& bin = cache.bins[slot];
    void* block = bin.head;
    if (block) {
        bin.head = NextOf(block);
        bin.count.store(bin.count.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    }
    return block;
}

void* AllocPool::Alloc(std::size_t size)
{
    if (size >= kTableBytes)
        return AllocLarge(size);
    const std::size_t slot = sizeTable[size >> 2].load(std::memory_order_acquire);
    if (slot == kNoPool)
        return nullptr;
    if (void* block = TakeCached(slot))
        return block;
    return AllocSlow(slot);
}

void* AllocPool::AllocLarge(std::size_t size)
{
    const std::size_t slot = SlotForLargeSize(size);
    if (slot == kNoPool)
        return nullptr;
    if (void* block = TakeCached(slot))
        return block;
    return AllocSlow(slot);
}

void* AllocPool::AllocSlow(std::size_t slot)
{
    Pool* pool = slots[slot].load(std::memory_order_acquire);
    std::size_t got = 0;
    ThreadCache* cache = CacheOfThisThread();
    if (!cache)
        return pool->Take(1, got);
    void* chain = pool->Take(pool->batch, got);
    if (!chain)
        return nullptr;
    ThreadCache::Bin& bin = cache->bins[slot];
    // The bin is empty here: the rest of the chain becomes its contents.
    bin.head = NextOf(chain);
    bin.count.store(std::uint32_t(got - 1), std::memory_order_relaxed);
    return chain;
}

bool AllocPool::Free(void* block)
{
    std::size_t slot;
    const Pool* pool = Find(block, slot);
    if (!pool)
        return false;
    ThreadCache& cache = t_cache;
    if (cache.serial != serial)
        return FreeSlow(slot, block);
    ThreadCache::Bin& bin = cache.bins[slot];
    bin.Push(block);
    if (bin.count.load(std::memory_order_relaxed) > pool->cacheLimit)
        return FlushBin(slot);
    return true;
}

bool AllocPool::FreeSlow(std::size_t slot, void* block)
{
    ThreadCache* cache = CacheOfThisThread();
    if (!cache) {
        slots[slot].load(std::memory_order_acquire)->Give(block, block, 1);
        return true;
    }
    cache->bins[slot].Push(block);
    return FlushBin(slot);
}

bool AllocPool::FlushBin(std::size_t slot)
{
    // Keeps the most recently freed batch (warm in the cache) and gives the older blocks back in one chain.
    Pool* pool = slots[slot].load(std::memory_order_acquire);
    ThreadCache::Bin& bin = t_cache.bins[slot];
    const std::size_t count = bin.count.load(std::memory_order_relaxed);
    if (count <= pool->cacheLimit)
        return true;
    void* keptTail = bin.head;
    for (std::size_t i = 1; i < pool->batch; ++i)
        keptTail = NextOf(keptTail);
    void* head = NextOf(keptTail);
    void* tail = head;
    while (void* next = NextOf(tail))
        tail = next;
    SetNext(keptTail, nullptr);
    bin.count.store(std::uint32_t(pool->batch), std::memory_order_relaxed);
    pool->Give(head, tail, count - pool->batch);
    return true;
}

std::size_t AllocPool::GetBlockSize(const void* block) const
{
    std::size_t slot;
    const Pool* pool = Find(block, slot);
    return pool ? pool->blockSize : 0;
}

std::size_t AllocPool::GetPoolCount() const
{
    return slotCount.load(std::memory_order_acquire);
}

bool AllocPool::GetPoolInfo(std::size_t index, PoolInfo& info) const
{
    std::size_t slot;
    {
        std::lock_guard<std::mutex> adding(addMutex);
        if (index >= slotCount.load(std::memory_order_relaxed))
            return false;
        slot = listOrder[index];
    }
    Pool* pool = slots[slot].load(std::memory_order_acquire);
    // Blocks resting in a thread's cache are free, though the pool has lent them out.
    std::lock_guard<std::mutex> registry(g_registryMutex);
    std::size_t cached = 0;
    for (const ThreadCache* cache = caches; cache; cache = cache->next)
        cached += cache->bins[slot].count.load(std::memory_order_relaxed);
    std::lock_guard<std::mutex> locked(pool->lock);
    info = {pool->blockSize, pool->blockCount, pool->taken - std::min(cached, pool->taken)};
    return true;
}

} // namespace Vorn
