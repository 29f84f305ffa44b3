// The playback thread pulls blocks while the main thread adds, removes, pauses and stops channels and changes
// effects. Run under the sanitizer build as usual; for ThreadSanitizer, configure a separate build folder:
//   cmake -S . -B build/tsan -G Ninja -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
//   cmake --build build/tsan --target vorn_sound_tests && build/tsan/tests/engine/sound/vorn_sound_tests
#include "SoundTestSupport.h"

#include "engine/sound/AudioPosition.h"
#include "engine/sound/EffectPan.h"
#include "engine/sound/EffectVolumeShift.h"
#include "engine/sound/EffectWideStereo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace SoundTest;
using namespace Vorn;

TEST(MixerStress, MainThreadChangesChannelsWhileTheAudioThreadPulls) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer(new Mixer({2, 44100}, MixerConfig{4096, 8}));
    SmartPtr<EffectWideStereo> wide(new EffectWideStereo({2, 44100}, 0.25f, 0.09f));
    mixer->AddEffect(wide);
    SmartPtr<EffectVolumeShift> shared(new EffectVolumeShift({2, 44100}, 1));
    // The channels below read this one source through positions of their own, so the playback
    // thread keeps moving it from place to place.
    SmartPtr<VectorSource> bank(new VectorSource(1, 22050, Ramp(20000, 3, -30000)));

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<std::uint8_t> out(4096);
        while (!stop.load()) {
            ASSERT_EQ(mixer->Read(out.data(), 4096), 4096);
            blocks.fetch_add(1);
        }
    });

    // Weak pointers, because a channel can end on the playback thread at any moment. Each use
    // locks first and skips a channel that is gone.
    std::vector<WeakPtr<AudioChannel>> playing;
    for (int i = 0; i < 3000; ++i) {
        switch (i % 9) {
        case 0:
        case 1: {
            SmartPtr<AudioSource> source(new AudioPosition(bank));
            // The channel can be mixed as soon as Play returns, so the effects and fields set
            // below may arrive between two blocks.
            playing.push_back(mixer->Play(source, i % 2 == 0));
            if (SmartPtr<AudioChannel> channel = playing.back().Lock()) {
                channel->AddEffect(shared);
                channel->AddEffect(new EffectPan({2, 44100}, float(i % 5) / 4.0f));
                channel->loop = (i % 4 == 0);
                channel->groupMask = std::uint32_t(i % 3);
            }
            break;
        }
        case 2:
            if (!playing.empty()) {
                if (SmartPtr<AudioChannel> channel = playing.front().Lock())
                    mixer->RemoveChannel(channel);
                playing.erase(playing.begin());
            }
            break;
        case 3:
            mixer->PauseChannels(1, i % 2 == 0);
            break;
        case 4:
            mixer->StopChannels(2);
            break;
        case 5:
            // The shift and the skew change while blocks are being mixed. The shift runs from 0 to
            // 16, the skew from 0.5 to 2.
            shared->shift = i % 17;
            g_timeSkew = (i % 3 == 0) ? 1.0f : 0.5f + float(i % 4) * 0.5f;
            break;
        case 6:
            if (!playing.empty())
                if (SmartPtr<AudioChannel> channel = playing.back().Lock())
                    channel->paused = !channel->paused;
            break;
        case 7:
            mixer->RemoveEffect(wide);
            mixer->AddEffect(wide);
            break;
        case 8:
            // True on every tenth visit to this case (8, 98, 188), which leaves channels time to
            // pile up in between.
            if (i % 90 == 8)
                mixer->RemoveAllChannels();
            std::this_thread::yield();
            break;
        }
    }
    // The changes may be over before the playback thread has done much, so this waits for 50
    // blocks in total.
    while (blocks.load() < 50)
        std::this_thread::yield();
    stop = true;
    // The thread uses the mixer and the counters by reference, so it must have ended before they
    // are destroyed.
    audio.join();
    // The skew is global, and later tests in the same program expect 1.
    g_timeSkew = 1.0f;
    EXPECT_LE(mixer->GetChannelCount(), 3000);
}
