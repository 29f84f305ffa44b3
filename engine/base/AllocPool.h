#pragma once
// Pool allocator of fixed-size blocks for the many small objects (reference-counted objects, string bodies, list
// and map nodes): a request goes to the first pool, in ascending block size, whose blocks are strictly larger
// than the request (a size-to-pool table, no walk). An exhausted pool does not fall through to a larger one: the
// caller then uses the general allocator (Vorn::Malloc does).
//
// Each pool's slab sits at a fixed slot of one address range the allocator reserves, so the pool of a block is
// found from its address with a subtraction and a shift. Each thread keeps a small cache of free blocks per pool
// and takes them from, and gives them back to, the pool in batches under the pool's lock, so the common
// allocation and free touch no lock and no memory shared with other threads. A thread that exits (or moves on
// to another instance) returns its cached blocks.
//
// Blocks are 16-byte aligned and hold a pointer-sized link while free, so a pool's blocks lie a multiple of 16
// bytes apart even when its block size is smaller. The process has one instance (CreateInstance, never
// destroyed, so blocks freed late at exit still find their pool); further instances are independent allocators.
// Alloc, Free and GetBlockSize are safe from any thread, also while AddPool runs.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Vorn {

class AllocPool {
public:
    struct PoolInfo {
        std::size_t blockSize;  // the request size rounded up to a multiple of 4
        std::size_t blockCount;
        std::size_t inUse;      // blocks handed out (blocks cached by a thread count as free)
    };

    // At most this many pools, each slab at most kMaxSlabBytes.
    static constexpr std::size_t kMaxPools = 32;
    static constexpr unsigned kSlotShift = 28;
    static constexpr std::size_t kMaxSlabBytes = std::size_t(1) << kSlotShift;

    AllocPool();
    ~AllocPool(); // gives the slabs back; never runs for the process's instance
    AllocPool(const AllocPool&) = delete;
    AllocPool& operator=(const AllocPool&) = delete;

    // The process's pool allocator, made on the first call (thread-safe) and used by the global allocation
    // operators and Vorn::Malloc from then on.
    static AllocPool* CreateInstance();
    // The process's pool allocator, or null before CreateInstance.
    static AllocPool* GetInstance() { return s_instance.load(std::memory_order_acquire); }

    // Adds count blocks of blockSize (rounded up to a multiple of 4) bytes, placed before the first pool with a
    // larger block size. False, adding nothing, when the size or count is 0, the pool is too large, kMaxPools
    // are there already or memory is short.
    bool AddPool(std::size_t blockSize, std::size_t count);
    // A block from the first pool whose block size is greater than size; null when there is no such pool or
    // it is exhausted.
    void* Alloc(std::size_t size);
    // Takes the block back when it lies in a pool; false (nothing done) otherwise, including null.
    bool Free(void* block);
    // The block size of the pool holding block, 0 when it is in none.
    std::size_t GetBlockSize(const void* block) const;

    // For the developer console's pool view, in list order.
    std::size_t GetPoolCount() const;
    bool GetPoolInfo(std::size_t index, PoolInfo& info) const;

    struct Pool;
    struct ThreadCache;

private:
    // Requests below this many bytes find their pool in the table; larger ones walk the (at most kMaxPools)
    // pools in list order.
    static constexpr std::size_t kTableBytes = 4096;
    static constexpr std::uint8_t kNoPool = 0xFF;

    std::size_t SlotForLargeSize(std::size_t size) const; // kNoPool when no pool serves it
    const Pool* Find(const void* block, std::size_t& slot) const; // null when the block is in no pool
    ThreadCache* CacheOfThisThread();                      // null once the thread's exit has returned its cache
    void* TakeCached(std::size_t slot); // a block from this thread's bin, null when empty or not this instance's
    void* AllocLarge(std::size_t size);
    void* AllocSlow(std::size_t slot);
    bool FreeSlow(std::size_t slot, void* block);
    bool FlushBin(std::size_t slot);
    void RebuildSizeTable();

    // Fixed once set; read by every thread without a lock.
    const std::uint64_t serial;               // never reused, so a thread's cache knows whose blocks it holds
    std::atomic<std::uintptr_t> rangeBegin{0}; // the reserved address range, one slot per pool
    std::atomic<std::size_t> slotCount{0};     // slots in use; a pool is published before the count grows
    std::atomic<Pool*> slots[kMaxPools] = {};
    std::atomic<std::uint8_t> sizeTable[kTableBytes / 4]; // request / 4 -> slot of its pool, kNoPool for none
    std::atomic<std::size_t> largestBlock{0};

    // Changed only under addMutex.
    mutable std::mutex addMutex;
    std::uint8_t listOrder[kMaxPools] = {}; // slots in ascending block size, equal sizes in the order added

    ThreadCache* caches = nullptr; // the thread caches holding this instance's blocks, under a process-wide lock

    static std::atomic<AllocPool*> s_instance;
};

} // namespace Vorn
