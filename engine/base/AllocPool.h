#pragma once
// Pool allocator of fixed-size blocks for the many small objects (reference-counted objects, string bodies, list
// and map nodes): a request goes to the first pool, in ascending block size, whose blocks are strictly larger
// than the request, and is a constant-time pop under that pool's short lock. An exhausted pool does not fall
// through to a larger one: the caller then uses the general allocator (Vorn::Malloc does).
//
// Blocks are 16-byte aligned and hold a pointer-sized link while free, so a pool's blocks lie a multiple of 16
// bytes apart even when its block size is smaller. The process has one instance (CreateInstance, never
// destroyed, so blocks freed late at exit still find their pool); further instances are independent allocators.
// Alloc, Free and GetBlockSize are safe from any thread, also while AddPool runs.

#include <atomic>
#include <cstddef>
#include <mutex>

namespace Vorn {

class AllocPool {
public:
    struct PoolInfo {
        std::size_t blockSize;  // the request size rounded up to a multiple of 4
        std::size_t blockCount;
        std::size_t inUse;      // blocks handed out
    };

    AllocPool() = default;
    ~AllocPool(); // gives the slabs back; never runs for the process's instance
    AllocPool(const AllocPool&) = delete;
    AllocPool& operator=(const AllocPool&) = delete;

    // The process's pool allocator, made on the first call (thread-safe) and used by the global allocation
    // operators and Vorn::Malloc from then on.
    static AllocPool* CreateInstance();
    // The process's pool allocator, or null before CreateInstance.
    static AllocPool* GetInstance() { return s_instance.load(std::memory_order_acquire); }

    // Adds count blocks of blockSize (rounded up to a multiple of 4) bytes, placed before the first pool with a
    // larger block size. False, adding nothing, when the size or count is 0 or memory is short.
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

private:
    struct Pool;

    const Pool* FindPool(const void* block) const;

    // Pools are only ever added, each published with one release store, so readers walk the list unlocked.
    std::atomic<Pool*> pools{nullptr};
    std::mutex addMutex; // serialises AddPool; each pool's free list has a lock of its own

    static std::atomic<AllocPool*> s_instance;
};

} // namespace Vorn
