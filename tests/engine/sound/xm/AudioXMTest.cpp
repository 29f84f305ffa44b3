/*
 * Checks tracker modules as an endless 22050 Hz mono source: opened by name through the factory,
 * read directly, and played through a mixer channel. Module bytes are built in memory. The factory
 * test writes them to a mounted folder, while the others load them into a song and wrap it in an
 * AudioXM. The equality checks compare two sources built from the same bytes, so they rely on
 * rendering being repeatable.
 */
#include "XmTestFiles.h"
#include "XmTestModules.h"

#include "engine/sound/AudioBuffer.h"
#include "engine/sound/AudioChannel.h"
#include "engine/sound/AudioDevice.h"
#include "engine/sound/Mixer.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/xm/AudioXM.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace XmTest;
using Vorn::AudioSource;
using Vorn::AudioXM;
using Vorn::SmartPtr;

TEST(AudioXM, FactoryOpensModulesByTheirEnding) {
    MountTestFolder();
    WriteModuleFile("song.xm", RichModule().Build());
    // Same bytes as song.xm, so a refusal of this file can only come from its name.
    WriteModuleFile("SONG.XM", RichModule().Build());
    std::vector<std::uint8_t> damaged = RichModule().Build();
    damaged.resize(damaged.size() - 10);
    WriteModuleFile("damaged.xm", damaged);

    SmartPtr<AudioSource> source = AudioSource::Create("song.xm");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetChannels(), 1u);
    EXPECT_EQ(source->GetRate(), 22050u);
    EXPECT_EQ(source->GetLength(), 0u);
    std::vector<std::uint8_t> buffer(44100);
    EXPECT_EQ(source->Read(buffer.data(), int(buffer.size())), int(buffer.size()));
    EXPECT_TRUE(std::any_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b != 0; }));
    source->Rewind();
    // A module has no byte position to seek to: the call leaves the position at 0 instead of 100.
    source->SetPosition(100);
    EXPECT_EQ(source->GetPosition(), 0u);
    EXPECT_EQ(source->Read(buffer.data(), 0), 0);

    EXPECT_FALSE(AudioSource::Create("SONG.XM")); // endings compare case-sensitively
    // Catches output from here on, so the two expected lines belong to the damaged and the missing
    // file, one each.
    ConsoleCatcher console;
    EXPECT_FALSE(AudioSource::Create("damaged.xm"));
    EXPECT_FALSE(AudioSource::Create("missing.xm"));
    EXPECT_EQ(console.lines.size(), 2u);
    EXPECT_EQ(AudioXM::Load("missing.xm"), nullptr);

    // Preloading keeps what the source can tell of its length: nothing.
    SmartPtr<AudioSource> preloaded = AudioSource::Create("song.xm", true);
    ASSERT_TRUE(preloaded);
    EXPECT_EQ(preloaded->GetLength(), 0u);
    // With a length of 0 there is nothing to preload, so this read ends at once, while the
    // streamed source above filled a whole second.
    EXPECT_EQ(preloaded->Read(buffer.data(), 16), 0);
}

TEST(AudioXM, ReadsOfAnySizeAndAlignmentRenderTheSameStream) {
    const std::vector<std::uint8_t> bytes = SequenceModule().Build();
    auto open = [&] {
        auto* song = new Vorn::ModulePlayer::CModuleSong;
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a lambda returning
        // a pointer cannot do.
        EXPECT_TRUE(song->LoadFromMemory(bytes.data(), bytes.size()));
        return SmartPtr<AudioXM>(new AudioXM(song));
    };
    SmartPtr<AudioXM> whole = open(), pieces = open();
    const int total = 2 * 22050 * 3;
    std::vector<std::uint8_t> a(total), b(total + 1);
    ASSERT_EQ(whole->Read(a.data(), total), total);
    // Odd offsets into the buffer, even-sized pieces of varying length.
    int done = 0;
    // Sizes run 2, 8, 26, 80, 242, 728, 186 and so on. Tripling, the remainder by 1000 and adding
    // 2 all keep them even, between 2 and 1000, so no piece splits a 16-bit sample.
    for (int piece = 2; done < total; piece = piece * 3 % 1000 + 2) {
        const int n = std::min(piece, total - done);
        ASSERT_EQ(pieces->Read(b.data() + 1 + done, n), n);
        done += n;
    }
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin() + 1));
    // An odd request is served in full; its last byte is silent.
    std::uint8_t odd[7];
    // The filler is nonzero, so a zero in the last byte proves that Read wrote it.
    std::fill(odd, odd + 7, 0xAA);
    EXPECT_EQ(whole->Read(odd, 7), 7);
    EXPECT_EQ(odd[6], 0);
}

TEST(AudioXM, EveryTestModuleRendersAMinuteCleanly) {
    for (const NamedModule& m : AllModules()) {
        SCOPED_TRACE(m.name);
        const std::vector<std::uint8_t> bytes = m.module.Build();
        auto* song = new Vorn::ModulePlayer::CModuleSong;
        ASSERT_TRUE(song->LoadFromMemory(bytes.data(), bytes.size()));
        SmartPtr<AudioXM> source(new AudioXM(song));
        std::vector<std::uint8_t> block(4096);
        int loud = 0;
        // A minute is 2646000 bytes, which takes 646 blocks; the last one runs 16 bytes past it.
        for (int done = 0; done < 60 * 22050 * 2; done += int(block.size())) {
            ASSERT_EQ(source->Read(block.data(), int(block.size())), int(block.size()));
            loud += std::any_of(block.begin(), block.end(), [](std::uint8_t x) { return x != 0; });
        }
        EXPECT_GT(loud, 0);
    }
}

namespace {

// An output device nobody pulls: the test reads the mixer itself.
class SilentDevice : public Vorn::AudioDevice {
public:
    explicit SilentDevice(const Vorn::AudioFormat& f) : AudioDevice(f) {}
    // Reports success without keeping the stream, so the test is the only reader and no samples go
    // missing from the comparison.
    bool Start(Vorn::AudioStream*) override { return true; }
    void Control(int, int) override {}
    static Vorn::AudioDevice* Make(const Vorn::AudioFormat& f, int) { return new SilentDevice(f); }
};

} // namespace

TEST(AudioXM, PlaysEndlesslyThroughAMixerChannel) {
    const std::vector<std::uint8_t> bytes = RichModule().Build();
    auto open = [&] {
        auto* song = new Vorn::ModulePlayer::CModuleSong;
        EXPECT_TRUE(song->LoadFromMemory(bytes.data(), bytes.size()));
        return SmartPtr<AudioXM>(new AudioXM(song));
    };
    // The factory is shared by all mixers, so it is set before this one is made and reset only
    // after the inner block has released it.
    Vorn::Mixer::SetDeviceFactory(&SilentDevice::Make);
    {
        SmartPtr<Vorn::Mixer> mixer(new Vorn::Mixer({2, 44100}, Vorn::MixerConfig{4096, 4}));
        SmartPtr<AudioXM> played = open(), reference = open();
        Vorn::WeakPtr<Vorn::AudioChannel> channel = mixer->Play(played);
        ASSERT_FALSE(channel.IsEmpty());
        // Each 22050 Hz mono sample becomes two identical stereo frames at 44100 Hz.
        const int seconds = 20;
        std::vector<std::int16_t> mixed(std::size_t(seconds) * 44100 * 2), mono(std::size_t(seconds) * 22050);
        mixer->Read(reinterpret_cast<std::uint8_t*>(mixed.data()), int(mixed.size() * 2));
        reference->Read(reinterpret_cast<std::uint8_t*>(mono.data()), int(mono.size() * 2));
        for (std::size_t k = 0; k < mono.size(); ++k) {
            // Mono sample k fills mixed[4k] to mixed[4k + 3], left and right twice: sample 10
            // lands in 40 to 43.
            const std::int16_t* frames = &mixed[4 * k];
            ASSERT_TRUE(frames[0] == mono[k] && frames[1] == mono[k] && frames[2] == mono[k] && frames[3] == mono[k])
                << "sample " << k;
        }
        EXPECT_TRUE(channel.Lock()); // the module never ends its channel
    }
    Vorn::Mixer::SetDeviceFactory(nullptr);
}
