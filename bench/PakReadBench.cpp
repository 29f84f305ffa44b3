// Reading a 64 MiB pak through the engine (VFS -> pak entry -> block-compressed container -> LZMA SDK decoder,
// with blocks decoded ahead on worker threads when there is more than one processor) against liblzma, xz's own
// decoder, and the LZMA SDK's decoder alone, each decoding the same raw LZMA blocks of the same file on one
// thread. The pak is written once per run by the content pipeline's writer (64 KiB blocks, level 6) into a
// temporary folder.
// - PakSequentialReadThreadsOverLiblzma: the engine's sequential read on all its threads (the reader and one
//   worker per further processor it may use, at most 7) against liblzma on one thread, in alternating rounds of
//   one run, so a loaded machine slows both alike. Counters: each side's MB/s (median, max) and their ratio,
//   the threads, the cores the engine's threads really got (process CPU over wall time), the load average, and
//   spin_ceiling: the CPU as many threads that only spin get over what one gets, in the same rounds (on a busy
//   machine the scheduler shares the processors between sessions, so no threaded work can beat that ratio).
// - LiblzmaSameBlocks, LzmaSdkSameBlocks: the one-thread decoders alone; EngineRandom4K: 4 KiB reads anywhere.
// Run it under taskset to choose the processors (the engine uses as many as it may). A smoke run reads a pak of
// 4 MiB.

#include "bench/BenchRun.h"
#include "bench/PairedRounds.h"

#include "engine/base/SmartPtr.h"
#include "engine/vfs/PakMount.h"
#include "engine/vfs/Vfs.h"
#include "tools/content/PakWriter.h"

#include <benchmark/benchmark.h>
#include <lzma.h>
#include <lzma/LzmaDec.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <sched.h>
#include <thread>
#include <sys/resource.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEntries = 4; // 64 MiB in all

int EntrySize() {
    return VornBench::SmokeOr(16 << 20, 1 << 20);
}

struct BenchPak {
    std::string folder;
    std::string path;
    std::vector<unsigned char> container; // the file's bytes, for reading the block table
    Vorn::SmartPtr<Vorn::PakMount> pak;

    BenchPak() {
        char pattern[] = "/tmp/vorn-pak-bench-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        folder = pattern;
        path = folder + "/bench.pak";
        // Game-like data: text drawn from a small vocabulary with runs of noise, about 3:1 for LZMA.
        std::mt19937 rng(1);
        const char* words[] = {"function ", "local ", "end\n", "return ", "self.", "x = ", "y = ", "<node ",
                               "value=\"", "\"/>\n", "if ", "then ", "for i = 1, ", "do\n", "nil", "true"};
        VornContent::PakWriter writer;
        for (int e = 0; e < kEntries; ++e) {
            std::vector<unsigned char> bytes;
            bytes.reserve(EntrySize());
            while (bytes.size() < static_cast<std::size_t>(EntrySize())) {
                if (rng() % 8 == 0) {
                    for (int i = 0; i < 24; ++i)
                        bytes.push_back(static_cast<unsigned char>(rng()));
                } else {
                    const char* w = words[rng() % 16];
                    bytes.insert(bytes.end(), w, w + std::strlen(w));
                }
            }
            bytes.resize(EntrySize());
            writer.AddBytes("entry" + std::to_string(e), std::move(bytes));
        }
        VornContent::CompressionSettings settings;
        settings.level = 6;
        if (!writer.Write(settings, container))
            std::abort();
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(container.data(), 1, container.size(), out);
        std::fclose(out);
        Vorn::VfsInit();
        pak = new Vorn::PakMount("", 0);
        if (!pak->OpenNative(path.c_str()))
            std::abort();
        Vorn::Mount(pak);
    }
    ~BenchPak() {
        Vorn::VfsShutdown();
        pak = nullptr;
        std::filesystem::remove_all(folder);
    }
};

BenchPak& Pak() {
    static BenchPak pak;
    return pak;
}

std::uint32_t Load32(const unsigned char* b) {
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// One sequential pass over every entry through the VFS, in the reader's 64 KiB pieces; the bytes read.
long long ReadEveryEntry(std::vector<unsigned char>& buffer) {
    long long total = 0;
    for (int e = 0; e < kEntries; ++e) {
        Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFile(("entry" + std::to_string(e)).c_str());
        int got;
        while ((got = file->Read(buffer.data(), static_cast<int>(buffer.size()))) > 0)
            total += got;
    }
    benchmark::DoNotOptimize(buffer.data());
    return total;
}

// The container's geometry, read once outside the timing (the engine reads it once at mount time too).
struct Blocks {
    std::uint32_t dataStart = 0;
    int blockSize = 0;
    unsigned char properties[5] = {};
    std::vector<std::uint32_t> table;
};

lzma_options_lzma LiblzmaOptions(const unsigned char* properties) {
    lzma_options_lzma options{};
    options.lc = properties[0] % 9;
    options.lp = (properties[0] / 9) % 5;
    options.pb = properties[0] / 45;
    options.dict_size = Load32(properties + 1);
    return options;
}

const Blocks& ContainerBlocks() {
    static const Blocks blocks = [] {
        const std::vector<unsigned char>& c = Pak().container;
        Blocks b;
        b.dataStart = Load32(c.data());
        b.blockSize = static_cast<int>(Load32(c.data() + 4));
        int tableLength = static_cast<int>(Load32(c.data() + 8));
        std::memcpy(b.properties, c.data() + 12, 5);
        b.table.resize(static_cast<std::size_t>(std::abs(tableLength) / 4));
        if (tableLength < 0) {
            std::memcpy(b.table.data(), c.data() + 17, b.table.size() * 4);
            return b;
        }
        lzma_options_lzma options = LiblzmaOptions(b.properties);
        lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_stream strm = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&strm, filters) != LZMA_OK)
            std::abort();
        strm.next_in = c.data() + 17;
        strm.avail_in = b.dataStart - 17;
        strm.next_out = reinterpret_cast<std::uint8_t*>(b.table.data());
        strm.avail_out = b.table.size() * 4;
        lzma_ret decoded = lzma_code(&strm, LZMA_RUN);
        lzma_end(&strm);
        if (decoded != LZMA_OK && decoded != LZMA_STREAM_END)
            std::abort();
        return b;
    }();
    return blocks;
}

// Reads every block of the pak file in order with stdio and hands compressed ones to decode(in, size, out),
// which must fill the whole block; stored ones are copied. False when a block was short.
template <class Decode>
bool DecodeEveryBlock(Decode& decode, std::vector<unsigned char>& compressed, std::vector<unsigned char>& out) {
    const Blocks& blocks = ContainerBlocks();
    std::FILE* in = std::fopen(Pak().path.c_str(), "rb");
    if (!in)
        return false;
    bool whole = true;
    std::uint32_t start = 0;
    for (std::uint32_t entry : blocks.table) {
        std::uint32_t end = entry & 0x7FFFFFFF;
        std::size_t size = end - start;
        std::fseek(in, static_cast<long>(blocks.dataStart + start), SEEK_SET);
        if (std::fread(compressed.data(), 1, size, in) != size)
            whole = false;
        else if (entry & 0x80000000u)
            whole = decode(compressed.data(), size, out.data()) && whole;
        else
            std::memcpy(out.data(), compressed.data(), size);
        benchmark::DoNotOptimize(out.data());
        start = end;
    }
    std::fclose(in);
    return whole;
}

template <class Decode>
void EveryBlockOnce(benchmark::State& state, Decode decode) {
    const Blocks& blocks = ContainerBlocks();
    std::vector<unsigned char> compressed(static_cast<std::size_t>(blocks.blockSize) * 2);
    std::vector<unsigned char> out(static_cast<std::size_t>(blocks.blockSize));
    for (auto _ : state)
        if (!DecodeEveryBlock(decode, compressed, out))
            state.SkipWithError("a block was short or did not decode whole");
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(blocks.table.size()) * blocks.blockSize);
}

// liblzma's raw LZMA1 decoder (what "xz --format=raw" runs) over whole blocks, one stream kept for all of them.
struct LiblzmaBlocks {
    lzma_options_lzma options;
    lzma_filter filters[2];
    lzma_stream strm = LZMA_STREAM_INIT;

    LiblzmaBlocks() : options(LiblzmaOptions(ContainerBlocks().properties)) {
        filters[0] = {LZMA_FILTER_LZMA1, &options};
        filters[1] = {LZMA_VLI_UNKNOWN, nullptr};
    }
    ~LiblzmaBlocks() { lzma_end(&strm); }

    bool operator()(const unsigned char* in, std::size_t size, unsigned char* out) {
        // Re-initialising the same stream keeps liblzma's dictionary allocation.
        if (lzma_raw_decoder(&strm, filters) != LZMA_OK)
            return false;
        const std::size_t blockSize = static_cast<std::size_t>(ContainerBlocks().blockSize);
        strm.next_in = in;
        strm.avail_in = size;
        strm.next_out = out;
        strm.avail_out = blockSize;
        lzma_ret decoded = lzma_code(&strm, LZMA_RUN);
        return strm.avail_out == 0 && (decoded == LZMA_OK || decoded == LZMA_STREAM_END);
    }
};

// Every block of the same file through liblzma on one thread.
void LiblzmaSameBlocks(benchmark::State& state) {
    LiblzmaBlocks decode;
    EveryBlockOnce(state, std::ref(decode));
}

// The same blocks through the LZMA SDK's decoder (the engine's), each decoded straight into its output buffer.
void LzmaSdkSameBlocks(benchmark::State& state) {
    const Blocks& blocks = ContainerBlocks();
    ISzAlloc alloc = {[](void*, size_t size) { return std::malloc(size); }, [](void*, void* p) { std::free(p); }};
    CLzmaDec decoder;
    LzmaDec_Construct(&decoder);
    if (LzmaDec_AllocateProbs(&decoder, blocks.properties, 5, &alloc) != SZ_OK)
        std::abort();
    SizeT blockSize = static_cast<SizeT>(blocks.blockSize);
    EveryBlockOnce(state, [&](const unsigned char* in, std::size_t size, unsigned char* out) {
        decoder.dic = out;
        decoder.dicBufSize = blockSize;
        LzmaDec_Init(&decoder);
        SizeT inLength = size;
        ELzmaStatus status;
        SRes result = LzmaDec_DecodeToDic(&decoder, blockSize, in, &inLength, LZMA_FINISH_ANY, &status);
        return result == SZ_OK && decoder.dicPos == blockSize;
    });
    decoder.dic = nullptr;
    LzmaDec_FreeProbs(&decoder, &alloc);
}

double LoadAverage() {
    double load = -1;
    if (std::FILE* in = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(in, "%lf", &load) != 1)
            load = -1;
        std::fclose(in);
    }
    return load;
}

// The engine's threads for this process: the reader, and a worker for each further processor it may run on.
int EngineThreads() {
    cpu_set_t set;
    const int processors = sched_getaffinity(0, sizeof set, &set) == 0 ? std::max(1, CPU_COUNT(&set)) : 1;
    return 1 + std::min(processors - 1, 7);
}

// The CPU time `threads` threads that only spin get in `seconds` of wall time, in cores. On a loaded machine the
// scheduler shares the processors out between sessions (autogroup) or control groups, not threads: several
// threads of one process then get little more than one thread would, whatever they do. Spinning threads against
// one, measured in the same round, show that ceiling for any threaded work of this process.
double SpinningCores(int threads, double seconds) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> spinning;
    const double cpu0 = ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < threads; ++i)
        spinning.emplace_back([&stop] {
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread& t : spinning)
        t.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return (ProcessCpuSeconds() - cpu0) / wall;
}

void PakSequentialReadThreadsOverLiblzma(benchmark::State& state) {
    Pak();
    const Blocks& blocks = ContainerBlocks();
    const double megabytes = double(kEntries) * EntrySize() / 1e6;
    std::vector<unsigned char> buffer(64 * 1024);
    std::vector<unsigned char> compressed(static_cast<std::size_t>(blocks.blockSize) * 2);
    std::vector<unsigned char> out(static_cast<std::size_t>(blocks.blockSize));
    LiblzmaBlocks liblzma;
    VornBench::PairedRounds rounds;
    std::vector<double> cores, loads, ceiling;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        loads.push_back(LoadAverage());
        const double cpu0 = ProcessCpuSeconds();
        Clock::time_point t0 = Clock::now();
        if (ReadEveryEntry(buffer) != static_cast<long long>(kEntries) * EntrySize())
            state.SkipWithError("short read");
        double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        rounds.first.push_back(megabytes / wall);
        cores.push_back((ProcessCpuSeconds() - cpu0) / wall);
        t0 = Clock::now();
        if (!DecodeEveryBlock(liblzma, compressed, out))
            state.SkipWithError("liblzma: a block was short or did not decode whole");
        wall = std::chrono::duration<double>(Clock::now() - t0).count();
        rounds.second.push_back(megabytes / wall);
        const double spin = VornBench::SmokeOr(0.5, 0.01);
        ceiling.push_back(SpinningCores(EngineThreads(), spin) / SpinningCores(1, spin));
    }
    loads.push_back(LoadAverage());
    rounds.Report(state, "engine_MBps", "liblzma_MBps", true);
    state.counters["threads"] = EngineThreads();
    state.counters["engine_cores_used"] = VornBench::PairedRounds::Median(cores);
    state.counters["load_avg"] = VornBench::PairedRounds::Median(loads);
    state.counters["spin_ceiling"] = VornBench::PairedRounds::Median(ceiling);
    state.SetLabel("engine on its threads over liblzma on one");
}

void EngineRandom4K(benchmark::State& state) {
    Pak();
    std::vector<Vorn::SmartPtr<Vorn::File>> files;
    for (int e = 0; e < kEntries; ++e)
        files.push_back(Vorn::OpenFile(("entry" + std::to_string(e)).c_str()));
    std::mt19937 rng(2);
    std::vector<unsigned char> buffer(4096);
    const int entrySize = EntrySize();
    for (auto _ : state) {
        Vorn::File* file = files[rng() % kEntries];
        file->Seek(static_cast<int>(rng() % (entrySize - 4096)), 0);
        if (file->Read(buffer.data(), 4096) != 4096)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Wall-clock time throughout: the engine's sequential read spends its work on other threads.
// Each iteration is one pass of each side (64 MiB each).
BENCHMARK(PakSequentialReadThreadsOverLiblzma)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(VornBench::SmokeOr(7, 1))
    ->UseRealTime();
BENCHMARK(LiblzmaSameBlocks)->Unit(benchmark::kMillisecond)->MinTime(VornBench::SmokeOr(2.0, 0.001))->UseRealTime();
BENCHMARK(LzmaSdkSameBlocks)->Unit(benchmark::kMillisecond)->MinTime(VornBench::SmokeOr(2.0, 0.001))->UseRealTime();
BENCHMARK(EngineRandom4K)->Unit(benchmark::kMicrosecond)->MinTime(VornBench::SmokeOr(2.0, 0.001))->UseRealTime();
