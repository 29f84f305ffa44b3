// Render time per second of audio of the XM module player against libxmp rendering the same modules (mono,
// 22050 Hz, linear interpolation). The modules are those of the tracker tests: a varied one and busy ones of
// 8, 16 and 32 channels with envelopes and loops.
#include "engine/sound/xm/CModuleSong.h"
#include "engine/sound/xm/ModulePlayer.h"
#include "tests/engine/sound/xm/XmTestModules.h"

#include <benchmark/benchmark.h>
#include <xmp.h>

#include <vector>

namespace {

constexpr int kRate = 22050;

XmTest::Module ModuleFor(int which) {
    return which == 0 ? XmTest::RichModule() : XmTest::BusyModule(which);
}

void SetLabel(benchmark::State& state, int which) {
    state.SetLabel(which == 0 ? "rich" : std::to_string(which) + " busy channels");
    state.counters["audio_seconds"] = benchmark::Counter(double(state.iterations()));
}

void BM_VornXm(benchmark::State& state) {
    const int which = int(state.range(0));
    const std::vector<std::uint8_t> bytes = ModuleFor(which).Build();
    Vorn::ModulePlayer::CModuleSong song;
    if (!song.LoadFromMemory(bytes.data(), bytes.size())) {
        state.SkipWithError("module refused");
        return;
    }
    Vorn::ModulePlayer::ModulePlayer player;
    player.Play(&song);
    player.SetOrderRange(-1, -1);
    std::vector<std::int16_t> out(kRate);
    for (auto _ : state) {
        player.Render(out.data(), kRate); // one second of audio
        benchmark::DoNotOptimize(out.data());
    }
    SetLabel(state, which);
}

void BM_Libxmp(benchmark::State& state) {
    const int which = int(state.range(0));
    const std::vector<std::uint8_t> bytes = ModuleFor(which).Build();
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, bytes.data(), long(bytes.size())) != 0) {
        xmp_free_context(context);
        state.SkipWithError("libxmp refused the module");
        return;
    }
    xmp_start_player(context, kRate, XMP_FORMAT_MONO);
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    std::vector<std::int16_t> out(kRate);
    for (auto _ : state) {
        xmp_play_buffer(context, out.data(), int(out.size() * sizeof(std::int16_t)), 0);
        benchmark::DoNotOptimize(out.data());
    }
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    SetLabel(state, which);
}

} // namespace

BENCHMARK(BM_VornXm)->Arg(0)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Libxmp)->Arg(0)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);
