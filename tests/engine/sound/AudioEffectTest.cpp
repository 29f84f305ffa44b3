/*
 * Checks the sound effects one by one, without a channel around them: pan, volume, volume by
 * shift, stereo widening and rate scaling. Process changes a byte buffer of 16-bit samples in
 * place and returns how many bytes it produced. EffectScale needs one more step, because its
 * caller asks GetInputSize how much input a block needs before each Process, and its place in the
 * stream carries over from block to block. Several tests depend on exact rounding, which differs
 * between the effects.
 */
#include "SoundTestSupport.h"

#include "engine/sound/EffectPan.h"
#include "engine/sound/EffectScale.h"
#include "engine/sound/EffectVolume.h"
#include "engine/sound/EffectVolumeShift.h"
#include "engine/sound/EffectWideStereo.h"
#include "engine/sound/RingBuffer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SoundTest;
using namespace Vorn;

namespace {

// The data size is also passed as the buffer size, so this helper suits effects that give back no
// more than they receive. Tests in which EffectScale stretches its input bring a larger buffer.
Samples ProcessAll(AudioEffect& effect, Samples in) {
    std::vector<std::uint8_t> bytes(in.size() * 2);
    std::memcpy(bytes.data(), in.data(), bytes.size());
    const int produced = effect.Process(bytes.data(), int(bytes.size()), int(bytes.size()));
    return ToSamples(bytes.data(), produced);
}

const AudioFormat kStereo{2, 44100};
const AudioFormat kMono{1, 44100};

} // namespace

// Gains are 15-bit fractions with 32767 as full level. The centre gives 32767 x 0.7071 = 23169 on
// both sides, so the squares of the two gains add up to full power. A pan outside 0 to 1 acts like
// the nearer end.
TEST(EffectPan, GainsFollowConstantPower) {
    const struct { float pan; int left, right; } gains[] = {
        {0.0f, 32767, 0}, {1.0f, 0, 32767}, {0.5f, 23169, 23169}, {-3.0f, 32767, 0}, {7.0f, 0, 32767},
    };
    for (const auto& g : gains) {
        EffectPan pan(kStereo, g.pan);
        EXPECT_EQ(pan.GetLeftGain(), g.left) << g.pan;
        EXPECT_EQ(pan.GetRightGain(), g.right) << g.pan;
    }
    EffectPan quarter(kStereo, 0.25f), threeQuarters(kStereo, 0.75f);
    EXPECT_EQ(quarter.GetLeftGain(), threeQuarters.GetRightGain());
    EXPECT_EQ(quarter.GetRightGain(), threeQuarters.GetLeftGain());
}

TEST(EffectPan, ProcessesStereoFrames) {
    const Samples in = {1000, -2000, 32767, -32768, -7, 9};
    EffectPan centre(kStereo, 0.5f), left(kStereo, 0.0f), right(kStereo, 1.0f), quarter(kStereo, 0.25f);
    // The centre passes samples through unchanged instead of applying its gains of 23169. The side
    // kept at either end is exact too: multiplying by 32767 and shifting by 15 would turn 1000
    // into 999.
    EXPECT_EQ(ProcessAll(centre, in), in);
    EXPECT_EQ(ProcessAll(left, in), (Samples{1000, 0, 32767, 0, -7, 0}));
    EXPECT_EQ(ProcessAll(right, in), (Samples{0, -2000, 0, -32768, 0, 9}));
    const int l = quarter.GetLeftGain(), r = quarter.GetRightGain();
    // The product is formed in int and shifted, which rounds negative values down; a division
    // would round them toward zero and miss some of these results.
    EXPECT_EQ(ProcessAll(quarter, in), (Samples{std::int16_t(1000 * l >> 15), std::int16_t(-2000 * r >> 15),
                                         std::int16_t(32767 * l >> 15), std::int16_t(-32768 * r >> 15),
                                         std::int16_t(-7 * l >> 15), std::int16_t(9 * r >> 15)}));
}

TEST(EffectPan, MonoMixKeepsItsOneChannel) {
    // Treating mono samples as stereo frames would silence every other sample.
    const Samples in = {100, 200, 300, 400, 500, 600};
    for (float p : {0.0f, 0.3f, 1.0f}) {
        EffectPan pan(kMono, p);
        EXPECT_EQ(ProcessAll(pan, in), in) << p;
    }
}

// Below unity the result rounds down, so -1001 at half volume is -501. Above unity it truncates
// and clamps, so 20000 doubled gives 32767. A negative volume is silence.
TEST(EffectVolume, ScalesBelowAndAboveUnity) {
    const struct { float volume; Samples in, out; } cases[] = {
        {1.0f, {1000, -1001, 32767}, {1000, -1001, 32767}},
        {0.5f, {1000, -1001, 32767}, {500, -501, 16383}},
        {0.0f, {1000, -1001}, {0, 0}},
        {2.0f, {20000, -20000, 100, -7}, {32767, -32768, 200, -14}},
        {1.5f, {-3}, {-4}},   // -4.5 truncates toward zero
        {-1.0f, {1000}, {0}},
    };
    for (const auto& c : cases) {
        EffectVolume volume(kMono, c.volume);
        EXPECT_EQ(ProcessAll(volume, c.in), c.out) << c.volume;
    }
}

// An arithmetic shift rounds down, so -3 >> 1 is -2. From 16 on only the sign is left, 0 or -1.
// Shifting an int by 40 is undefined in C++, so the effect has to limit the count, and a negative
// count changes nothing.
TEST(EffectVolumeShift, ShiftsArithmetically) {
    const struct { int shift; Samples in, out; } cases[] = {
        {0, {-3, 5}, {-3, 5}},
        {1, {-3, 5, 32767}, {-2, 2, 16383}},
        {16, {5, -5, 32767, -32768}, {0, -1, 0, -1}},
        {40, {5, -5}, {0, -1}},
        {-2, {5, -5}, {5, -5}},
    };
    for (const auto& c : cases) {
        EffectVolumeShift shift(kMono, c.shift);
        EXPECT_EQ(ProcessAll(shift, c.in), c.out) << c.shift;
    }
    EffectVolumeShift shared(kMono, 0);
    shared.shift = 2;   // the game rewrites the count of a shared instance
    EXPECT_EQ(ProcessAll(shared, {400}), (Samples{100}));
}

// 0.09 s at 44100 Hz is 3969 frames and the delay is twice that, 7938 entries, which is how far
// the write index starts ahead of the read index. The ring length is the next power of two above
// the delay, 8192. LengthAbove is strictly above its argument, so 2 gives 4, and it never returns
// less than 2 here.
TEST(EffectWideStereo, RingLengthAndDelayFollowTheGamesSetting) {
    EffectWideStereo wide(kStereo, 0.25f, 0.09f);
    EXPECT_EQ(wide.GetStrengthQ15(), 8191);
    EXPECT_EQ(wide.GetRing().GetLength(), 8192u);
    EXPECT_EQ(wide.GetRing().GetWriteIndex(), 7938u);
    EXPECT_EQ(wide.GetRing().GetReadIndex(), 0u);

    EXPECT_EQ(RingBuffer<short>::LengthAbove(0), 2u);
    EXPECT_EQ(RingBuffer<short>::LengthAbove(1), 2u);
    EXPECT_EQ(RingBuffer<short>::LengthAbove(2), 4u);
    EXPECT_EQ(RingBuffer<short>::LengthAbove(4096), 8192u);
}

TEST(EffectWideStereo, SideSignalReturnsAfterTheDelay) {
    // delay 2.5 / 44100 s: d = 2 × trunc(2.5) = 4 ring entries, so the side of frame 0 comes back at frame 4.
    EffectWideStereo wide(kStereo, 0.5f, 2.5f / 44100.0f);
    Samples in(2 * 8, 0);
    in[0] = 1000;   // frame 0: L = 1000, R = 0, side 500
    in[1] = 0;
    const Samples out = ProcessAll(wide, in);
    // 16383 is half strength as a 15-bit fraction, so the side of 500 returns as 249. It is added
    // on the left and subtracted on the right; index 8 is the left sample of frame 4.
    const int side = (16383 * 500) >> 15;
    Samples expected(16, 0);
    expected[0] = 1000;
    expected[8] = std::int16_t(side);
    expected[9] = std::int16_t(-side);
    EXPECT_EQ(out, expected);
}

TEST(EffectWideStereo, EqualChannelsAndMonoPassUnchanged) {
    // 0.001 s makes a delay of 2 x 44 = 88 entries, so 400 frames run well past it. Equal channels
    // have a side of zero, and the delayed part adds nothing.
    EffectWideStereo wide(kStereo, 0.25f, 0.001f);
    Samples same;
    for (int i = 0; i < 400; ++i) {
        same.push_back(std::int16_t(i * 37 - 7000));
        same.push_back(std::int16_t(i * 37 - 7000));
    }
    EXPECT_EQ(ProcessAll(wide, same), same);
    EffectWideStereo mono(kMono, 0.25f, 0.001f);
    const Samples ramp = Ramp(100, 50, -2500);
    EXPECT_EQ(ProcessAll(mono, ramp), ramp);
}

TEST(EffectWideStereo, ClampsTheSum) {
    EffectWideStereo wide(kStereo, 1.0f, 0.0f);   // ring of 2: the side returns two frames later
    // Frame 2 repeats frame 0, so the returning side has the same sign as each sample it is added
    // to and pushes both past the 16-bit range.
    const Samples out = ProcessAll(wide, {32767, -32768, 0, 0, 32767, -32768, 0, 0});
    EXPECT_EQ(out[4], 32767);
    EXPECT_EQ(out[5], -32768);
}

// The argument is a number of output bytes, and the answer is rounded to whole frames. 16 bytes
// are 4 stereo frames, which at factor 2 span 8 input frames, or 32 bytes.
TEST(EffectScale, AsksForTheInputItsOutputSpans) {
    EffectScale twice(kStereo, 2.0f), half(kStereo, 0.5f), quarter(kStereo, 0.25f);
    EXPECT_EQ(twice.GetInputSize(16), 32);
    EXPECT_EQ(half.GetInputSize(16), 8);
    EXPECT_EQ(twice.GetInputSize(4096), 8192);
    EXPECT_EQ(quarter.GetInputSize(4096), 1024);
    EXPECT_EQ(twice.GetInputSize(0), 0);
    EXPECT_EQ(twice.GetInputSize(3), 0);   // less than one frame
}

// Output frame k is input frame floor(k x factor). At 1.5 the positions 0, 1.5, 3 and 4.5 pick
// frames 0, 1, 3 and 4, so four output frames need six input frames.
TEST(EffectScale, SkipsOrRepeatsFramesEvenly) {
    const struct { float factor; int inputFrames; Samples out; } cases[] = {
        {2.0f, 8, {0, 2, 4, 6}},
        {0.5f, 2, {0, 0, 1, 1}},
        {1.5f, 6, {0, 1, 3, 4}},
    };
    for (const auto& c : cases) {
        EffectScale scale(kMono, c.factor);
        const int input = scale.GetInputSize(8);
        ASSERT_EQ(input, c.inputFrames * 2) << c.factor;
        // Input and output share the buffer, so it has to hold the larger of the two. At factor
        // 0.5 there are 4 bytes going in and 8 coming out.
        std::vector<std::uint8_t> buffer(std::max(input, 8));
        Samples ramp = Ramp(c.inputFrames);
        std::memcpy(buffer.data(), ramp.data(), input);
        ASSERT_EQ(scale.Process(buffer.data(), int(buffer.size()), input), 8);
        EXPECT_EQ(ToSamples(buffer.data(), 8), c.out) << c.factor;
    }
}

// Consecutive blocks must read like one long block: no frame repeated or skipped at the seams.
TEST(EffectScale, BlocksJoinWithoutASeam) {
    for (float factor : {0.3f, 0.5f, 0.75f, 1.25f, 2.0f, 3.7f}) {
        SCOPED_TRACE(factor);
        EffectScale scale(kStereo, factor);
        int next = 0;   // stream index of the next input frame
        std::vector<int> picked;
        for (int block = 0; block < 20; ++block) {
            const int input = scale.GetInputSize(64);
            const int frames = input / 4;
            std::vector<std::uint8_t> buffer(std::max(input, 64));
            for (int f = 0; f < frames; ++f) {
                // Each frame carries its own stream index, so the output tells which frame was
                // picked. The negated copy on the right shows that both samples came from the same
                // frame.
                Pcm16::Set(buffer.data(), 2 * f, next + f);
                Pcm16::Set(buffer.data(), 2 * f + 1, -(next + f));
            }
            next += frames;
            ASSERT_EQ(scale.Process(buffer.data(), int(buffer.size()), input), 64);
            for (int f = 0; f < 16; ++f) {
                ASSERT_EQ(Pcm16::Get(buffer.data(), 2 * f), -Pcm16::Get(buffer.data(), 2 * f + 1));
                picked.push_back(Pcm16::Get(buffer.data(), 2 * f));
            }
        }
        // The expected index counts from the start of the stream across all 20 blocks, so a
        // position that restarted or drifted at a block edge would show. The small addition keeps
        // a product just under a whole number from falling back one frame.
        for (std::size_t k = 0; k < picked.size(); ++k)
            ASSERT_EQ(picked[k], int(std::floor(double(k) * factor + 1e-9))) << "output frame " << k;
    }
}

TEST(EffectScale, UnityPassesAndShortBlocksProduceNothing) {
    EffectScale unity(kMono, 1.0f);
    EXPECT_EQ(ProcessAll(unity, {1, 2, 3}), (Samples{1, 2, 3}));
    EffectScale scale(kStereo, 2.0f);
    // Two bytes are less than one stereo frame, so there is no input to pick from and Process has
    // to return 0.
    scale.GetInputSize(2);
    std::uint8_t two[4] = {1, 2, 3, 4};
    EXPECT_EQ(scale.Process(two, 4, 2), 0);
}
