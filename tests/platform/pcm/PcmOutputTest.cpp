// PCM output: parameter checks, the headless sink's byte-exact capture and real-time pacing, and the SDL
// backend through SDL's dummy driver.
#include "platform/PcmOutput.h"
#include "platform/headless/HeadlessAudioSink.h"
#include "platform/headless/HeadlessPcmOutput.h"
#include "platform/sdl/SdlPcmOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

} // namespace
