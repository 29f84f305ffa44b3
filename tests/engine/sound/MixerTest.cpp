/*
 * Drives a mixer by hand: the device factory is replaced by a test device, and the tests pull the
 * output themselves, so a change made between two pulls falls at a known place in the sound. The
 * sources are ramps or constant values, from which the expected mix can be worked out sample by
 * sample. The tests go from plain output and rate conversion through channel lifetime, groups and
 * effects to the device, which exists while no pause bit is set. Factory and time skew are global,
 * so a test that changes them has to put them back.
 */
#include "SoundTestSupport.h"

#include "engine/base/Console.h"
#include "engine/sound/EffectVolume.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SoundTest;
using namespace Vorn;

namespace {

struct SkewScope {
    explicit SkewScope(float skew) { g_timeSkew = skew; }
    // Sets 1 and not the earlier value, so scopes do not nest. It also runs when a failed ASSERT
    // leaves the test early.
    ~SkewScope() { g_timeSkew = 1.0f; }
};

// The default block of 64 bytes holds 16 stereo frames.
SmartPtr<Mixer> MakeMixer(AudioFormat format = {2, 44100}, std::uint32_t bufferBytes = 64,
                          std::uint32_t maxChannels = 4) {
    return SmartPtr<Mixer>(new Mixer(format, MixerConfig{bufferBytes, maxChannels}));
}

} // namespace

TEST(Mixer, StartsItsDeviceWithItselfAsTheStream) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer = MakeMixer();
    EXPECT_EQ(ManualDevice::created, 1);
    EXPECT_EQ(ManualDevice::started, 1);
    EXPECT_TRUE(mixer->HasDevice());
    // Drops the last reference; the mixer must take its device down with it.
    mixer.Reset();
    EXPECT_EQ(ManualDevice::live, 0);
}

TEST(Mixer, SilenceWhenNothingPlays) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer = MakeMixer();
    // The filling is not zero, so bytes that Read leaves untouched would show. 100 bytes end in
    // the middle of the second block.
    std::vector<std::uint8_t> out(100, 0xAB);
    EXPECT_EQ(mixer->Read(out.data(), 100), 100);
    EXPECT_EQ(out, std::vector<std::uint8_t>(100, 0));
    EXPECT_EQ(mixer->Read(out.data(), 0), 0);
}

TEST(Mixer, ChannelAtTheDeviceFormatPassesBitExact) {
    ManualDeviceScope devices;
    for (AudioFormat format : {AudioFormat{2, 44100}, AudioFormat{1, 11025}}) {
        SmartPtr<Mixer> mixer = MakeMixer(format, 4096);
        // 40000 samples are 80000 bytes, or 19 full blocks and 2176 bytes. The last block comes up
        // short, and that is how the mixer sees that the channel has ended.
        Samples sound(40000);
        for (std::size_t i = 0; i < sound.size(); ++i)
            sound[i] = std::int16_t((i * 7919u) ^ (i >> 3));   // all bit patterns, no structure
        mixer->Play(new VectorSource(format.channels, format.rate, sound));
        EXPECT_EQ(Pull(*mixer, 80000), sound);
        EXPECT_EQ(mixer->GetChannelCount(), 0);   // ended on the short block
    }
}

TEST(Mixer, PullsOfAnySizeSplitAndJoinBlocks) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer = MakeMixer({1, 44100}, 64);
    mixer->Play(new VectorSource(1, 44100, Ramp(1000)));
    Samples joined;
    // The first two pulls use up exactly one block of 64 bytes, and 200 bytes take three more and
    // 8 bytes of a fourth. What is left of a block must be kept for the next pull, and a pull of 0
    // must lose nothing.
    for (int bytes : {10, 54, 200, 2, 0, 64, 130}) {
        Samples part = Pull(*mixer, bytes);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, Ramp(int(joined.size())));
}

TEST(Mixer, ConvertsARampToTheMixFormat) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer = MakeMixer({2, 44100}, 64);
    mixer->Play(new VectorSource(1, 22050, Ramp(100, 3)));
    const Samples out = Pull(*mixer, 32);
    // Twice the rate and twice the channels make four values of each source sample. They are
    // repeated, with no values in between, so 32 bytes use four source samples.
    EXPECT_EQ(out, (Samples{0, 0, 0, 0, 3, 3, 3, 3, 6, 6, 6, 6, 9, 9, 9, 9}));
}

TEST(Mixer, SkewSizesTheChannelRequests) {
    ManualDeviceScope devices;
    // One block of 4096 bytes takes skew × 4096 bytes from a source in the same format: 8192 at 2
    // and 1024 at 0.25.
    const struct { float skew; std::uint32_t position; } cases[] = {{2.0f, 8192}, {0.25f, 1024}, {1.0f, 4096}};
    for (const auto& c : cases) {
        SkewScope skew(c.skew);
        SmartPtr<Mixer> mixer = MakeMixer({2, 44100}, 4096);
        SmartPtr<VectorSource> source(new VectorSource(2, 44100, Samples(100000, 1)));
        mixer->Play(source);
        std::vector<std::uint8_t> out(4096);
        EXPECT_EQ(mixer->Read(out.data(), 4096), 4096);
        EXPECT_EQ(source->GetPosition(), c.position) << c.skew;
    }
}

TEST(Mixer, SkewedOutputPlaysTheRampFasterOrSlower) {
    ManualDeviceScope devices;
    {
        SkewScope skew(2.0f);
        SmartPtr<Mixer> mixer = MakeMixer({1, 44100}, 16);
        mixer->Play(new VectorSource(1, 44100, Ramp(100)));
        // Each block has 8 samples, so the pull covers two. The step from 14 to 16 shows that
        // nothing is skipped or repeated where they meet.
        EXPECT_EQ(Pull(*mixer, 32), (Samples{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}));
    }
    {
        SkewScope skew(0.5f);
        SmartPtr<Mixer> mixer = MakeMixer({1, 44100}, 16);
        mixer->Play(new VectorSource(1, 44100, Ramp(100)));
        EXPECT_EQ(Pull(*mixer, 32), (Samples{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}));
    }
}

TEST(Mixer, AbsurdSkewsStayBounded) {
    ManualDeviceScope devices;
    // NaN compares false with every number, so a limit made of plain comparisons may let it
    // through. Whatever the skew, Read has to return and fill the whole request, although the
    // source has 20 bytes.
    for (float skew : {1e9f, -5.0f, 0.0f, std::nanf("")}) {
        SkewScope scope(skew);
        SmartPtr<Mixer> mixer = MakeMixer({2, 44100}, 4096);
        mixer->Play(new VectorSource(2, 44100, Samples(10, 5)), true);
        std::vector<std::uint8_t> out(8192);
        EXPECT_EQ(mixer->Read(out.data(), 8192), 8192) << skew;
    }
}

TEST(Mixer, EndedChannelLeavesTheListAndItsWeakPointerEmpties) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer = MakeMixer({1, 44100}, 64);
    WeakPtr<AudioChannel> shortOne = mixer->Play(new VectorSource(1, 44100, Ramp(10)));
    WeakPtr<AudioChannel> longOne = mixer->Play(new VectorSource(1, 44100, Ramp(1000)));
    // Lock makes a temporary strong pointer that is gone after this line, so the test does not
    // keep the channel alive.
    ASSERT_TRUE(shortOne.Lock());
    // 64 bytes are 32 samples: the source with 10 runs out within the block, the one with 1000
    // does not.
    Pull(*mixer, 64);
    EXPECT_FALSE(shortOne.Lock());
    EXPECT_TRUE(longOne.Lock());
    EXPECT_EQ(mixer->GetChannelCount(), 1);
}

TEST(Mixer, ChannelLimitBindsOnlyUnforcedAdditions) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer = MakeMixer({2, 44100}, 64, 2);
    EXPECT_TRUE(mixer->AddChannel(new VectorSource(2, 44100, Ramp(10))).Lock());
    EXPECT_TRUE(mixer->AddChannel(new VectorSource(2, 44100, Ramp(10))).Lock());
    SmartPtr<VectorSource> refused(new VectorSource(2, 44100, Ramp(10)));
    EXPECT_FALSE(mixer->AddChannel(refused).Lock());
    // The one reference left is the test's own, so the refused call kept no hold on the source.
    EXPECT_EQ(refused->GetRefCount(), 1);   // not retained
    EXPECT_TRUE(mixer->AddChannel(refused, true).Lock());
    EXPECT_EQ(mixer->GetChannelCount(), 3);
}

TEST(Mixer, AddedChannelsStartPausedAndPlayUnpauses) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer = MakeMixer({1, 44100}, 8);
    SmartPtr<VectorSource> source(new VectorSource(1, 44100, Ramp(10, 1, 1)));
    WeakPtr<AudioChannel> channel = mixer->AddChannel(source);
    EXPECT_EQ(Pull(*mixer, 8), Samples(4, 0));
    // A paused channel reads nothing, so the ramp starts with its first sample once the pause is
    // lifted.
    EXPECT_EQ(source->GetPosition(), 0u);
    const SmartPtr<AudioChannel> added = channel.Lock();
    ASSERT_TRUE(added);
    added->paused = false;
    EXPECT_EQ(Pull(*mixer, 8), (Samples{1, 2, 3, 4}));
}

TEST(Mixer, RefusesSourcesItCannotConvert) {
    ManualDeviceScope devices;
    std::vector<std::string> lines;
    SetConsoleSink([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                   &lines);
    SmartPtr<Mixer> mixer = MakeMixer({2, 44100}, 64);
    // These calls pass true as well, but the format is still checked.
    EXPECT_FALSE(mixer->Play(new VectorSource(2, 48000, Ramp(10)), true).Lock());
    EXPECT_FALSE(mixer->Play(new VectorSource(3, 44100, Ramp(10)), true).Lock());
    // Taken off before the ASSERT below, which could leave the test while the sink still points at
    // lines.
    SetConsoleSink(nullptr, nullptr);
    EXPECT_EQ(mixer->GetChannelCount(), 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("48000"), std::string::npos);
}

TEST(Mixer, RemoveChannelAndGroupOperations) {
    ManualDeviceScope devices;
    // A block is 8 bytes, the size of the pulls below, so no mixed samples are left over and a
    // change is heard in the very next pull.
    SmartPtr<Mixer> mixer = MakeMixer({1, 44100}, 8, 8);
    // The values 1, 10 and 100 make the sum show who is playing: 11 is a and b, 111 is all three.
    WeakPtr<AudioChannel> a = mixer->Play(new VectorSource(1, 44100, Samples(100, 1)));
    WeakPtr<AudioChannel> b = mixer->Play(new VectorSource(1, 44100, Samples(100, 10)));
    WeakPtr<AudioChannel> c = mixer->Play(new VectorSource(1, 44100, Samples(100, 100)));
    b.Lock()->groupMask = 2;
    // Mask 6 is 2 and 4 together, so this channel answers to either bit, while b answers to 2
    // alone.
    c.Lock()->groupMask = 6;

    mixer->PauseChannels(4, true);   // c only
    EXPECT_EQ(Pull(*mixer, 8), Samples(4, 11));
    mixer->PauseChannels(4, false);
    mixer->PauseChannels(0xFFFFFFFF, false);   // a has mask 0 and stays as it is
    EXPECT_EQ(Pull(*mixer, 8), Samples(4, 111));

    mixer->StopChannels(2);   // b and c
    EXPECT_FALSE(b.Lock());
    EXPECT_FALSE(c.Lock());
    EXPECT_EQ(Pull(*mixer, 8), Samples(4, 1));

    // The locked pointer lasts until the end of this statement, so the weak one can be empty on
    // the next line.
    EXPECT_TRUE(mixer->RemoveChannel(a.Lock()));
    EXPECT_FALSE(a.Lock());
    SmartPtr<AudioChannel> stranger(new AudioChannel({1, 44100}, new VectorSource(1, 44100, {})));
    EXPECT_FALSE(mixer->RemoveChannel(stranger));

    mixer->Play(new VectorSource(1, 44100, Samples(100, 1)));
    mixer->Play(new VectorSource(1, 44100, Samples(100, 1)));
    mixer->RemoveAllChannels();
    EXPECT_EQ(mixer->GetChannelCount(), 0);
}

TEST(Mixer, GlobalEffectsRunInOrderOnTheWholeMix) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer = MakeMixer({1, 44100}, 8);
    SmartPtr<EffectVolume> half(new EffectVolume({1, 44100}, 0.5f));
    SmartPtr<EffectVolume> triple(new EffectVolume({1, 44100}, 3.0f));
    mixer->AddEffect(half);
    mixer->AddEffect(triple);
    mixer->Play(new VectorSource(1, 44100, Samples(100, 301)));
    mixer->Play(new VectorSource(1, 44100, Samples(100, 0)));
    // The order shows in the rounding: halving 301 first drops a half and gives 150 × 3 = 450,
    // while tripling first would give 903 × 0.5, or 451.
    EXPECT_EQ(Pull(*mixer, 8), Samples(4, 450));   // (301 × 0.5 → 150) × 3
    EXPECT_TRUE(mixer->RemoveEffect(half));
    EXPECT_FALSE(mixer->RemoveEffect(half));
    EXPECT_EQ(Pull(*mixer, 8), Samples(4, 903));
}

// Pause bits and devices:   bits set -> device released; all clear -> a new device.
TEST(Mixer, PauseBitsReleaseAndRecreateTheDevice) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer = MakeMixer();
    // The bits add up in the mask: 1 and 4 make 5. Clearing one of them leaves 4 and still no
    // device; a new one comes when the mask reaches 0. The last step clears two bits in one call
    // and makes one device.
    const struct { int bits; bool on; int mask; int live; int created; } steps[] = {
        {Mixer::kPauseInactive, true, 1, 0, 1},
        {Mixer::kPauseSuspended, true, 5, 0, 1},
        {Mixer::kPauseInactive, false, 4, 0, 1},
        {Mixer::kPauseSuspended, false, 0, 1, 2},
        {Mixer::kPauseConsole, false, 0, 1, 2},   // clearing a clear bit keeps the device
        {Mixer::kPauseConsole, true, 2, 0, 2},
        {Mixer::kPauseConsole | Mixer::kPauseInactive, false, 0, 1, 3},
    };
    for (const auto& s : steps) {
        mixer->SetPause(s.bits, s.on);
        EXPECT_EQ(mixer->GetPauseMask(), s.mask);
        EXPECT_EQ(ManualDevice::live, s.live) << "mask " << s.mask;
        EXPECT_EQ(ManualDevice::created, s.created) << "mask " << s.mask;
        EXPECT_EQ(mixer->HasDevice(), s.live == 1);
    }
    mixer->SetSuspended(true);
    EXPECT_EQ(mixer->GetPauseMask(), Mixer::kPauseSuspended);
    EXPECT_FALSE(mixer->HasDevice());
    // One start came from the constructor and two from the mask returning to 0.
    EXPECT_EQ(ManualDevice::started, 3);
}

TEST(Mixer, FailedDeviceIsRetriedWhenTheMaskClears) {
    // The factory must be in place before the mixer is made, as the constructor already asks it
    // for a device.
    Mixer::SetDeviceFactory(&ManualDevice::Fail);
    ManualDevice::ResetCounts();
    SmartPtr<Mixer> mixer = MakeMixer();
    EXPECT_FALSE(mixer->HasDevice());
    mixer->Play(new VectorSource(2, 44100, Ramp(10)));   // channels still work without output
    EXPECT_EQ(mixer->GetChannelCount(), 1);
    Mixer::SetDeviceFactory(&ManualDevice::Make);
    // The bit was not set and the mask is 0 already, yet the call makes a device because there is
    // none.
    mixer->SetPause(Mixer::kPauseInactive, false);
    EXPECT_TRUE(mixer->HasDevice());
    Mixer::SetDeviceFactory(nullptr);
}

TEST(Mixer, DeviceControlReachesTheDevice) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer = MakeMixer();
    ASSERT_NE(ManualDevice::last, nullptr);
    EXPECT_EQ(ManualDevice::last->stream, mixer.Get());
    mixer->DeviceControl(3, 4);
    // The test device packs both arguments into one number, 3 and 4 giving 3004.
    EXPECT_EQ(ManualDevice::last->lastControl, 3004);
    mixer->SetPause(Mixer::kPauseConsole, true);
    mixer->DeviceControl(3, 4);   // no device: ignored
    EXPECT_EQ(ManualDevice::last, nullptr);
}

TEST(Mixer, BufferSizeIsHeldToWholeFrames) {
    ManualDeviceScope devices;
    SmartPtr<Mixer> mixer = MakeMixer({2, 44100}, 4099);
    // 4099 is rounded down to a multiple of the 4-byte frame. A size of 1 would become 0 that way
    // and a block would hold nothing, so one frame is the least.
    EXPECT_EQ(mixer->GetConfig().bufferBytes, 4096u);
    SmartPtr<Mixer> tiny = MakeMixer({2, 44100}, 1);
    EXPECT_EQ(tiny->GetConfig().bufferBytes, 4u);
    tiny->Play(new VectorSource(2, 44100, Ramp(10, 1, 1)));
    // Three blocks of one frame each must join without a gap.
    EXPECT_EQ(Pull(*tiny, 12), (Samples{1, 2, 3, 4, 5, 6}));
}

TEST(Mixer, GlobalMixerStartsEmptyAndSkewAtOne) {
    EXPECT_EQ(g_mixer.Get(), nullptr);
    // This holds if the tests that ran before in the same program have set the skew back.
    EXPECT_EQ(g_timeSkew.load(), 1.0f);
}
