// PCM output: parameter checks, the headless sink's byte-exact capture and real-time pacing, and the SDL
// backend through SDL's dummy driver.
#include "platform/PcmOutput.h"
#include "platform/headless/HeadlessAudioSink.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/headless/HeadlessPcmOutput.h"
#include "platform/sdl/SdlPcmOutput.h"
#include "platform/sdl/SdlSharedDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Platform::HeadlessAudioSink;
using Platform::PcmParams;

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

// A simulated card holds two buffers: writing ten buffers of 200 ms each cannot finish in much less than the
// eight that have to be played first, and the first two go straight in (well under one buffer's time, even on
// a loaded machine under a sanitizer).
TEST_F(HeadlessPcm, WritesArePacedAtTheStreamsRate) {
    const int rate = 8000, bufferBytes = 3200; // 1600 mono frames: 200 ms
    auto pcm = Platform::HeadlessPcmOutput::Open({1, rate, bufferBytes});
    std::vector<std::uint8_t> bytes = Ramp(bufferBytes);
    Clock::time_point start = Clock::now();
    pcm->Write(bytes.data(), bufferBytes);
    pcm->Write(bytes.data(), bufferBytes);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(150));
    for (int i = 2; i < 10; ++i)
        pcm->Write(bytes.data(), bufferBytes);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(1599));
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 10u * bufferBytes);
}

TEST_F(HeadlessPcm, WithoutPacingWritesDoNotWaitForTheClock) {
    HeadlessAudioSink::SetRealTimePacing(false);
    auto pcm = Platform::HeadlessPcmOutput::Open({1, 8000, 16000}); // one second per buffer
    std::vector<std::uint8_t> bytes = Ramp(16000);
    Clock::time_point start = Clock::now();
    for (int i = 0; i < 5; ++i)
        pcm->Write(bytes.data(), 16000);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 80000u);
}

// A writer that stops for a while underruns: the card starts over rather than letting the writer race ahead
// to catch up on time that has passed.
TEST_F(HeadlessPcm, AnUnderrunRestartsTheClock) {
    const int bufferBytes = 160; // 10 ms at 8000 Hz mono
    auto pcm = Platform::HeadlessPcmOutput::Open({1, 8000, bufferBytes});
    std::vector<std::uint8_t> bytes = Ramp(bufferBytes);
    pcm->Write(bytes.data(), bufferBytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Clock::time_point start = Clock::now();
    for (int i = 0; i < 6; ++i)
        pcm->Write(bytes.data(), bufferBytes);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(39));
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

// SDL's dummy driver drains its queue at real time without a sound card, so the queue-and-wait logic is the
// real one: a second of sound takes most of a second to write, and closing and reopening works.
TEST(SdlPcm, DummyDriverPlaysAtRealTimePace) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int rate = 8000, bufferBytes = 1600; // 100 ms of mono
    for (int round = 0; round < 2; ++round) {
        auto pcm = Platform::SdlPcmOutput::Open({1, rate, bufferBytes});
        ASSERT_NE(pcm, nullptr);
        std::vector<std::uint8_t> bytes = Ramp(bufferBytes);
        Clock::time_point start = Clock::now();
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(pcm->Write(bytes.data(), bufferBytes), bufferBytes);
        EXPECT_EQ(pcm->Write(bytes.data(), 7), 6);
        auto elapsed = Clock::now() - start;
        EXPECT_GE(elapsed, std::chrono::milliseconds(500));
        EXPECT_LT(elapsed, std::chrono::seconds(5));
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
    // Half a second each, at the same time: together no longer than one of them alone (well under a second).
    std::vector<std::uint8_t> sound = Level(1000, 22050);
    Clock::time_point start = Clock::now();
    bool movieOk = false;
    std::thread other([&] { movieOk = Play(*movie, sound, 4096); });
    EXPECT_TRUE(Play(*mixer, sound, 4096));
    other.join();
    EXPECT_TRUE(movieOk);
    auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500));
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
        std::vector<std::uint8_t> mono(22050 / 2 * 2);
        for (std::size_t i = 0; i < mono.size(); i += 2) {
            mono[i] = 2000 & 0xff;
            mono[i + 1] = 2000 >> 8;
        }
        bool secondOk = false;
        std::thread other([&] { secondOk = Play(*second, mono, 2048); });
        EXPECT_TRUE(Play(*first, Level(1000, 22050), 4096));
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
    // Most of the half second is both outputs at once; the rest is the edges, where one started or ended before
    // the other, and the resampler's ramps.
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
