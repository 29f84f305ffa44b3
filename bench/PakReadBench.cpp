// Reading a 64 MiB pak through the engine (VFS -> pak entry -> block-compressed container -> LZMA SDK decoder)
// against liblzma, xz's own decoder, decoding the same raw LZMA blocks from the same file. The pak is written
// once per run by the content pipeline's writer (64 KiB blocks, level 6) into a temporary folder.

#include "engine/base/SmartPtr.h"
#include "engine/vfs/PakMount.h"
#include "engine/vfs/Vfs.h"
#include "tools/content/PakWriter.h"

#include <benchmark/benchmark.h>
#include <lzma.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEntrySize = 16 << 20;
constexpr int kEntries = 4; // 64 MiB in all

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
            bytes.reserve(kEntrySize);
            while (bytes.size() < static_cast<std::size_t>(kEntrySize)) {
                if (rng() % 8 == 0) {
                    for (int i = 0; i < 24; ++i)
                        bytes.push_back(static_cast<unsigned char>(rng()));
                } else {
                    const char* w = words[rng() % 16];
                    bytes.insert(bytes.end(), w, w + std::strlen(w));
                }
            }
            bytes.resize(kEntrySize);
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

void EngineSequential(benchmark::State& state) {
    Pak();
    std::vector<unsigned char> buffer(64 * 1024);
    for (auto _ : state) {
        long long total = 0;
        for (int e = 0; e < kEntries; ++e) {
            Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFile(("entry" + std::to_string(e)).c_str());
            int got;
            while ((got = file->Read(buffer.data(), static_cast<int>(buffer.size()))) > 0)
                total += got;
        }
        if (total != static_cast<long long>(kEntries) * kEntrySize)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(kEntries) * kEntrySize);
}

// Every block of the same file through liblzma's raw LZMA1 decoder (what "xz --format=raw" runs).
void LiblzmaSameBlocks(benchmark::State& state) {
    BenchPak& bench = Pak();
    const std::vector<unsigned char>& c = bench.container;
    std::uint32_t dataStart = Load32(c.data());
    int blockSize = static_cast<int>(Load32(c.data() + 4));
    int tableLength = static_cast<int>(Load32(c.data() + 8));
    lzma_options_lzma options{};
    unsigned char props = c[12];
    options.lc = props % 9;
    options.lp = (props / 9) % 5;
    options.pb = props / 45;
    options.dict_size = Load32(c.data() + 13);
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    // The block table, decoded once outside the timing (the engine does it once at mount time too).
    std::vector<std::uint32_t> table(static_cast<std::size_t>(std::abs(tableLength) / 4));
    if (tableLength < 0) {
        std::memcpy(table.data(), c.data() + 17, table.size() * 4);
    } else {
        lzma_stream strm = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&strm, filters) != LZMA_OK)
            std::abort();
        strm.next_in = c.data() + 17;
        strm.avail_in = dataStart - 17;
        strm.next_out = reinterpret_cast<std::uint8_t*>(table.data());
        strm.avail_out = table.size() * 4;
        lzma_ret decoded = lzma_code(&strm, LZMA_RUN);
        lzma_end(&strm);
        if (decoded != LZMA_OK && decoded != LZMA_STREAM_END)
            std::abort();
    }
    std::vector<unsigned char> compressed(static_cast<std::size_t>(blockSize) * 2);
    std::vector<unsigned char> out(static_cast<std::size_t>(blockSize));
    for (auto _ : state) {
        std::FILE* in = std::fopen(bench.path.c_str(), "rb");
        std::uint32_t start = 0;
        for (std::uint32_t entry : table) {
            std::uint32_t end = entry & 0x7FFFFFFF;
            std::size_t size = end - start;
            std::fseek(in, static_cast<long>(dataStart + start), SEEK_SET);
            if (std::fread(compressed.data(), 1, size, in) != size)
                state.SkipWithError("short read");
            if (entry & 0x80000000u) {
                lzma_stream strm = LZMA_STREAM_INIT;
                if (lzma_raw_decoder(&strm, filters) != LZMA_OK)
                    state.SkipWithError("liblzma refused the properties");
                strm.next_in = compressed.data();
                strm.avail_in = size;
                strm.next_out = out.data();
                strm.avail_out = out.size();
                lzma_ret decoded = lzma_code(&strm, LZMA_RUN);
                if (strm.avail_out != 0 || (decoded != LZMA_OK && decoded != LZMA_STREAM_END))
                    state.SkipWithError("liblzma stopped short");
                lzma_end(&strm);
            } else {
                std::memcpy(out.data(), compressed.data(), size);
            }
            benchmark::DoNotOptimize(out.data());
            start = end;
        }
        std::fclose(in);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(table.size()) * blockSize);
}

void EngineRandom4K(benchmark::State& state) {
    Pak();
    std::vector<Vorn::SmartPtr<Vorn::File>> files;
    for (int e = 0; e < kEntries; ++e)
        files.push_back(Vorn::OpenFile(("entry" + std::to_string(e)).c_str()));
    std::mt19937 rng(2);
    std::vector<unsigned char> buffer(4096);
    for (auto _ : state) {
        Vorn::File* file = files[rng() % kEntries];
        file->Seek(static_cast<int>(rng() % (kEntrySize - 4096)), 0);
        if (file->Read(buffer.data(), 4096) != 4096)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(EngineSequential)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(LiblzmaSameBlocks)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(EngineRandom4K)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
