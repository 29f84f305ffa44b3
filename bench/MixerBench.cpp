// Cost of mixing one 4096-byte block (1024 stereo frames at 44100 Hz, 23.2 ms of sound) with 4, 16 and 32
// playing channels set up as the game plays its effects: 22050 Hz mono sounds shared through play positions,
// each with a volume shift and a pan, and the wide-stereo effect on the whole mix. "pct_of_realtime" is the mixing
// time as a percentage of the block's duration (the target for 32 channels is below 2% of one core).
#include "engine/sound/AudioBuffer.h"
#include "engine/sound/AudioDevice.h"
#include "engine/sound/AudioPosition.h"
#include "engine/sound/EffectPan.h"
#include "engine/sound/EffectVolumeShift.h"
#include "engine/sound/EffectWideStereo.h"
#include "engine/sound/Mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace Vorn;

class SilentDevice : public AudioDevice {
public:
    explicit SilentDevice(const AudioFormat& f) : AudioDevice(f) {}
    bool Start(AudioStream*) override { return true; }
    void Control(int, int) override {}
};

SmartPtr<AudioBuffer> MakeSound(std::uint32_t rate, std::uint32_t channels, int frames) {
    std::vector<std::int16_t> samples(std::size_t(frames) * channels);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(12000.0 * std::sin(double(i) * 0.031) + 3000.0 * std::sin(double(i) * 0.27));
    return SmartPtr<AudioBuffer>(new AudioBuffer({channels, rate}, reinterpret_cast<const std::uint8_t*>(samples.data()),
                                                 std::uint32_t(samples.size() * 2)));
}

void MixBlock(benchmark::State& state, std::uint32_t sourceRate, std::uint32_t sourceChannels, bool effects) {
    Mixer::SetDeviceFactory([](const AudioFormat& f, int) -> AudioDevice* { return new SilentDevice(f); });
    const AudioFormat format{2, 44100};
    SmartPtr<Mixer> mixer(new Mixer(format, MixerConfig{4096, 4}));
    if (effects)
        mixer->AddEffect(new EffectWideStereo(format, 0.25f, 0.09f));
    SmartPtr<EffectVolumeShift> shift(new EffectVolumeShift(format, 1));
    SmartPtr<AudioBuffer> sound = MakeSound(sourceRate, sourceChannels, 30000);
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        WeakPtr<AudioChannel> weak = mixer->Play(new AudioPosition(sound), true);
        SmartPtr<AudioChannel> channel = weak.Lock();
        if (!channel)
            continue;
        channel->loop = true;
        if (effects) {
            channel->AddEffect(shift);
            channel->AddEffect(new EffectPan(format, float(i % 7) / 6.0f));
        }
    }
    std::vector<std::uint8_t> out(4096);
    for (auto _ : state) {
        mixer->Read(out.data(), 4096);
        benchmark::DoNotOptimize(out.data());
    }
    const double blockSeconds = 1024.0 / 44100.0;
    // Elapsed time over played time, in percent.
    state.counters["pct_of_realtime"] = benchmark::Counter(double(state.iterations()) * blockSeconds / 100.0,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    mixer.Reset();
    Mixer::SetDeviceFactory(nullptr);
}

void BM_MixGameChannels(benchmark::State& state) { MixBlock(state, 22050, 1, true); }
void BM_MixPassThroughChannels(benchmark::State& state) { MixBlock(state, 44100, 2, false); }

} // namespace

BENCHMARK(BM_MixGameChannels)->Arg(4)->Arg(16)->Arg(32);
BENCHMARK(BM_MixPassThroughChannels)->Arg(4)->Arg(16)->Arg(32);
