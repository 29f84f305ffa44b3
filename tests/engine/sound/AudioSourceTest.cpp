/*
 * Checks how a path leads to a decoder and how sources that wrap or copy other sources behave. Two
 * test endings are registered before the tests run; their loaders note the path they got in
 * g_lastPath and return a source that counts its live instances, so a test can tell which loader
 * ran and whether the decoder was released. The later tests read through buffers, shared positions
 * and the stereo expansion, and compare samples, lengths and positions in bytes.
 */
#include "SoundTestSupport.h"

#include "engine/sound/AudioBuffer.h"
#include "engine/sound/AudioDecoderRegistry.h"
#include "engine/sound/AudioPosition.h"
#include "engine/sound/AudioStereoExpand.h"

#include <gtest/gtest.h>

#include <string>

using namespace SoundTest;
using namespace Vorn;

namespace {

std::string g_lastPath;
int g_liveTestSources = 0;

class CountedSource : public VectorSource {
public:
    CountedSource() : VectorSource(1, 22050, Ramp(50, 2)) { ++g_liveTestSources; }
    ~CountedSource() override { --g_liveTestSources; }
};

SmartPtr<AudioSource> LoadTest(const char* path) {
    g_lastPath = path;
    return SmartPtr<AudioSource>(new CountedSource);
}

SmartPtr<AudioSource> LoadTestCached(const char* path) {
    // Both loaders write to the same string, so the prefix is what tells a cached load from a
    // plain one.
    g_lastPath = std::string("cached:") + path;
    return SmartPtr<AudioSource>(new CountedSource);
}

// The constructor runs while static objects are set up, so the registry has to work before main
// starts. The null entry leaves .tst without a cached form.
struct RegisterTestDecoders {
    RegisterTestDecoders() {
        RegisterAudioDecoder({".tst", &LoadTest, nullptr});
        RegisterAudioDecoder({".tsc", &LoadTest, &LoadTestCached});
    }
} s_register;

} // namespace

TEST(AudioSource, CreatePicksTheDecoderByTheEndOfThePath) {
    // The ending must match in full and in case, and must be the last part of the path. A path
    // that is nothing but the ending still finds its decoder.
    const struct { const char* path; bool found; } cases[] = {
        {"sfx/boom.tst", true}, {".tst", true},   {"tst", false},       {"sfx/boom.TST", false},
        {"boom.tst.x", false},  {"", false},      {"boom.tstx", false}, {"a.unknown", false},
    };
    for (const auto& c : cases) {
        // Cleared so that a path left by the case before cannot pass for this one's.
        g_lastPath.clear();
        SmartPtr<AudioSource> source = AudioSource::Create(c.path);
        EXPECT_EQ(bool(source), c.found) << c.path;
        if (c.found) {
            EXPECT_EQ(g_lastPath, c.path);
        }
    }
    EXPECT_FALSE(AudioSource::Create(nullptr));
}

TEST(AudioSource, PreloadDecodesIntoABufferAndDropsTheDecoder) {
    SmartPtr<AudioSource> buffered = AudioSource::Create("x.tst", true);
    ASSERT_TRUE(buffered);
    EXPECT_NE(dynamic_cast<AudioBuffer*>(buffered.Get()), nullptr);
    // A count of zero shows that the decoder was destroyed once its samples were in the buffer.
    EXPECT_EQ(g_liveTestSources, 0);
    EXPECT_EQ(buffered->GetChannels(), 1u);
    EXPECT_EQ(buffered->GetRate(), 22050u);
    EXPECT_EQ(buffered->GetLength(), 100u);
    std::vector<std::uint8_t> out(200);
    EXPECT_EQ(buffered->Read(out.data(), 200), 100);
    EXPECT_EQ(ToSamples(out.data(), 100), Ramp(50, 2));
}

TEST(AudioSource, CreateCachedOnlyForFormatsWithACachedForm) {
    EXPECT_FALSE(AudioSource::CreateCached("x.tst"));
    EXPECT_FALSE(AudioSource::CreateCached("x.wav"));
    ASSERT_TRUE(AudioSource::CreateCached("music/x.tsc"));
    EXPECT_EQ(g_lastPath, "cached:music/x.tsc");
}

TEST(AudioBuffer, ReadsToTheEndAndHoldsPositionsInside) {
    const Samples data = Ramp(10, 1, 1);
    // Ten samples are 20 bytes. The first read takes 12 of them, so the second gets the last 8
    // although it asks for 32.
    SmartPtr<AudioBuffer> buffer(
        new AudioBuffer({2, 44100}, reinterpret_cast<const std::uint8_t*>(data.data()), 20));
    std::vector<std::uint8_t> out(32);
    EXPECT_EQ(buffer->Read(out.data(), 12), 12);
    EXPECT_EQ(buffer->Read(out.data(), 32), 8);
    EXPECT_EQ(ToSamples(out.data(), 8), (Samples{7, 8, 9, 10}));
    EXPECT_EQ(buffer->Read(out.data(), 32), 0);
    buffer->SetPosition(1000);
    EXPECT_EQ(buffer->GetPosition(), 20u);
    EXPECT_EQ(buffer->Read(out.data(), 32), 0);
    buffer->Rewind();
    EXPECT_EQ(buffer->Read(out.data(), 4), 4);
    EXPECT_EQ(ToSamples(out.data(), 4), (Samples{1, 2}));
}

TEST(AudioBuffer, EmptyAndShortSources) {
    SmartPtr<VectorSource> empty(new VectorSource(1, 44100, {}));
    SmartPtr<AudioBuffer> none = AudioBuffer::FromSource(empty);
    // No samples still make a valid buffer of length 0, not a null pointer.
    ASSERT_TRUE(none);
    std::uint8_t out[8];
    EXPECT_EQ(none->GetLength(), 0u);
    EXPECT_EQ(none->Read(out, 8), 0);

    // A source that claims more than it delivers gives a buffer of what it delivered.
    class Liar : public VectorSource {
    public:
        Liar() : VectorSource(1, 44100, Ramp(4)) {}
        std::uint32_t GetLength() override { return 100; }
    };
    SmartPtr<Liar> liar(new Liar);
    SmartPtr<AudioBuffer> partial = AudioBuffer::FromSource(liar);
    // Four samples of 2 bytes arrived, so the buffer's length is 8 and not the 100 that were
    // claimed.
    EXPECT_EQ(partial->GetLength(), 8u);
}

TEST(AudioPosition, SharersReadFromTheirOwnPositions) {
    SmartPtr<VectorSource> shared(new VectorSource(1, 44100, Ramp(100)));
    SmartPtr<AudioPosition> a(new AudioPosition(shared)), b(new AudioPosition(shared));
    EXPECT_EQ(a->GetRate(), 44100u);
    EXPECT_EQ(a->GetLength(), 200u);
    std::uint8_t out[8];
    a->Read(out, 8);
    EXPECT_EQ(ToSamples(out, 8), (Samples{0, 1, 2, 3}));
    // The read by a has left the shared source at byte 8, so b has to move it back to 0 first.
    b->Read(out, 4);
    EXPECT_EQ(ToSamples(out, 4), (Samples{0, 1}));
    a->Read(out, 4);
    EXPECT_EQ(ToSamples(out, 4), (Samples{4, 5}));
    b->Read(out, 4);
    EXPECT_EQ(ToSamples(out, 4), (Samples{2, 3}));
    EXPECT_EQ(a->GetPosition(), 12u);

    a->Rewind();   // the shared source stays elsewhere until the next read
    // b read last and ended at byte 8; the rewind of a changes nothing but a's own position.
    EXPECT_EQ(shared->GetPosition(), 8u);
    a->Read(out, 4);
    EXPECT_EQ(ToSamples(out, 4), (Samples{0, 1}));
    b->SetPosition(180);
    // From 180 there are 20 bytes left, which come as 8, 8 and 4.
    EXPECT_EQ(b->Read(out, 8), 8);
    EXPECT_EQ(b->Read(out, 8), 8);
    EXPECT_EQ(b->Read(out, 8), 4);
}

TEST(AudioStereoExpand, DoublesEverySampleIntoAFrame) {
    SmartPtr<VectorSource> mono(new VectorSource(1, 22050, Ramp(500, 1, -250)));
    SmartPtr<AudioStereoExpand> stereo(new AudioStereoExpand(mono));
    EXPECT_EQ(stereo->GetChannels(), 2u);
    EXPECT_EQ(stereo->GetRate(), 22050u);
    // Length and position count the mono source's bytes: 500 samples are 1000 here, although 2000
    // bytes come out. The loop below therefore reads until it gets 0 and does not rely on the
    // length.
    EXPECT_EQ(stereo->GetLength(), 1000u);
    std::vector<std::uint8_t> all;
    // 404 bytes are 101 frames, made from 202 mono bytes, so the last of the reads is a short one.
    std::vector<std::uint8_t> out(404);
    for (int got; (got = stereo->Read(out.data(), 404)) > 0;)
        all.insert(all.end(), out.begin(), out.begin() + got);
    ASSERT_EQ(all.size(), 2000u);
    const Samples s = ToSamples(all.data(), 2000);
    for (int k = 0; k < 500; ++k) {
        ASSERT_EQ(s[2 * k], k - 250);
        ASSERT_EQ(s[2 * k + 1], k - 250);
    }
    EXPECT_EQ(stereo->GetPosition(), 1000u);
    stereo->SetPosition(10);
    EXPECT_EQ(mono->GetPosition(), 10u);
    // A request that is not whole frames delivers whole frames only.
    stereo->Rewind();
    EXPECT_EQ(stereo->Read(out.data(), 7), 4);
    EXPECT_EQ(ToSamples(out.data(), 4), (Samples{-250, -250}));
}
