/*
 * Checks the fixed-block pool allocator through its public calls: pools are added, Alloc picks one
 * by request size, and Free and GetBlockSize work out from the address alone which pool a block
 * belongs to. Most tests build their own instance, so draining or filling it does not disturb the
 * others. The threaded tests join their workers before reading the inUse counters, since those
 * figures are expected to settle at 0 only once the threads have ended.
 */
#include "engine/base/AllocPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "tests/engine/base/GamePools.h"

namespace {

using Vorn::AllocPool;

// A refused pool is reported through EXPECT_TRUE but does not stop the helper, so the caller still
// gets an instance, with that class absent.
std::unique_ptr<AllocPool> MakeGamePools()
{
    auto pools = std::make_unique<AllocPool>();
    for (const auto& [size, count] : VornTest::kGamePools)
        EXPECT_TRUE(pools->AddPool(size, count));
    return pools;
}

TEST(AllocPool, RequestsTakeTheFirstStrictlyLargerClass)
{
    auto pools = MakeGamePools();
    // Each row pairs a request with the block size expected for it. A request equal to a block
    // size moves up one class: 7 fits the 8-byte pool, but 8 already goes to the 12-byte pool.
    const std::pair<std::size_t, std::size_t> cases[] = {
        {0, 8}, {1, 8}, {7, 8}, {8, 12}, {11, 12}, {12, 16}, {15, 16}, {16, 32}, {31, 32}, {32, 64},
        {63, 64}, {64, 96}, {95, 96}, {96, 128}, {127, 128}, {128, 192}, {191, 192}, {192, 256},
        {255, 256}, {256, 384}, {383, 384}, {384, 512}, {511, 512},
    };
    for (const auto& [request, blockSize] : cases) {
        void* block = pools->Alloc(request);
        ASSERT_NE(block, nullptr) << request;
        EXPECT_EQ(pools->GetBlockSize(block), blockSize) << request;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << request;
        // Giving the block back in every round means each row starts with its pool at full count.
        EXPECT_TRUE(pools->Free(block));
    }
    // 512 is the largest block size in the table and a block must be strictly larger than the
    // request, so 511 is the last size served.
    EXPECT_EQ(pools->Alloc(512), nullptr);
    EXPECT_EQ(pools->Alloc(1 << 20), nullptr);
}

TEST(AllocPool, PoolsAreListedInAscendingBlockSize)
{
    AllocPool pools;
    EXPECT_EQ(pools.Alloc(1), nullptr); // no pools yet
    ASSERT_TRUE(pools.AddPool(64, 3));
    ASSERT_TRUE(pools.AddPool(10, 5)); // rounded up to 12
    ASSERT_TRUE(pools.AddPool(32, 2));
    ASSERT_TRUE(pools.AddPool(32, 1)); // equal sizes keep the order they were added in
    // The third value of each row is not compared below; only size and count are.
    const AllocPool::PoolInfo expected[] = {{12, 5, 0}, {32, 2, 0}, {32, 1, 0}, {64, 3, 0}};
    ASSERT_EQ(pools.GetPoolCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        AllocPool::PoolInfo info{};
        ASSERT_TRUE(pools.GetPoolInfo(i, info));
        EXPECT_EQ(info.blockSize, expected[i].blockSize) << i;
        EXPECT_EQ(info.blockCount, expected[i].blockCount) << i;
    }
    // Valid indexes run from 0 to GetPoolCount() - 1, so 4 is the first one refused.
    AllocPool::PoolInfo info{};
    EXPECT_FALSE(pools.GetPoolInfo(4, info));

    // A 12-byte block holds all of its 12 bytes and the next block starts beyond them.
    void* a = pools.Alloc(11);
    void* b = pools.Alloc(11);
    ASSERT_TRUE(a && b);
    // The difference is signed, so this also requires that a fresh pool hands out its second block
    // at a higher address than its first.
    EXPECT_GE(static_cast<char*>(b) - static_cast<char*>(a), 12);
    std::memset(a, 0xAA, 12);
    std::memset(b, 0xBB, 12);
    // Byte 11 is the last one of the first block; had the blocks overlapped, the 0xBB fill would
    // have overwritten it.
    EXPECT_EQ(static_cast<unsigned char*>(a)[11], 0xAA);

    // Two blocks from the first 32-byte pool, then no fall-through to its twin or to the 64-byte pool.
    EXPECT_NE(pools.Alloc(20), nullptr);
    EXPECT_NE(pools.Alloc(20), nullptr);
    EXPECT_EQ(pools.Alloc(20), nullptr);
}

TEST(AllocPool, RefusesEmptyAndOverflowingPools)
{
    AllocPool pools;
    EXPECT_FALSE(pools.AddPool(0, 10));
    EXPECT_FALSE(pools.AddPool(16, 0));
    // Block sizes are rounded up, as 10 becomes 12 above; rounding this one up to a multiple of 4
    // would wrap around to 0.
    EXPECT_FALSE(pools.AddPool(SIZE_MAX - 2, 1));
    // 64 times SIZE_MAX / 32 is nearly twice SIZE_MAX, so the slab size cannot be represented in a
    // size_t.
    EXPECT_FALSE(pools.AddPool(64, SIZE_MAX / 32));
    EXPECT_EQ(pools.GetPoolCount(), 0u);
}

TEST(AllocPool, ExhaustedPoolDoesNotFallThrough)
{
    auto pools = MakeGamePools();
    std::set<void*> blocks;
    // 4096 is the block count of the 8-byte pool in the game table, so this loop takes exactly all
    // of it.
    for (int i = 0; i < 4096; ++i) {
        void* block = pools->Alloc(4);
        ASSERT_NE(block, nullptr) << i;
        ASSERT_EQ(pools->GetBlockSize(block), 8u);
        ASSERT_TRUE(blocks.insert(block).second) << "block handed out twice";
    }
    AllocPool::PoolInfo info{};
    ASSERT_TRUE(pools->GetPoolInfo(0, info));
    EXPECT_EQ(info.inUse, 4096u);
    EXPECT_EQ(pools->Alloc(4), nullptr); // the caller goes to the general allocator, not to the 12-byte pool
    // A request of 8 belongs to the 12-byte class and succeeds, which shows that the null above
    // was not for want of blocks there.
    EXPECT_NE(pools->Alloc(8), nullptr);

    for (void* block : blocks)
        EXPECT_TRUE(pools->Free(block));
    ASSERT_TRUE(pools->GetPoolInfo(0, info));
    EXPECT_EQ(info.inUse, 0u);
}

// Free blocks are reused last in, first out. All sizes used here, from 33 to 63, share the 64-byte
// class, so each Alloc shows which block was freed last: after second and then first are freed,
// first comes back before second.
TEST(AllocPool, FreedBlockIsHandedOutNext)
{
    auto pools = MakeGamePools();
    void* first = pools->Alloc(40);
    void* second = pools->Alloc(40);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(pools->Free(first));
    EXPECT_EQ(pools->Alloc(50), first);
    EXPECT_TRUE(pools->Free(second));
    EXPECT_TRUE(pools->Free(first));
    EXPECT_EQ(pools->Alloc(63), first);
    EXPECT_EQ(pools->Alloc(33), second);
}

TEST(AllocPool, ForeignPointersAreNotTaken)
{
    auto pools = MakeGamePools();
    int onStack = 0;
    auto onHeap = std::make_unique<char[]>(64);
    EXPECT_FALSE(pools->Free(nullptr));
    EXPECT_FALSE(pools->Free(&onStack));
    EXPECT_FALSE(pools->Free(onHeap.get()));
    // A block size of 0 is the answer for an address that no pool owns.
    EXPECT_EQ(pools->GetBlockSize(onHeap.get()), 0u);

    // Just past the last block of a slab belongs to no pool.
    AllocPool single;
    // With a single 16-byte block, the addresses directly before and after it are also the edges
    // of the pool's usable range.
    ASSERT_TRUE(single.AddPool(16, 1));
    char* only = static_cast<char*>(single.Alloc(1));
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(single.GetBlockSize(only + 16), 0u);
    EXPECT_EQ(single.GetBlockSize(only - 1), 0u);
    EXPECT_TRUE(single.Free(only));
}

TEST(AllocPool, ThreadsShareThePoolsSafely)
{
    auto pools = MakeGamePools();
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<std::pair<unsigned char*, std::size_t>> held;
            for (int round = 0; round < 20000; ++round) {
                // The sizes run from 0 to 199 and differ between threads: thread 1 asks for 11,
                // then 48, then 85. They reach up to the 256-byte class, which has only 32 blocks
                // for all four threads, so a null result is normal here.
                std::size_t size = static_cast<std::size_t>((round * 37 + t * 11) % 200);
                auto* block = static_cast<unsigned char*>(pools->Alloc(size));
                if (block) {
                    // Each thread writes its own nonzero value, so a block handed to two threads
                    // at once shows up as a foreign byte when it is checked before being freed.
                    std::memset(block, t + 1, size);
                    held.emplace_back(block, size);
                }
                // Blocks are held until there are 65 of them or an Alloc fails. Freeing on failure
                // gives an exhausted class its blocks back, so the threads keep making progress.
                if (held.size() > 64 || (!block && !held.empty())) {
                    for (auto [p, n] : held) {
                        for (std::size_t i = 0; i < n; ++i)
                            if (p[i] != t + 1)
                                ++failures;
                        pools->Free(p);
                    }
                    held.clear();
                }
            }
            for (auto [p, n] : held)
                pools->Free(p);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    for (std::size_t i = 0; i < pools->GetPoolCount(); ++i) {
        AllocPool::PoolInfo info{};
        ASSERT_TRUE(pools->GetPoolInfo(i, info));
        EXPECT_EQ(info.inUse, 0u) << info.blockSize;
    }
}

// Blocks freed on another thread than the one that took them, and blocks left in the threads' caches at their
// exit, all find their way back: afterwards every block of every pool can be taken again.
TEST(AllocPool, BlocksCachedByThreadsReturnToTheirPools)
{
    AllocPool pools;
    ASSERT_TRUE(pools.AddPool(16, 4096));
    ASSERT_TRUE(pools.AddPool(64, 100));
    ASSERT_TRUE(pools.AddPool(256, 5)); // smaller than a thread's batch from a large pool
    constexpr int kThreads = 4;
    // One list per producer, all created up front, so each thread appends only to its own element
    // and needs no lock. The consumers start after the producers are joined.
    std::vector<std::vector<void*>> handedOver(kThreads);
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Requests of 8 and 1 use the 16-byte pool, 40 and 50 the 64-byte pool. The
                // producers try to pass on 1000 blocks of the latter, which has 100, so either
                // pointer can be null; Free merely returns false for null.
                void* kept = pools.Alloc(static_cast<std::size_t>(i % 3 == 0 ? 40 : 8));
                void* passing = pools.Alloc(static_cast<std::size_t>(i % 2 == 0 ? 1 : 50));
                pools.Free(kept); // stays in this thread's cache
                if (passing)
                    handedOver[static_cast<std::size_t>(t)].push_back(passing);
            }
            if (void* big = pools.Alloc(200))
                pools.Free(big);
        });
    }
    for (std::thread& thread : producers)
        thread.join();
    // Each consumer frees what another thread took.
    std::vector<std::thread> consumers;
    for (int t = 0; t < kThreads; ++t)
        consumers.emplace_back([&, t] {
            // The index wraps around, so thread 3 frees what thread 0 took.
            for (void* block : handedOver[static_cast<std::size_t>((t + 1) % kThreads)])
                EXPECT_TRUE(pools.Free(block));
        });
    for (std::thread& thread : consumers)
        thread.join();

    // Both arrays follow the ascending pool order: requests of 8, 40 and 200 bytes select the 16,
    // 64 and 256-byte pools. Taking exactly the configured count from the main thread, and then
    // getting null, proves that no block was lost or duplicated.
    const std::size_t counts[] = {4096, 100, 5};
    const std::size_t requests[] = {8, 40, 200};
    for (std::size_t i = 0; i < 3; ++i) {
        AllocPool::PoolInfo info{};
        ASSERT_TRUE(pools.GetPoolInfo(i, info));
        EXPECT_EQ(info.inUse, 0u) << info.blockSize;
        std::set<void*> all;
        for (std::size_t n = 0; n < counts[i]; ++n) {
            void* block = pools.Alloc(requests[i]);
            ASSERT_NE(block, nullptr) << "pool " << i << " lost block " << n;
            ASSERT_TRUE(all.insert(block).second);
        }
        EXPECT_EQ(pools.Alloc(requests[i]), nullptr);
        ASSERT_TRUE(pools.GetPoolInfo(i, info));
        EXPECT_EQ(info.inUse, counts[i]);
        for (void* block : all)
            pools.Free(block);
    }
}

// A thread may use several instances; each block goes back to its own, and an instance may go while a thread
// still caches its blocks.
TEST(AllocPool, ThreadsMoveBetweenInstances)
{
    auto first = std::make_unique<AllocPool>();
    AllocPool second;
    ASSERT_TRUE(first->AddPool(32, 256));
    ASSERT_TRUE(second.AddPool(32, 256));
    // Joined within the same statement, so the thread has exited, and given up whatever it cached,
    // before the counter of the second instance is read.
    std::thread([&] {
        for (int i = 0; i < 100; ++i) {
            void* a = first->Alloc(20);
            void* b = second.Alloc(20);
            // A failed ASSERT in the lambda leaves only the lambda, not the test.
            ASSERT_TRUE(a && b);
            EXPECT_EQ(first->GetBlockSize(b), 0u);
            EXPECT_FALSE(first->Free(b));
            EXPECT_TRUE(second.Free(b));
            EXPECT_TRUE(first->Free(a));
        }
        first->Free(first->Alloc(20)); // cached when the instance goes
        first.reset();
        // The same thread goes on with the second instance, and later exits, after the first is
        // destroyed; neither may touch the blocks of the instance that is gone.
        void* c = second.Alloc(20);
        EXPECT_TRUE(second.Free(c));
    }).join();
    AllocPool::PoolInfo info{};
    ASSERT_TRUE(second.GetPoolInfo(0, info));
    EXPECT_EQ(info.inUse, 0u);
}

TEST(AllocPool, PoolCountIsBounded)
{
    AllocPool pools;
    for (std::size_t i = 0; i < AllocPool::kMaxPools; ++i)
        ASSERT_TRUE(pools.AddPool(256 * (i + 1), 2)) << i;
    // The size itself is acceptable; it is refused because kMaxPools pools already exist.
    EXPECT_FALSE(pools.AddPool(8, 2));
    EXPECT_FALSE(pools.AddPool(16, AllocPool::kMaxSlabBytes / 16 + 1));
    // Requests above the size table still find the largest pools.
    void* block = pools.Alloc(256 * AllocPool::kMaxPools - 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pools.GetBlockSize(block), 256 * AllocPool::kMaxPools);
    EXPECT_TRUE(pools.Free(block));
    EXPECT_EQ(pools.Alloc(256 * AllocPool::kMaxPools), nullptr);
}

// The process-wide instance outlives this test, so pools added to it elsewhere in the same process
// stay visible.
TEST(AllocPool, ProcessInstanceIsMadeOnce)
{
    AllocPool* first = AllocPool::CreateInstance();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(AllocPool::CreateInstance(), first);
    EXPECT_EQ(AllocPool::GetInstance(), first);
}

} // namespace
