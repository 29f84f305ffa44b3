/*
 * Checks how an AudioChannel brings the samples of a source to the mixer's rate and channel count,
 * and how it loops, pauses, runs effects and adds its sound to a block. Conversion and looping are
 * mostly tested through ReadConverted, which takes a caller's input buffer, and the rest through
 * Mix, which takes a MixScratch. Both calls count in bytes, so a size here is twice the number of
 * 16-bit samples. A new channel is paused, so tests that want sound out of Mix clear that flag
 * first.
 */
#include "SoundTestSupport.h"

#include "engine/sound/AudioChannel.h"
#include "engine/sound/AudioEffect.h"

#include <gtest/gtest.h>

using namespace SoundTest;
using Vorn::AudioChannel;
using Vorn::AudioFormat;
using Vorn::MixScratch;
using Vorn::SmartPtr;

namespace {

// The rising half makes means easy to read, and the negative half shows which way they round. The
// same 16 values are 16 mono frames or 8 stereo frames.
const Samples kInput = {10, 20, 30, 40, 50, 60, 70, 80, -5, -6, -7, -8, -9, -10, -11, -12};

// Converts `outputSamples` samples of kInput through a channel in one request.
Samples Convert(AudioFormat mixer, AudioFormat source, int outputSamples) {
    SmartPtr<VectorSource> src(new VectorSource(source.channels, source.rate, kInput));
    SmartPtr<AudioChannel> channel(new AudioChannel(mixer, src));
    // The input buffer is sized for the widest step in the table: stereo at four times the mixer
    // rate into mono uses 4 x 2 source samples, or 16 bytes, for each output sample. The 64 bytes
    // are spare room.
    std::vector<std::uint8_t> out(outputSamples * 2), input(outputSamples * 16 + 64);
    const int got = channel->ReadConverted(out.data(), outputSamples * 2, input.data());
    // Cutting at the returned count makes a short read appear as a shorter vector, not as trailing
    // zeros.
    return ToSamples(out.data(), got);
}

// The length of the expected samples also sets how much the test requests.
struct ConversionCase {
    const char* name;
    AudioFormat mixer;
    AudioFormat source;
    Samples expected;
};

} // namespace

// Going down in rate takes a mean for each channel, and going to mono takes it over both. Mono 4:1
// gives (10+20+30+40)/4 = 25 and -26/4 = -6.5, which becomes -6. Stereo 4:1 gives (10+30+50+70)/4
// = 40 on the left and 50 on the right. Stereo to mono 4:1 spans eight samples: 360/8 = 45, and
// -68/8 = -8.5 becomes -8. Going up in rate repeats whole frames without interpolation.
TEST(AudioChannel, ConvertsEveryRateAndChannelPair) {
    const ConversionCase cases[] = {
        {"mono 4:1 mean truncates toward zero", {1, 11025}, {1, 44100}, {25, 65, -6, -10}},
        {"mono 2:1", {1, 11025}, {1, 22050}, {15, 35, 55, 75, -5, -7, -9, -11}},
        {"mono same rate", {1, 22050}, {1, 22050}, kInput},
        {"mono 1:2", {1, 22050}, {1, 11025}, {10, 10, 20, 20, 30, 30}},
        {"mono 1:4", {1, 44100}, {1, 11025}, {10, 10, 10, 10, 20, 20, 20, 20}},
        {"stereo 1:2 keeps its channels", {2, 44100}, {2, 22050}, {10, 20, 10, 20, 30, 40, 30, 40}},
        {"stereo 1:4 keeps its channels", {2, 44100}, {2, 11025}, {10, 20, 10, 20, 10, 20, 10, 20, 30, 40}},
        {"stereo 4:1 per channel", {2, 11025}, {2, 44100}, {40, 50, -8, -9}},
        {"stereo 2:1 per channel", {2, 22050}, {2, 44100}, {20, 30, 60, 70, -6, -7, -10, -11}},
        {"stereo same rate", {2, 44100}, {2, 44100}, kInput},
        {"stereo to mono 4:1", {1, 11025}, {2, 44100}, {45, -8}},
        {"stereo to mono 2:1", {1, 22050}, {2, 44100}, {25, 65, -6, -10}},
        {"stereo to mono same rate", {1, 44100}, {2, 44100}, {15, 35, 55, 75, -5, -7, -9, -11}},
        {"stereo to mono 1:2", {1, 44100}, {2, 22050}, {15, 15, 35, 35}},
        {"stereo to mono 1:4", {1, 44100}, {2, 11025}, {15, 15, 15, 15, 35, 35}},
        {"mono to stereo 4:1", {2, 11025}, {1, 44100}, {25, 25, 65, 65, -6, -6, -10, -10}},
        {"mono to stereo 2:1", {2, 22050}, {1, 44100}, {15, 15, 35, 35, 55, 55}},
        {"mono to stereo same rate", {2, 44100}, {1, 44100}, {10, 10, 20, 20, 30, 30}},
        {"mono to stereo 1:2", {2, 44100}, {1, 22050}, {10, 10, 10, 10, 20, 20, 20, 20}},
        {"mono to stereo 1:4", {2, 44100}, {1, 11025}, {10, 10, 10, 10, 10, 10, 10, 10, 20, 20}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AudioChannel::CanConvert(c.mixer, c.source));
        EXPECT_EQ(Convert(c.mixer, c.source, int(c.expected.size())), c.expected);
    }
}

// The pairs accepted in these tests have a rate ratio of 1, 2 or 4 in either direction. Eight
// times the mixer rate is refused although it is a whole number, and 5512 is refused because no
// whole multiple of it is 44100. Zero or three channels and a zero rate are refused as well.
TEST(AudioChannel, RefusesFormatsWithoutAnIntegerRatio) {
    const struct { AudioFormat mixer, source; } refused[] = {
        {{2, 44100}, {2, 48000}}, {{2, 48000}, {2, 11025}}, {{1, 44100}, {1, 8000}},
        {{2, 44100}, {1, 5512}},  {{2, 44100}, {3, 44100}}, {{2, 44100}, {0, 44100}},
        {{2, 44100}, {2, 0}},     {{2, 44100}, {2, 44100 * 8}},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(AudioChannel::CanConvert(r.mixer, r.source)) << r.source.channels << " " << r.source.rate;
    // The same ratios at other base rates are exact, so they play.
    EXPECT_TRUE(AudioChannel::CanConvert({2, 48000}, {1, 24000}));
}

// Requests that split a conversion step (an odd number of frames at half rate, say) must continue exactly
// where the previous request stopped.
TEST(AudioChannel, SplitRequestsNeitherRepeatNorDropSamples) {
    // upFactor is the number of output samples that come from one source sample, the rate step
    // times the doubling from mono to stereo: 11025 mono to 44100 stereo gives 4 x 2 = 8. For
    // stereo to stereo it is how often a pair is repeated.
    const struct { AudioFormat mixer, source; int upFactor; } pairs[] = {
        {{2, 44100}, {1, 22050}, 4},   // each mono sample becomes 2 frames = 4 samples
        {{1, 22050}, {1, 11025}, 2},
        {{1, 44100}, {1, 11025}, 4},
        {{2, 44100}, {2, 22050}, 2},
        {{2, 44100}, {1, 11025}, 8},
    };
    // The odd counts end a request inside a repeat step, and the single frames after them have to
    // finish that step. The sum is 27 frames, far less than the source can supply, so no request
    // may come back short.
    const int requestFrames[] = {1, 3, 2, 5, 7, 1, 1, 4, 3};
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << p.source.channels << "ch " << p.source.rate << " -> "
                                        << p.mixer.channels << "ch " << p.mixer.rate);
        const int inputSamples = 200;
        SmartPtr<VectorSource> src(new VectorSource(p.source.channels, p.source.rate, Ramp(inputSamples, 1, 1)));
        SmartPtr<AudioChannel> channel(new AudioChannel(p.mixer, src));
        // The parts are joined and compared as one stream; a sample repeated or lost at a seam
        // would shift everything behind it.
        Samples joined;
        std::vector<std::uint8_t> out(64), input(1024);
        for (int frames : requestFrames) {
            const int bytes = frames * int(p.mixer.channels) * 2;
            ASSERT_EQ(channel->ReadConverted(out.data(), bytes, input.data()), bytes);
            Samples part = ToSamples(out.data(), bytes);
            joined.insert(joined.end(), part.begin(), part.end());
        }
        Samples expected;
        for (int i = 0; expected.size() < joined.size(); ++i) {
            // Source samples in order, each repeated: mono source to stereo doubles, stereo keeps its pairs.
            if (p.source.channels == p.mixer.channels && p.source.channels == 2) {
                for (int k = 0; k < p.upFactor; ++k) {
                    expected.push_back(std::int16_t(2 * i + 1));
                    expected.push_back(std::int16_t(2 * i + 2));
                }
            } else {
                expected.insert(expected.end(), p.upFactor, std::int16_t(i + 1));
            }
        }
        // The loop above adds whole steps and can overshoot: 27 mono samples at twice the rate
        // make it build 28, of which the last is cut here.
        expected.resize(joined.size());
        EXPECT_EQ(joined, expected);
    }
}

TEST(AudioChannel, LoopingRepeatsAShortSourceWithinOneRequest) {
    SmartPtr<VectorSource> src(new VectorSource(1, 44100, {1, 2, 3}));
    SmartPtr<AudioChannel> channel(new AudioChannel({1, 44100}, src));
    channel->loop = true;
    std::vector<std::uint8_t> out(20), input(256);
    // 20 bytes are 10 samples, so a source of 3 samples has to be rewound three times inside one
    // call.
    ASSERT_EQ(channel->ReadConverted(out.data(), 20, input.data()), 20);
    EXPECT_EQ(ToSamples(out.data(), 20), (Samples{1, 2, 3, 1, 2, 3, 1, 2, 3, 1}));

    // Through a converter as well.
    SmartPtr<VectorSource> half(new VectorSource(1, 22050, {1, 2, 3}));
    SmartPtr<AudioChannel> converted(new AudioChannel({1, 44100}, half));
    converted->loop = true;
    ASSERT_EQ(converted->ReadConverted(out.data(), 20, input.data()), 20);
    EXPECT_EQ(ToSamples(out.data(), 20), (Samples{1, 1, 2, 2, 3, 3, 1, 1, 2, 2}));
}

// A looping read rewinds when the source gives nothing, and for an empty source that would go on
// without end. The call has to give up and return 0, which is also what Mix returns at the end of
// a sound. The second source rate needs conversion, the first does not.
TEST(AudioChannel, LoopingEmptySourceEndsInsteadOfSpinning) {
    for (AudioFormat source : {AudioFormat{1, 44100}, AudioFormat{1, 22050}}) {
        SmartPtr<VectorSource> src(new VectorSource(source.channels, source.rate, {}));
        SmartPtr<AudioChannel> channel(new AudioChannel({1, 44100}, src));
        channel->loop = true;
        channel->paused = false;
        std::vector<std::uint8_t> out(64), input(1024);
        EXPECT_EQ(channel->ReadConverted(out.data(), 64, input.data()), 0);
        // A few reads are allowed for finding out that the source is empty even after a rewind.
        EXPECT_LE(src->reads, 3);
        MixScratch scratch;
        EXPECT_EQ(channel->Mix(out.data(), 64, scratch), 0);
    }
}

TEST(AudioChannel, LoopingKeepsStereoFramesAlignedOverARaggedEnd) {
    // 5 samples: the half frame at the end is dropped, so left stays left after the rewind.
    SmartPtr<VectorSource> src(new VectorSource(2, 44100, {1, -1, 2, -2, 3}));
    SmartPtr<AudioChannel> channel(new AudioChannel({2, 44100}, src));
    channel->loop = true;
    std::vector<std::uint8_t> out(24), input(256);
    // 24 bytes are 12 samples, or three passes over the two whole frames. If the fifth sample were
    // kept, the next frame would be 3 on the left and 1 on the right, and the channels would stay
    // swapped from there.
    ASSERT_EQ(channel->ReadConverted(out.data(), 24, input.data()), 24);
    EXPECT_EQ(ToSamples(out.data(), 24), (Samples{1, -1, 2, -2, 1, -1, 2, -2, 1, -1, 2, -2}));
}

TEST(AudioChannel, EndOfSourceGivesAShortCount) {
    SmartPtr<VectorSource> src(new VectorSource(1, 44100, Ramp(10)));
    SmartPtr<AudioChannel> channel(new AudioChannel({2, 44100}, src));
    channel->paused = false;
    std::vector<std::uint8_t> block(64, 0);
    MixScratch scratch;
    // Ten mono samples become ten stereo frames of 4 bytes, which makes 40 of the 64 bytes asked
    // for. The next call returns 0 because nothing is left.
    EXPECT_EQ(channel->Mix(block.data(), 64, scratch), 40);
    EXPECT_EQ(channel->Mix(block.data(), 64, scratch), 0);
}

// A paused channel reports the full size, since 0 would look like the end of the sound. It leaves
// the source position and the block alone, which the fill value 7 makes visible.
TEST(AudioChannel, PausedChannelNeitherAdvancesNorEnds) {
    SmartPtr<VectorSource> src(new VectorSource(1, 44100, Ramp(4, 100)));
    SmartPtr<AudioChannel> channel(new AudioChannel({1, 44100}, src));
    ASSERT_TRUE(channel->paused);
    std::vector<std::uint8_t> block(64, 7);
    MixScratch scratch;
    EXPECT_EQ(channel->Mix(block.data(), 64, scratch), 64);
    EXPECT_EQ(src->GetPosition(), 0u);
    EXPECT_EQ(block, std::vector<std::uint8_t>(64, 7));
    EXPECT_EQ(channel->Mix(block.data(), 0, scratch), 0);
}

TEST(AudioChannel, MixAddsWithSaturation) {
    MixScratch scratch;
    std::vector<std::uint8_t> block(8, 0);
    const Samples loud = {32767, -32768, 1000, -1000};
    // Each pass plays a new channel into the same block, so the second pass adds to the first:
    // 32767 + 32767 stays at 32767, while 1000 + 1000 gives 2000.
    for (int i = 0; i < 2; ++i) {
        SmartPtr<VectorSource> src(new VectorSource(1, 44100, loud));
        SmartPtr<AudioChannel> channel(new AudioChannel({1, 44100}, src));
        channel->paused = false;
        ASSERT_EQ(channel->Mix(block.data(), 8, scratch), 8);
    }
    EXPECT_EQ(ToSamples(block.data(), 8), (Samples{32767, -32768, 2000, -2000}));

    SmartPtr<VectorSource> none(new VectorSource(1, 44100, {}));
    SmartPtr<AudioChannel> empty(new AudioChannel({1, 44100}, none));
    empty->paused = false;
    EXPECT_EQ(empty->Mix(block.data(), 0, scratch), 0);
}

namespace {

// Doubles every sample once, then reports itself finished.
class OneShotDouble : public Vorn::AudioEffect {
public:
    explicit OneShotDouble(const AudioFormat& f) : AudioEffect(f) {}
    // The effect works in place and returns the number of valid bytes. Setting the flag here means
    // that the channel finds the effect finished after the first block it processed.
    int Process(std::uint8_t* buffer, int, int bytes) override {
        for (int i = 0; i < bytes / 2; ++i)
            Vorn::Pcm16::Set(buffer, i, Vorn::Pcm16::Get(buffer, i) * 2);
        done = true;
        return bytes;
    }
    bool IsFinished() const override { return done; }
    bool done = false;
};

} // namespace

// Each Mix of 4 bytes takes two samples. The first block passes the effect, so 100 and 200 become
// 200 and 400; the second comes out as 300 and 400 because the effect is gone by then.
// RemoveEffect returns true only if the effect was still attached.
TEST(AudioChannel, RunsItsEffectsAndDropsFinishedOnes) {
    SmartPtr<VectorSource> src(new VectorSource(1, 44100, {100, 200, 300, 400}));
    SmartPtr<AudioChannel> channel(new AudioChannel({1, 44100}, src));
    channel->paused = false;
    SmartPtr<OneShotDouble> effect(new OneShotDouble({1, 44100}));
    channel->AddEffect(effect);
    MixScratch scratch;
    std::vector<std::uint8_t> block(4, 0);
    channel->Mix(block.data(), 4, scratch);
    EXPECT_EQ(ToSamples(block.data(), 4), (Samples{200, 400}));
    EXPECT_EQ(effect->GetRefCount(), 1);   // unlinked by the channel
    EXPECT_FALSE(channel->RemoveEffect(effect));
    // Mix adds to what the block holds, so the first result has to be cleared or it would be part
    // of the second.
    std::fill(block.begin(), block.end(), 0);
    channel->Mix(block.data(), 4, scratch);
    EXPECT_EQ(ToSamples(block.data(), 4), (Samples{300, 400}));

    SmartPtr<OneShotDouble> kept(new OneShotDouble({1, 44100}));
    channel->AddEffect(kept);
    EXPECT_TRUE(channel->RemoveEffect(kept));
}
