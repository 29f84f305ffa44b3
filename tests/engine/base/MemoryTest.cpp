/*
 * Checks the engine's allocation functions and, in builds that route through the pools, how they
 * and operator new share the process-wide AllocPool with the general allocator. Small requests are
 * expected in a pool block, while larger ones and those of an exhausted class go to the general
 * allocator, recognised by a pool block size of 0. Which tests are compiled depends on the
 * sanitizer and routing macros.
 */
#include "engine/base/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/base/AllocPool.h"
#include "engine/base/GeneralAllocator.h"
#include "tests/engine/base/GamePools.h"

#if !defined(VORN_UNDER_ASAN)
#include <mimalloc.h>
#endif

namespace {

TEST(Memory, CallocZeroesAndRefusesOverflow)
{
    // Products that wrap to a small number are the dangerous ones: 2^32 times 2^32 wraps to 0, and
    // (SIZE_MAX / 3 + 1) times 3 wraps to 2, so a plain multiplication would yield a tiny block
    // instead of null.
    const std::pair<std::size_t, std::size_t> overflowing[] = {
        {SIZE_MAX, 2}, {2, SIZE_MAX}, {std::size_t(1) << 32, std::size_t(1) << 32}, {SIZE_MAX / 3 + 1, 3},
    };
    for (const auto& [count, size] : overflowing)
        EXPECT_EQ(Vorn::Calloc(count, size), nullptr) << count << " x " << size;

    // The sizes lie on both sides of 512, the largest class of the game table.
    for (std::size_t bytes : {1u, 7u, 100u, 600u, 100000u}) {
        auto* block = static_cast<unsigned char*>(Vorn::Calloc(bytes, 1));
        ASSERT_NE(block, nullptr);
        for (std::size_t i = 0; i < bytes; ++i)
            ASSERT_EQ(block[i], 0) << bytes;
        Vorn::Free(block);
    }
}

TEST(Memory, ReallocKeepsContentsAcrossSizes)
{
    auto* block = static_cast<unsigned char*>(Vorn::Realloc(nullptr, 5));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 5; ++i)
        block[i] = static_cast<unsigned char>(i + 1);
    // Counts the leading bytes that hold the pattern i % 251 + 1. Its values run from 1 to 251, so
    // zeroed memory never matches, and the odd period reveals bytes copied from a shifted
    // position.
    std::size_t filled = 5;
    for (std::size_t size : {20u, 100u, 700u, 100000u, 300u, 3u}) {
        block = static_cast<unsigned char*>(Vorn::Realloc(block, size));
        ASSERT_NE(block, nullptr) << size;
        // Growing keeps all the old bytes, shrinking only the first size ones: going from 300 to 3
        // leaves 3 to check.
        std::size_t kept = std::min(filled, size);
        for (std::size_t i = 0; i < kept; ++i)
            ASSERT_EQ(block[i], static_cast<unsigned char>(i % 251 + 1)) << size;
        // Only the new tail is written, so the leading bytes must survive every move since they
        // were first set.
        for (std::size_t i = kept; i < size; ++i)
            block[i] = static_cast<unsigned char>(i % 251 + 1);
        filled = size;
    }
    // A size of 0 keeps a block: null would mean failure.
    block = static_cast<unsigned char*>(Vorn::Realloc(block, 0));
    EXPECT_NE(block, nullptr);
    Vorn::Free(block);
    Vorn::Free(nullptr);
}

TEST(Memory, UsageFiguresAreNotMeasured)
{
    EXPECT_EQ(Vorn::GetMemoryUsage(), 0);
    EXPECT_EQ(Vorn::GetVideoMemoryUsage(), 0);
}

// ThreadSanitizer, like the address sanitizer, brings its own allocator.
#if !defined(VORN_UNDER_ASAN) && !defined(__SANITIZE_THREAD__)
TEST(Memory, GeneralAllocatorIsMimalloc)
{
    // With the pools off the C library's names are used, which the mimalloc library takes over process-wide
    // (except under valgrind, which takes them over itself).
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload && std::strstr(preload, "vgpreload"))
        GTEST_SKIP() << "valgrind replaces the allocator";
    // Larger than any game pool block, so the general allocator serves it.
    void* block = Vorn::Malloc(100000);
    EXPECT_TRUE(mi_is_in_heap_region(block));
    Vorn::Free(block);
}
#endif

#if defined(VORN_UNDER_ASAN)
TEST(Memory, SanitizerSeesEveryBlock)
{
    // The sanitizer build must leave both paths to the sanitizer's allocator, or overruns go unseen. The index is
    // opaque so the address sanitizer, not the compiler's bounds check, catches the write.
    volatile std::size_t past = 10;
    // The death test runs the overrun in a child process, so the abort does not end the test run.
    EXPECT_DEATH(
        {
            char* volatile block = static_cast<char*>(Vorn::Malloc(10));
            block[past] = 1;
        },
        "heap-buffer-overflow");
    EXPECT_DEATH(
        {
            char* volatile block = new char[10];
            block[past] = 1;
        },
        "heap-buffer-overflow");
}
#endif

#if defined(VORN_POOL_ROUTING)

// The tests share the process-wide instance, so each one frees what it takes. The pools are added
// only while there are none, as a second round would list every class twice.
class PoolRouting : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Vorn::AllocPool* pools = Vorn::AllocPool::CreateInstance();
        if (pools->GetPoolCount() == 0)
            for (const auto& [size, count] : VornTest::kGamePools)
                pools->AddPool(size, count);
    }
    static std::size_t BlockSize(const void* block) { return Vorn::AllocPool::GetInstance()->GetBlockSize(block); }
};

TEST_F(PoolRouting, MallocAndNewUseTheSizeClasses)
{
    // The row {512, 0} is a request too large for any class, which leaves the pools.
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 8}, {7, 8}, {8, 12}, {511, 512}, {512, 0}};
    for (const auto& [request, blockSize] : cases) {
        void* block = Vorn::Malloc(request);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(BlockSize(block), blockSize) << request;
        Vorn::Free(block);

        char* array = new char[request];
        EXPECT_EQ(BlockSize(array), blockSize) << request;
        delete[] array;
    }
    auto* number = new (std::nothrow) int(7);
    EXPECT_EQ(BlockSize(number), 8u);
    delete number;
    int* nothing = nullptr;
    delete nothing;

    struct alignas(64) Wide {
        char bytes[64];
    };
    // The type's alignment exceeds the 16 bytes checked for pool blocks, so new has to honour the
    // stricter alignment.
    Wide* wide = new Wide;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
    delete wide;
}

TEST_F(PoolRouting, ReallocGrowsOutOfItsBlockOnlyWhenNeeded)
{
    auto* block = static_cast<unsigned char*>(Vorn::Malloc(20));
    ASSERT_EQ(BlockSize(block), 32u);
    for (int i = 0; i < 32; ++i)
        block[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(Vorn::Realloc(block, 30), block);
    // Growing in place is limited by the block size itself: 32 bytes still fit the 32-byte block,
    // although a fresh Malloc(32) would take a 64-byte one.
    EXPECT_EQ(Vorn::Realloc(block, 32), block);

    auto* moved = static_cast<unsigned char*>(Vorn::Realloc(block, 40));
    ASSERT_NE(moved, block);
    EXPECT_EQ(BlockSize(moved), 64u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(moved[i], i);
    // The old block went back to the head of its pool.
    void* again = Vorn::Malloc(20);
    EXPECT_EQ(again, block);
    Vorn::Free(again);

    // Out of the pools into the general allocator.
    moved = static_cast<unsigned char*>(Vorn::Realloc(moved, 5000));
    EXPECT_EQ(BlockSize(moved), 0u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(moved[i], i);
    Vorn::Free(moved);
}

TEST_F(PoolRouting, ExhaustedClassFallsBackToTheGeneralAllocator)
{
    std::vector<void*> blocks;
    void* block;
    // Takes 8-byte blocks until one comes from elsewhere; that last one is not in the list and is
    // freed separately. The exact count is left open because other allocations in the process draw
    // on the same pool.
    while (BlockSize(block = Vorn::Malloc(4)) == 8)
        blocks.push_back(block);
    EXPECT_GE(blocks.size(), 1u);
    EXPECT_EQ(BlockSize(block), 0u); // not the 12-byte pool
    EXPECT_TRUE(mi_is_in_heap_region(block));
    Vorn::Free(block);
    for (void* b : blocks)
        Vorn::Free(b);
}

#endif

} // namespace
