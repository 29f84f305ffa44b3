// PCM output: parameter checks, the headless sink's byte-exact capture and real-time pacing, and the SDL
// backend through SDL's dummy driver.
#include "platform/PcmOutput.h"
#include "platform/headless/HeadlessAudioSink.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/headless/HeadlessPcmOutput.h"
#include "platform/sdl/SdlPcmOutput.h"
#include "platform/sdl/SdlSharedDevice.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

namespace {

using Platform::HeadlessAudioSink;
using Platform::PcmParams;

long long Ms(std::chrono::nanoseconds time) { return std::chrono::duration_cast<std::chrono::milliseconds>(time).count(); }

std::vector<std::uint8_t> Ramp(std::size_t count, unsigned start = 0) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(start + i * 7);
    return bytes;
}

class HeadlessPcm : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessAudioSink::Clear();
        HeadlessAudioSink::SetRealTimePacing(true);
    }
};

TEST(PcmParamsCheck, RefusesWhatNoDeviceCanPlay) {
    struct Case {
        int channels, rate, bufferBytes;
        bool valid;
    } cases[] = {
        {2, 44100, 4096, true},  {1, 22050, 2, true},     {8, 48000, 16, true},
        {0, 44100, 4096, false}, {-1, 44100, 4096, false}, {9, 44100, 4096, false},
        {2, 0, 4096, false},     {2, -44100, 4096, false}, {2, 384001, 4096, false},
        {2, 44100, 0, false},    {2, 44100, -4, false},    {2, 44100, 4098, false}, // part of a stereo frame
        {1, 44100, 3, false},    {2, 44100, (1 << 20) + 4, false},
    };
    for (const Case& c : cases) {
        PcmParams params{c.channels, c.rate, c.bufferBytes};
        EXPECT_EQ(Platform::PcmOutput::IsValid(params), c.valid)
            << c.channels << " channels, " << c.rate << " Hz, " << c.bufferBytes << " bytes";
        if (!c.valid) {
            EXPECT_EQ(Platform::HeadlessPcmOutput::Open(params), nullptr);
            EXPECT_EQ(Platform::SdlPcmOutput::Open(params), nullptr);
        }
    }
}

TEST_F(HeadlessPcm, SinkHoldsExactlyTheBytesWritten) {
    HeadlessAudioSink::SetRealTimePacing(false);
    auto pcm = Platform::HeadlessPcmOutput::Open({2, 44100, 64});
    ASSERT_NE(pcm, nullptr);
    std::vector<std::uint8_t> first = Ramp(64, 1), second = Ramp(64, 99);
    EXPECT_EQ(pcm->Write(first.data(), 64), 64);
    EXPECT_EQ(pcm->Write(second.data(), 40), 40);
    std::vector<std::uint8_t> expected = first;
    expected.insert(expected.end(), second.begin(), second.begin() + 40);
    EXPECT_EQ(HeadlessAudioSink::Captured(), expected);
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 104u);
}

TEST_F(HeadlessPcm, PartFramesAndEmptyWritesQueueNothingExtra) {
    HeadlessAudioSink::SetRealTimePacing(false);
    auto pcm = Platform::HeadlessPcmOutput::Open({2, 44100, 64});
    ASSERT_NE(pcm, nullptr);
    std::vector<std::uint8_t> bytes = Ramp(11);
    EXPECT_EQ(pcm->Write(bytes.data(), 11), 8); // two whole stereo frames; the rest would shift every later sample
    EXPECT_EQ(pcm->Write(bytes.data(), 3), 0);
    EXPECT_EQ(pcm->Write(bytes.data(), 0), 0);
    EXPECT_EQ(pcm->Write(nullptr, 8), 0);
    EXPECT_EQ(HeadlessAudioSink::Captured(), std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8));
}

// A program run's device start keeps no captured sound: the sink would otherwise grow for as long as the run plays.
TEST_F(HeadlessPcm, AProgramRunKeepsNoCapturedSoundButCountsIt) {
    HeadlessAudioSink::SetRealTimePacing(false);
    HeadlessAudioSink::SetCapacity(HeadlessAudioSink::kDefaultCapacity);
    ASSERT_TRUE(Platform::Headless::Initialize());
    auto pcm = Platform::HeadlessPcmOutput::Open({1, 8000, 64});
    std::vector<std::uint8_t> bytes = Ramp(64);
    for (int i = 0; i < 3; ++i)
        pcm->Write(bytes.data(), 64);
    EXPECT_TRUE(HeadlessAudioSink::Captured().empty());
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 192u);
    Platform::Headless::Shutdown();
    HeadlessAudioSink::SetCapacity(HeadlessAudioSink::kDefaultCapacity);
}

TEST_F(HeadlessPcm, CaptureStopsGrowingAtTheCapacityButKeepsCounting) {
    HeadlessAudioSink::SetRealTimePacing(false);
    HeadlessAudioSink::SetCapacity(100);
    auto pcm = Platform::HeadlessPcmOutput::Open({1, 8000, 64});
    std::vector<std::uint8_t> bytes = Ramp(64);
    for (int i = 0; i < 3; ++i)
        pcm->Write(bytes.data(), 64);
    std::vector<std::uint8_t> kept = HeadlessAudioSink::Captured();
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), kept.begin()));
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 192u);
    HeadlessAudioSink::SetCapacity(HeadlessAudioSink::kDefaultCapacity);
}

// The simulated card, on a clock the test moves, holds two buffers: the first two writes go straight in, and each
// later one returns when the card has played all but two buffers, 200 ms after the one before.
TEST_F(HeadlessPcm, WritesArePacedAtTheStreamsRate) {
    const int rate = 8000, bufferBytes = 3200; // 1600 mono frames: 200 ms
    VornTest::ManualClock clock;
    auto pcm = Platform::HeadlessPcmOutput::Open({1, rate, bufferBytes}, clock);
    std::vector<std::uint8_t> bytes = Ramp(bufferBytes);
    std::vector<long long> returnedAtMs;
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(pcm->Write(bytes.data(), bufferBytes), bufferBytes);
        returnedAtMs.push_back(Ms(clock.Elapsed()));
    }
    EXPECT_EQ(returnedAtMs, (std::vector<long long>{0, 0, 200, 400, 600, 800, 1000, 1200, 1400, 1600}));
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 10u * bufferBytes);
}

TEST_F(HeadlessPcm, WithoutPacingWritesDoNotWaitForTheClock) {
    HeadlessAudioSink::SetRealTimePacing(false);
    VornTest::ManualClock clock;
    auto pcm = Platform::HeadlessPcmOutput::Open({1, 8000, 16000}, clock); // one second per buffer
    std::vector<std::uint8_t> bytes = Ramp(16000);
    for (int i = 0; i < 5; ++i)
        pcm->Write(bytes.data(), 16000);
    EXPECT_TRUE(clock.Sleeps().empty());
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 80000u);
}

// A writer that stops for a while underruns: the card starts over from the next write rather than letting the
// writer race ahead to catch up on time that has passed, so after the pause the writes are paced again at once.
TEST_F(HeadlessPcm, AnUnderrunRestartsTheClock) {
    const int bufferBytes = 160; // 10 ms at 8000 Hz mono
    VornTest::ManualClock clock;
    auto pcm = Platform::HeadlessPcmOutput::Open({1, 8000, bufferBytes}, clock);
    std::vector<std::uint8_t> bytes = Ramp(bufferBytes);
    pcm->Write(bytes.data(), bufferBytes);
    clock.Advance(std::chrono::milliseconds(100));
    std::vector<long long> returnedAtMs;
    for (int i = 0; i < 6; ++i) {
        pcm->Write(bytes.data(), bufferBytes);
        returnedAtMs.push_back(Ms(clock.Elapsed()));
    }
    EXPECT_EQ(returnedAtMs, (std::vector<long long>{100, 100, 110, 120, 130, 140}));
}

TEST_F(HeadlessPcm, WaitForTotalReturnsOnceTheBytesArrive) {
    HeadlessAudioSink::SetRealTimePacing(false);
    EXPECT_FALSE(HeadlessAudioSink::WaitForTotal(4, 10));
    auto pcm = Platform::HeadlessPcmOutput::Open({2, 44100, 4});
    std::vector<std::uint8_t> bytes = Ramp(4);
    pcm->Write(bytes.data(), 4);
    EXPECT_TRUE(HeadlessAudioSink::WaitForTotal(4, 0));
}

TEST(PcmBackendChoice, OpenUsesTheHeadlessSinkWhenHeadless) {
    setenv("VORN_PLATFORM", "headless", 1);
    HeadlessAudioSink::Clear();
    HeadlessAudioSink::SetRealTimePacing(false);
    EXPECT_EQ(Platform::OpenPcmOutput({0, 44100, 4096}), nullptr);
    auto pcm = Platform::OpenPcmOutput({2, 44100, 4096});
    ASSERT_NE(pcm, nullptr);
    std::vector<std::uint8_t> bytes = Ramp(4096);
    EXPECT_EQ(pcm->Write(bytes.data(), 4096), 4096);
    EXPECT_EQ(HeadlessAudioSink::Captured(), bytes);
}

// SDL's dummy driver drains its queue without a sound card, so the queue-and-wait logic is the real one: a
// second of sound, ten times the queue, is all taken, a write is cut to whole frames, and closing and reopening
// works.
TEST(SdlPcm, DummyDriverTakesEverySampleWrittenAndReopens) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int rate = 8000, bufferBytes = 1600; // 100 ms of mono
    for (int round = 0; round < 2; ++round) {
        auto pcm = Platform::SdlPcmOutput::Open({1, rate, bufferBytes});
        ASSERT_NE(pcm, nullptr);
        std::vector<std::uint8_t> bytes = Ramp(bufferBytes);
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(pcm->Write(bytes.data(), bufferBytes), bufferBytes);
        EXPECT_EQ(pcm->Write(bytes.data(), 7), 6);
    }
}

// A second of one value in both channels, as little-endian 16-bit stereo.
std::vector<std::uint8_t> Level(std::int16_t value, int frames) {
    std::vector<std::uint8_t> bytes(std::size_t(frames) * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        bytes[i] = std::uint8_t(value & 0xff);
        bytes[i + 1] = std::uint8_t((value >> 8) & 0xff);
    }
    return bytes;
}

// Writes the bytes in buffers of bufferBytes; false when a write fails.
bool Play(Platform::PcmOutput& pcm, const std::vector<std::uint8_t>& bytes, int bufferBytes) {
    for (std::size_t at = 0; at < bytes.size(); at += std::size_t(bufferBytes)) {
        int count = int(std::min<std::size_t>(std::size_t(bufferBytes), bytes.size() - at));
        if (pcm.Write(bytes.data() + at, count) != count)
            return false;
    }
    return true;
}

// SDL's dummy driver, like some real ones, has a single device and refuses to open it twice: the game's mixer
// and a movie play at once through the one device, each from its own thread, at real-time pace.
TEST(SdlPcm, TheMixerAndAMovieShareTheOneDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int opened = Platform::SdlVoice::DevicesOpened();
    auto mixer = Platform::SdlPcmOutput::Open({2, 44100, 4096});
    ASSERT_NE(mixer, nullptr);
    auto movie = Platform::SdlPcmOutput::Open({2, 44100, 4096});
    ASSERT_NE(movie, nullptr) << "a second output on a one-device driver";
    EXPECT_EQ(Platform::SdlVoice::DevicesOpened(), opened + 1);
    EXPECT_EQ(Platform::SdlVoice::OpenVoices(), 2);
    // Half a second each, from two threads at once: both are played to their end (that they are heard together
    // is shown by the disk driver below).
    std::vector<std::uint8_t> sound = Level(1000, 22050);
    bool movieOk = false;
    std::thread other([&] { movieOk = Play(*movie, sound, 4096); });
    EXPECT_TRUE(Play(*mixer, sound, 4096));
    other.join();
    EXPECT_TRUE(movieOk);
    movie.reset();
    mixer.reset();
    EXPECT_EQ(Platform::SdlVoice::OpenVoices(), 0);
    // The device went with the last output; a new output opens it again.
    auto again = Platform::SdlPcmOutput::Open({1, 22050, 2048});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Platform::SdlVoice::DevicesOpened(), opened + 2);
}

// SDL's disk driver writes what the device plays into a file: two outputs playing at once are heard added
// together, and an output of another format (mono at 22050 Hz) is converted to the device's.
TEST(SdlPcm, OutputsPlayingAtOnceAreAddedUp) {
    char folder[] = "/tmp/vorn-pcm-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        auto first = Platform::SdlPcmOutput::Open({2, 44100, 4096});
        if (!first) {
            unsetenv("SDL_DISKAUDIOFILE");
            rmdir(folder);
            GTEST_SKIP() << "SDL has no disk audio driver here";
        }
        auto second = Platform::SdlPcmOutput::Open({1, 22050, 2048});
        ASSERT_NE(second, nullptr);
        // A second each: the part heard together does not depend on how soon a busy machine starts each thread.
        std::vector<std::uint8_t> mono(22050 * 2);
        for (std::size_t i = 0; i < mono.size(); i += 2) {
            mono[i] = 2000 & 0xff;
            mono[i + 1] = 2000 >> 8;
        }
        bool secondOk = false;
        std::thread other([&] { secondOk = Play(*second, mono, 2048); });
        EXPECT_TRUE(Play(*first, Level(1000, 44100), 4096));
        other.join();
        EXPECT_TRUE(secondOk);
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<char> played((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<int, int> frames; // left value -> frames
    for (std::size_t i = 0; i + 3 < played.size(); i += 4) {
        int left = std::int16_t(std::uint8_t(played[i]) | (std::uint8_t(played[i + 1]) << 8));
        int right = std::int16_t(std::uint8_t(played[i + 2]) | (std::uint8_t(played[i + 3]) << 8));
        EXPECT_EQ(left, right);
        ++frames[left];
    }
    // Most of the second is both outputs at once; the rest is the edges, where one started or ended before the
    // other, and the resampler's ramps.
    int both = 0;
    for (const auto& [value, count] : frames)
        both += std::abs(value - 3000) <= 8 ? count : 0; // the resampler may be a step or two off
    EXPECT_GT(both, 44100 / 5) << "both outputs added up";
    unlink(file.c_str());
    rmdir(folder);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
