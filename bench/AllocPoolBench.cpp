// Allocation and free for each block size of the game's pool table, on 1 and 4 threads: the pool allocator
// against mimalloc and the C library's own malloc. Each iteration takes a batch of blocks and gives them back,
// so free lists really move. The counts are raised so 4 threads' batches never exhaust a pool; a pool's speed
// does not depend on its count.

#include <benchmark/benchmark.h>
#include <mimalloc.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "bench/BenchRun.h"
#include "engine/base/AllocPool.h"

// glibc's allocator by its own names: plain malloc is mimalloc's once the mimalloc library is loaded.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void __libc_free(void* block);

namespace {

// mimalloc, called by its own names or by the C library's (which the mimalloc library takes over too), crashes
// beside AddressSanitizer's allocator; the sanitizer builds route every block to the sanitizer
// (engine/base/GeneralAllocator.h), so there only the pools run here.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOthersRun = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOthersRun = false;
#else
constexpr bool kOthersRun = true;
#endif
#else
constexpr bool kOthersRun = true;
#endif
constexpr const char* kNoOthers = "mimalloc and the C library's allocator do not run beside AddressSanitizer's";

constexpr std::pair<std::size_t, std::size_t> kGamePools[] = {
    {8, 4096}, {12, 24576}, {16, 16384}, {32, 3072}, {64, 32768}, {96, 8192},
    {128, 1024}, {192, 256}, {256, 32}, {384, 72}, {512, 28},
};
constexpr int kBatch = 64;

Vorn::AllocPool& Pools()
{
    static Vorn::AllocPool* pools = [] {
        auto* made = new Vorn::AllocPool();
        for (const auto& [size, count] : kGamePools)
            made->AddPool(size, std::max<std::size_t>(count, 1024));
        return made;
    }();
    return *pools;
}

// The request that lands in the pool of blockSize: one byte less (a pool takes requests strictly below its size).
std::size_t RequestFor(const benchmark::State& state)
{
    return static_cast<std::size_t>(state.range(0)) - 1;
}

template <typename AllocFn, typename FreeFn>
void Run(benchmark::State& state, AllocFn alloc, FreeFn release)
{
    const std::size_t size = RequestFor(state);
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& block : blocks) {
            block = alloc(size);
            benchmark::DoNotOptimize(block);
        }
        for (void* block : blocks)
            release(block);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}

void Pool(benchmark::State& state)
{
    Vorn::AllocPool& pools = Pools();
    Run(state, [&](std::size_t size) { return pools.Alloc(size); }, [&](void* block) { pools.Free(block); });
}

void Mimalloc(benchmark::State& state)
{
    if (!kOthersRun) {
        VornBench::Skip(state, kNoOthers);
        return;
    }
    Run(state, [](std::size_t size) { return mi_malloc(size); }, [](void* block) { mi_free(block); });
}

void GlibcMalloc(benchmark::State& state)
{
    if (!kOthersRun) {
        VornBench::Skip(state, kNoOthers);
        return;
    }
    Run(state, [](std::size_t size) { return __libc_malloc(size); }, [](void* block) { __libc_free(block); });
}

// All size classes in turn, as real allocation traffic is: threads meet in different pools.
template <typename AllocFn, typename FreeFn>
void RunMixed(benchmark::State& state, AllocFn alloc, FreeFn release)
{
    constexpr std::size_t kClasses = std::size(kGamePools);
    void* blocks[kBatch];
    std::size_t turn = static_cast<std::size_t>(state.thread_index()) * 3;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            blocks[i] = alloc(kGamePools[(turn + static_cast<std::size_t>(i)) % kClasses].first - 1);
            benchmark::DoNotOptimize(blocks[i]);
        }
        for (void* block : blocks)
            release(block);
        ++turn;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}

void PoolMixed(benchmark::State& state)
{
    Vorn::AllocPool& pools = Pools();
    RunMixed(state, [&](std::size_t size) { return pools.Alloc(size); }, [&](void* block) { pools.Free(block); });
}

void MimallocMixed(benchmark::State& state)
{
    if (!kOthersRun) {
        VornBench::Skip(state, kNoOthers);
        return;
    }
    RunMixed(state, [](std::size_t size) { return mi_malloc(size); }, [](void* block) { mi_free(block); });
}

void GlibcMallocMixed(benchmark::State& state)
{
    if (!kOthersRun) {
        VornBench::Skip(state, kNoOthers);
        return;
    }
    RunMixed(state, [](std::size_t size) { return __libc_malloc(size); }, [](void* block) { __libc_free(block); });
}

void PoolSizes(benchmark::internal::Benchmark* bench)
{
    for (const auto& [size, count] : kGamePools)
        bench->Arg(static_cast<int64_t>(size));
    bench->Threads(1)->Threads(4)->UseRealTime();
}

BENCHMARK(Pool)->Apply(PoolSizes);
BENCHMARK(Mimalloc)->Apply(PoolSizes);
BENCHMARK(GlibcMalloc)->Apply(PoolSizes);
BENCHMARK(PoolMixed)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(MimallocMixed)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(GlibcMallocMixed)->Threads(1)->Threads(4)->UseRealTime();

} // namespace
