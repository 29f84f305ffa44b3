/*
 * Runs the RTAC codec from encoding to playback: samples go through Encode, and the tests check
 * the payload and file bytes, then what Read, SetPosition and Rewind give back. The layout they
 * expect is blocks of 32 samples that open with one raw 16-bit sample per channel, followed by one
 * byte for each further sample. Because those bytes hold differences, a decode from start to end
 * serves as the reference for seeks, odd read sizes and loading from disk.
 */
#include "SoundFixtures.h"
#include "SoundTestSupport.h"

#include "engine/base/Console.h"
#include "engine/sound/AudioBuffer.h"
#include "engine/sound/AudioRTAC.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SoundTest;
using namespace Vorn;

namespace {

SmartPtr<AudioRTAC> EncodeSamples(std::uint32_t channels, std::uint32_t rate, const Samples& samples) {
    return AudioRTAC::Encode(new VectorSource(channels, rate, samples));
}

// Music-like material: two tones, a sweep and some noise, with sharp steps now and then.
Samples TestSignal(int count, std::uint32_t seed = 1) {
    Samples s(count);
    for (int i = 0; i < count; ++i) {
        // The unsigned multiply wraps, so a seed gives the same signal on each run. The shift
        // below leaves 12 bits, 0 to 4095, and taking off 2048 makes noise from -2048 to 2047.
        seed = seed * 1664525u + 1013904223u;
        double v = 9000 * std::sin(i * 0.05) + 5000 * std::sin(i * 0.0007 * i / 40.0) + double(int(seed >> 20) - 2048);
        if (i % 997 == 0)
            v = (i % 2 ? 30000 : -30000);
        s[i] = std::int16_t(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
    return s;
}

} // namespace

TEST(AudioRTAC, DifferenceBytesMatchTheFormatsTable) {
    // Steps round toward zero on a grid that widens with the size: 1000 becomes 15 × 64 = 960, and
    // 4095 becomes 15 × 256 = 3840. Beyond 31744 the step stays at that value and keeps the sign.
    const struct { int difference; std::uint8_t code; int step; } table[] = {
        {0, 0xC1, 0},        {8, 0xC3, 8},        {255, 0xFF, 248},     {256, 0x89, 256},
        {1000, 0x9F, 960},   {4095, 0x5F, 3840},  {4096, 0x09, 4096},   {-5000, 0x08, -4096},
        {40000, 0x3F, 31744}, {-40000, 0x3E, -31744}, {-1, 0xC0, 0},    {65535, 0x3F, 31744},
    };
    for (const auto& t : table) {
        // The start value is no step of the table, so a call that leaves step unwritten fails.
        int step = 12345;
        EXPECT_EQ(AudioRTAC::EncodeDifference(t.difference, &step), t.code) << t.difference;
        EXPECT_EQ(step, t.step) << t.difference;
        // The encoder goes on from the step it reports, so the decoder must get the same step from
        // the code or the two drift apart.
        EXPECT_EQ(AudioRTAC::DecodeStep(t.code), t.step) << t.difference;
    }
}

TEST(AudioRTAC, EncodesByteExact) {
    // Each sample is the previous reconstruction plus one difference of the table, so the expected bytes are the
    // table's codes and the decoded samples follow the table's steps.
    const int differences[] = {40000, -40000, 0, 8, 255, 256, 1000, 4095, 4096, -5000};
    const std::uint8_t codes[] = {0x3F, 0x3E, 0xC1, 0xC3, 0xFF, 0x89, 0x9F, 0x5F, 0x09, 0x08};
    const int steps[] = {31744, -31744, 0, 8, 248, 256, 960, 3840, 4096, -4096};
    Samples input = {-20000}, decoded = {-20000};
    int reconstructed = -20000;
    for (int i = 0; i < 10; ++i) {
        // The difference is added to the reconstruction, not to the previous input. The first turn
        // gives -20000 + 40000 = 20000 as input, but -20000 + 31744 = 11744 as the decoded sample.
        input.push_back(std::int16_t(reconstructed + differences[i]));
        reconstructed += steps[i];
        decoded.push_back(std::int16_t(reconstructed));
    }
    SmartPtr<AudioRTAC> sound = EncodeSamples(1, 22050, input);
    ASSERT_TRUE(sound);
    // The first sample is stored raw, low byte first: -20000 is 0xB1E0 in 16 bits.
    Bytes expected = {0xE0, 0xB1};
    expected.insert(expected.end(), std::begin(codes), std::end(codes));
    EXPECT_EQ(sound->GetPayload(), expected);

    Bytes file = sound->GetFileBytes();
    // After the four letters come 32-bit numbers, low byte first: 1 channel, rate 22050 (0x5622)
    // and the decoded length, 11 samples × 2 = 22 bytes. The payload itself has 12 bytes.
    Bytes header = {'R', 'T', 'A', 'C', 1, 0, 0, 0, 0x22, 0x56, 0, 0, 22, 0, 0, 0};
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 16), header);

    Bytes out(22);
    // The request is larger than the buffer, so Read must stop at the sound's end to stay within
    // its 22 bytes.
    ASSERT_EQ(sound->Read(out.data(), 100), 22);
    EXPECT_EQ(out, SampleBytes(decoded));
}

TEST(AudioRTAC, PayloadSizesFollowTheBlockLayout) {
    // The first argument counts decoded bytes. 64 bytes of mono are 32 samples: 2 raw bytes and 31
    // codes make 33. Stereo has two raw samples, so 4 + 30 = 34. With 100 bytes a short block of
    // 18 samples follows, 2 + 17 = 19, for 52 in total.
    EXPECT_EQ(AudioRTAC::PayloadBytes(64, 1), 33u);
    EXPECT_EQ(AudioRTAC::PayloadBytes(64, 2), 34u);
    EXPECT_EQ(AudioRTAC::PayloadBytes(100, 1), 52u);
    EXPECT_EQ(AudioRTAC::PayloadBytes(0, 2), 0u);
    SmartPtr<AudioRTAC> sound = EncodeSamples(1, 11025, Ramp(50, 300, -7000));
    ASSERT_EQ(sound->GetPayload().size(), 52u);
    // The second block starts with its raw sample (sample 32 = -7000 + 32 × 300).
    EXPECT_EQ(Pcm16::Get(sound->GetPayload().data() + 33, 0), -7000 + 32 * 300);
}

TEST(AudioRTAC, RoundTripStaysWithinTheStepOfEachDifference) {
    for (std::uint32_t channels : {1u, 2u}) {
        const Samples input = TestSignal(20000 * int(channels), channels);
        SmartPtr<AudioRTAC> sound = EncodeSamples(channels, 44100, input);
        ASSERT_EQ(sound->GetLength(), input.size() * 2);
        const Bytes bytes = ReadAll(*sound, 1000);
        ASSERT_EQ(bytes.size(), input.size() * 2);
        const Samples out = ToSamples(bytes.data(), int(bytes.size()));
        int exactStarts = 0;
        for (std::size_t i = 0; i < input.size(); ++i) {
            const std::size_t inBlock = i % 32;
            if (inBlock < channels) {
                ASSERT_EQ(out[i], input[i]) << "raw sample " << i;
                ++exactStarts;
                continue;
            }
            // Error below the grid of the difference's kind: 8, 64, 256 or 1024, or what the largest step
            // cannot cover.
            const int d = input[i] - out[i - channels];
            const int a = std::abs(d);
            const int grid = a < 256 ? 8 : a < 1024 ? 64 : a < 4096 ? 256 : 1024;
            // A difference of 1000 leaves 1000 - 960 = 40, below the grid of 64. One of 40000
            // leaves 8256, below 40000 - 31744 + 1024 = 9280.
            const int bound = a > 31744 ? a - 31744 + 1024 : grid;
            ASSERT_LT(std::abs(input[i] - out[i]), bound) << "sample " << i << " difference " << d;
        }
        EXPECT_GT(exactStarts, 0);
    }
}

TEST(AudioRTAC, SeekingEqualsTheSliceOfASequentialDecode) {
    for (std::uint32_t channels : {1u, 2u}) {
        SmartPtr<AudioRTAC> sound = EncodeSamples(channels, 22050, TestSignal(3000 * int(channels), 7));
        const Bytes all = ReadAll(*sound);
        const std::uint32_t frame = channels * 2;
        // Seven frames share no factor with the 32 frames of a mono block or the 16 of a stereo
        // block, so the seeks reach each offset within a block. A seek into the middle has to
        // rebuild its sample from the block's raw one.
        for (std::uint32_t p = 0; p <= all.size(); p += frame * 7) {
            sound->SetPosition(p);
            EXPECT_EQ(sound->GetPosition(), p);
            Bytes part(300);
            const int got = sound->Read(part.data(), 300);
            const int expected = int(std::min<std::size_t>(300, all.size() - p));
            ASSERT_EQ(got, expected) << p;
            ASSERT_TRUE(std::equal(part.begin(), part.begin() + got, all.begin() + p)) << "at " << p;
        }
        // Off-frame and out-of-range positions go to the frame's start and to the end.
        sound->SetPosition(frame * 40 + 1);
        EXPECT_EQ(sound->GetPosition(), frame * 40);
        sound->SetPosition(0xFFFFFFFF);
        EXPECT_EQ(sound->GetPosition(), sound->GetLength());
        Bytes none(8);
        EXPECT_EQ(sound->Read(none.data(), 8), 0);
    }
}

TEST(AudioRTAC, ReadsOfAnySizeJoinUp) {
    SmartPtr<AudioRTAC> sound = EncodeSamples(2, 44100, TestSignal(2000, 3));
    const Bytes all = ReadAll(*sound);
    sound->Rewind();
    // Reads that end one sample into a block (and every other odd place) stay inside their buffers (the
    // sanitizer sees any overrun) and continue exactly.
    Bytes joined;
    // A stereo frame has 4 bytes, so sizes such as 2, 6 and 66 stop halfway through a frame and
    // the next read must go on with the other channel.
    const int sizes[] = {2, 6, 64, 66, 2, 130, 10, 4, 62};
    for (int i = 0; joined.size() < all.size(); ++i) {
        const int n = sizes[i % 9];
        std::vector<std::uint8_t> exact(n);
        const int got = sound->Read(exact.data(), n);
        // Stops the loop if a read gives nothing before the end, as joined would then stop
        // growing.
        ASSERT_GT(got, 0);
        joined.insert(joined.end(), exact.begin(), exact.begin() + got);
    }
    EXPECT_EQ(joined, all);
    Bytes tail(4);
    EXPECT_EQ(sound->Read(tail.data(), 4), 0);
    sound->Rewind();
    EXPECT_EQ(ReadAll(*sound), all);   // after the end, a rewind starts from the first block again
}

TEST(AudioRTAC, EncoderTakesWhatAShortSourceGives) {
    // Claims 1000 bytes but holds 202. The encoded length has to follow what was read, 50 whole
    // frames of 4 bytes.
    class ShortSource : public VectorSource {
    public:
        ShortSource() : VectorSource(2, 44100, Ramp(101, 5)) {}
        std::uint32_t GetLength() override { return 1000; }
    };
    SmartPtr<AudioRTAC> sound = AudioRTAC::Encode(new ShortSource);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetLength(), 200u);   // 101 samples: the half frame at the end is dropped
    // Three channels give a null pointer, while a source without samples gives a valid sound of
    // length 0.
    EXPECT_FALSE(AudioRTAC::Encode(new VectorSource(3, 44100, Ramp(30))));
    SmartPtr<AudioRTAC> empty = AudioRTAC::Encode(new VectorSource(1, 44100, {}));
    ASSERT_TRUE(empty);
    Bytes out(4);
    EXPECT_EQ(empty->Read(out.data(), 4), 0);
}

class AudioRTACFiles : public SoundFiles {};

TEST_F(AudioRTACFiles, LoadsThroughTheFactoryAndPreloads) {
    SmartPtr<AudioRTAC> sound = EncodeSamples(2, 22050, TestSignal(5000, 9));
    const Bytes decoded = ReadAll(*sound);
    Write("boom.rtac", sound->GetFileBytes());
    for (bool preload : {false, true}) {
        SmartPtr<AudioSource> loaded = AudioSource::Create("boom.rtac", preload);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetChannels(), 2u);
        EXPECT_EQ(loaded->GetRate(), 22050u);
        EXPECT_EQ(loaded->GetLength(), decoded.size());
        EXPECT_EQ(ReadAll(*loaded), decoded);
    }
    EXPECT_FALSE(AudioSource::Create("missing.rtac"));
    // The file exists, so the empty result here comes from the format, which has no cached form.
    EXPECT_FALSE(AudioSource::CreateCached("boom.rtac"));
}

TEST_F(AudioRTACFiles, RefusesDamagedFiles) {
    const Bytes good = EncodeSamples(1, 11025, TestSignal(500))->GetFileBytes();
    auto withU32 = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        b[at] = std::uint8_t(v);
        b[at + 1] = std::uint8_t(v >> 8);
        b[at + 2] = std::uint8_t(v >> 16);
        b[at + 3] = std::uint8_t(v >> 24);
        return b;
    };
    // The good file has 500 samples: length 1000 and a payload of 15 × 33 + 21 = 516 bytes. Length
    // 1002 would need 517, and length 1000 in stereo 15 × 34 + 22 = 532. 0xFFFFFFFE is even, so a
    // test for odd lengths does not catch it.
    const struct { const char* name; Bytes bytes; } damaged[] = {
        {"empty", {}},
        {"short header", Bytes(good.begin(), good.begin() + 12)},
        {"no channels", withU32(4, 0)},
        {"three channels", withU32(4, 3)},
        {"rate zero", withU32(8, 0)},
        {"odd length", withU32(12, 999)},
        {"length past the payload", withU32(12, 1002)},
        {"huge length", withU32(12, 0xFFFFFFFE)},
        {"truncated payload", Bytes(good.begin(), good.end() - 1)},
        {"stereo length of a mono file", withU32(4, 2)},
    };
    std::vector<std::string> lines;
    // The sink writes to the local vector through user, so it must be taken off before lines goes
    // out of scope.
    SetConsoleSink([](const char* line, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(line); },
                   &lines);
    for (const auto& d : damaged) {
        Write("bad.rtac", d.bytes);
        lines.clear();
        EXPECT_FALSE(AudioSource::Create("bad.rtac")) << d.name;
        EXPECT_FALSE(AudioRTAC::FromMemory(d.bytes.data(), d.bytes.size())) << d.name;
        EXPECT_FALSE(lines.empty()) << d.name;
    }
    SetConsoleSink(nullptr, nullptr);
    // Extra bytes after the payload are harmless.
    Bytes longer = good;
    longer.push_back(0);
    EXPECT_TRUE(AudioRTAC::FromMemory(longer.data(), longer.size()));
}
