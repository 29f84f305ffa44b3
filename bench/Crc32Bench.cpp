// CRC-32 throughput on 64 MiB: the engine's accumulator against zlib's crc32 (the target is at least 0.8 of
// zlib's speed).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "engine/base/Crc32.h"
#include "engine/base/Crc32Kernels.h"

namespace {

// 64u << 20 is 67,108,864 bytes, which fits the int and uInt lengths that the calls below cast to.
constexpr std::size_t kBytes = 64u << 20;

// Filled on the first call and then shared, so all three benchmarks checksum the same bytes; each
// fetches it before its loop, which keeps the fill out of the timing.
const std::vector<char>& Data()
{
    static const std::vector<char> data = [] {
        std::vector<char> bytes(kBytes);
        // The fixed seed gives the same bytes in every run.
        std::mt19937 random(1);
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    }();
    return data;
}

void VornCrc32(benchmark::State& state)
{
    const std::vector<char>& data = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(Vorn::Crc32::Compute(data.data(), static_cast<int>(data.size())));
    // Widened to 64 bits before multiplying: 64 iterations already make 4,294,967,296 bytes, past
    // 32 bits.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

// The portable kernel alone, as used on processors without carry-less multiplication.
void VornCrc32Table(benchmark::State& state)
{
    const std::vector<char>& data = Data();
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    for (auto _ : state)
        benchmark::DoNotOptimize(Vorn::Crc32Kernels::UpdateTable(0xFFFFFFFFu, bytes, data.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

void ZlibCrc32(benchmark::State& state)
{
    const std::vector<char>& data = Data();
    // zlib starts from 0 and inverts the register itself, whereas the table kernel above is handed
    // all ones.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}

BENCHMARK(VornCrc32)->Unit(benchmark::kMillisecond);
BENCHMARK(VornCrc32Table)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCrc32)->Unit(benchmark::kMillisecond);

} // namespace
