// Speed of the sound formats, in MB/s of 16-bit PCM produced (decode) or consumed (encode):
//   the engine's compressed format, decoding and encoding 10 s of stereo 44100 Hz;
//   Ogg Vorbis, decoding the same 10 s through the engine's source (Tremor, from memory) and through Debian's
//   oggdec (libvorbis, run as a process on the same file, writing to /dev/null).
// The Ogg file is made at start with sox and oggenc (quality 4); without them the Ogg cases are skipped.
#include "engine/sound/AudioBuffer.h"
#include "engine/sound/AudioOgg.h"
#include "engine/sound/AudioRTAC.h"
#include "engine/vfs/CachedFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace Vorn;

constexpr int kFrames = 441000;   // 10 s

// Two voices and a little noise: closer to game sound than a pure tone.
const std::vector<std::int16_t>& Pcm() {
    static const std::vector<std::int16_t> pcm = [] {
        std::vector<std::int16_t> s(std::size_t(kFrames) * 2);
        std::uint32_t seed = 1;
        for (int i = 0; i < kFrames; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const double noise = double(int(seed >> 22) - 512);
            s[2 * i] = std::int16_t(9000 * std::sin(i * 0.0627) + 4000 * std::sin(i * 0.0131) + noise);
            s[2 * i + 1] = std::int16_t(8000 * std::sin(i * 0.0431) + 5000 * std::sin(i * 0.0093) - noise);
        }
        return s;
    }();
    return pcm;
}

SmartPtr<AudioBuffer> PcmSource() {
    const auto& pcm = Pcm();
    return SmartPtr<AudioBuffer>(new AudioBuffer({2, 44100}, reinterpret_cast<const std::uint8_t*>(pcm.data()),
                                                 std::uint32_t(pcm.size() * 2)));
}

void BM_RtacDecode(benchmark::State& state) {
    SmartPtr<AudioRTAC> sound = AudioRTAC::Encode(PcmSource());
    std::vector<std::uint8_t> out(4096);
    for (auto _ : state) {
        sound->Rewind();
        while (sound->Read(out.data(), 4096) > 0)
            benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * sound->GetLength());
}

void BM_RtacEncode(benchmark::State& state) {
    SmartPtr<AudioBuffer> source = PcmSource();
    for (auto _ : state) {
        source->Rewind();
        SmartPtr<AudioRTAC> sound = AudioRTAC::Encode(source);
        benchmark::DoNotOptimize(sound.Get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * source->GetLength());
}

// The Ogg file of the PCM above, made once; empty when the tools are missing.
const std::string& OggPath() {
    static const std::string path = []() -> std::string {
        char folder[] = "/tmp/vorn-soundbench-XXXXXX";
        if (!mkdtemp(folder))
            return "";
        const std::string dir = folder;
        const auto& pcm = Pcm();
        std::ofstream(dir + "/in.raw", std::ios::binary)
            .write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(pcm.size() * 2));
        const std::string make = "cd " + dir + " && sox -t raw -r 44100 -e signed -b 16 -c 2 in.raw in.wav" +
                                 " && oggenc -Q -q 4 in.wav -o music.ogg >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0)
            return "";
        return dir + "/music.ogg";
    }();
    return path;
}

void BM_OggDecodeEngine(benchmark::State& state) {
    if (OggPath().empty()) {
        state.SkipWithError("sox and oggenc are needed");
        return;
    }
    std::ifstream in(OggPath(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> out(4096);
    std::int64_t produced = 0;
    for (auto _ : state) {
        SmartPtr<CachedFile> file(new CachedFile(bytes.data(), int(bytes.size()), false));
        SmartPtr<AudioOgg> sound = AudioOgg::FromStream(file);
        for (int got; (got = sound->Read(out.data(), 4096)) > 0;)
            produced += got;
    }
    state.SetBytesProcessed(produced);
}

void BM_OggDecodeOggdec(benchmark::State& state) {
    if (OggPath().empty() || std::system("command -v oggdec >/dev/null 2>&1") != 0) {
        state.SkipWithError("oggdec is needed");
        return;
    }
    const std::string run = "oggdec -Q -o /dev/null " + OggPath();
    for (auto _ : state) {
        if (std::system(run.c_str()) != 0) {
            state.SkipWithError("oggdec failed");
            return;
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFrames * 4);
}

} // namespace

BENCHMARK(BM_RtacDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RtacEncode)->Unit(benchmark::kMillisecond);
// Wall-clock time for both, since oggdec's work happens in another process.
BENCHMARK(BM_OggDecodeEngine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OggDecodeOggdec)->Unit(benchmark::kMillisecond)->UseRealTime();
