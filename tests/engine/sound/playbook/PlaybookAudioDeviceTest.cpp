// The audio output device over the headless PCM sink: byte-exact pulls, short and empty reads, no spinning
// without a stream, and stop-and-join on release.
#include "engine/sound/playbook/PlaybookAudioDevice.h"

#include "engine/base/SmartPtr.h"
#include "engine/sound/AudioStream.h"
#include "platform/headless/HeadlessAudioSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Platform::HeadlessAudioSink;
using Vorn::AudioDevice;
using Vorn::AudioFormat;
using Vorn::SmartPtr;

// A stream that hands out a running byte counter and records what it was asked for. reply(n) may shorten a
// pass: -1 means the full request.
class CountingStream : public Vorn::AudioStream {
public:
    explicit CountingStream(int reply = -1) : reply(reply) {}

    int Read(std::uint8_t* buffer, int byteCount) override {
        int n = reply < 0 ? byteCount : reply;
        for (int i = 0; i < n; ++i)
            buffer[i] = static_cast<std::uint8_t>(next++);
        {
            std::lock_guard<std::mutex> guard(lock);
            requests.push_back(byteCount);
        }
        reads.fetch_add(1);
        return n;
    }

    std::vector<int> Requests() {
        std::lock_guard<std::mutex> guard(lock);
        return requests;
    }

    const int reply;
    std::atomic<int> reads{0};

private:
    unsigned next = 0;
    std::mutex lock;
    std::vector<int> requests;
};

double ProcessCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

class PlaybookAudioDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("VORN_PLATFORM", "headless", 1); }
    void SetUp() override {
        HeadlessAudioSink::Clear();
        HeadlessAudioSink::SetRealTimePacing(false);
    }
    const AudioFormat stereo{2, 44100};
};

TEST_F(PlaybookAudioDeviceTest, PullsWholeBuffersAndWritesThemByteExact) {
    SmartPtr<CountingStream> stream(new CountingStream);
    {
        SmartPtr<AudioDevice> device(AudioDevice::Create(stereo, 4096));
        ASSERT_NE(device.Get(), nullptr);
        EXPECT_EQ(device->GetFormat().channels, 2u);
        EXPECT_EQ(device->GetFormat().rate, 44100u);
        ASSERT_TRUE(device->Start(stream));
        ASSERT_TRUE(HeadlessAudioSink::WaitForTotal(10 * 4096, 60000));
    }
    std::vector<int> requests = stream->Requests();
    ASSERT_GE(requests.size(), 10u);
    for (int asked : requests)
        EXPECT_EQ(asked, 4096);
    // Everything that was read was written, in order, and nothing else.
    std::vector<std::uint8_t> played = HeadlessAudioSink::Captured();
    ASSERT_EQ(played.size(), requests.size() * 4096);
    for (std::size_t i = 0; i < played.size(); ++i)
        ASSERT_EQ(played[i], static_cast<std::uint8_t>(i)) << "at byte " << i;
}

TEST_F(PlaybookAudioDeviceTest, AShortReadWritesExactlyWhatWasRead) {
    SmartPtr<CountingStream> stream(new CountingStream(1000)); // whole stereo frames
    {
        SmartPtr<AudioDevice> device(AudioDevice::Create(stereo, 4096));
        device->Start(stream);
        ASSERT_TRUE(HeadlessAudioSink::WaitForTotal(3000, 60000));
    }
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), std::uint64_t(stream->reads.load()) * 1000);
}

TEST_F(PlaybookAudioDeviceTest, MixerConfigGivesTheBufferSize) {
    SmartPtr<CountingStream> stream(new CountingStream);
    {
        SmartPtr<AudioDevice> device(AudioDevice::Create(AudioFormat{1, 22050}, Vorn::MixerConfig{2048, 16}));
        ASSERT_NE(device.Get(), nullptr);
        device->Start(stream);
        ASSERT_TRUE(HeadlessAudioSink::WaitForTotal(2048, 60000));
    }
    for (int asked : stream->Requests())
        EXPECT_EQ(asked, 2048);
}

TEST_F(PlaybookAudioDeviceTest, RefusesFormatsAndSizesItCannotPlay) {
    struct Case {
        AudioFormat format;
        int bufferBytes;
    } cases[] = {
        {{0, 44100}, 4096}, {{2, 0}, 4096},          {{2, 44100}, 0},     {{2, 44100}, -4096},
        {{2, 44100}, 4094}, {{0x80000002u, 44100}, 4096}, {{2, 0xFFFFFFFFu}, 4096},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioDevice::Create(c.format, c.bufferBytes), nullptr)
            << c.format.channels << " channels, " << c.format.rate << " Hz, " << c.bufferBytes << " bytes";
    EXPECT_EQ(AudioDevice::Create(stereo, Vorn::MixerConfig{0x80000000u, 16}), nullptr);
}

// Neither an absent stream nor one that returns nothing may make the thread spin: over a third of a second (or
// more) the process burns far less CPU than that, and a stream returning nothing is asked only about once per
// buffer's length. A busy machine only lowers both counts, so the bounds hold there too.
TEST_F(PlaybookAudioDeviceTest, IdleDeviceDoesNotSpin) {
    SmartPtr<CountingStream> silent(new CountingStream(0));
    SmartPtr<AudioDevice> none(AudioDevice::Create(stereo, 4096));
    SmartPtr<AudioDevice> empty(AudioDevice::Create(stereo, 4096)); // 23 ms per buffer
    const auto start = std::chrono::steady_clock::now();
    double cpuBefore = ProcessCpuSeconds();
    ASSERT_TRUE(none->Start(nullptr));
    ASSERT_TRUE(empty->Start(silent));
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    // It is asked again after each rest, however late a busy machine runs it (the guard only ends a hang).
    while (silent->reads.load() < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    double cpu = ProcessCpuSeconds() - cpuBefore;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(cpu, std::max(0.2, wall / 2)); // one spinning thread alone would burn the whole of it
    EXPECT_GE(silent->reads.load(), 2);
    EXPECT_LE(silent->reads.load(), 2 + int(wall / 0.023));
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 0u);
    // Releasing stops and joins both threads, whatever they wait for.
    none = nullptr;
    empty = nullptr;
}

TEST_F(PlaybookAudioDeviceTest, ReleaseStopsPullingBeforeTheOutputCloses) {
    HeadlessAudioSink::SetRealTimePacing(true);
    SmartPtr<CountingStream> stream(new CountingStream);
    SmartPtr<AudioDevice> device(AudioDevice::Create(AudioFormat{2, 8000}, 320)); // 10 ms per buffer
    device->Start(stream);
    ASSERT_TRUE(HeadlessAudioSink::WaitForTotal(5 * 320, 60000));
    device = nullptr; // returns only once the thread has ended
    int reads = stream->reads.load();
    std::uint64_t played = HeadlessAudioSink::TotalBytes();
    EXPECT_EQ(played, std::uint64_t(reads) * 320);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(stream->reads.load(), reads);
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), played);
}

TEST_F(PlaybookAudioDeviceTest, ADeviceNeverStartedIsReleasedWithoutJoining) {
    SmartPtr<AudioDevice> device(AudioDevice::Create(stereo, 4096));
    ASSERT_NE(device.Get(), nullptr);
    device = nullptr;
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 0u);
}

TEST_F(PlaybookAudioDeviceTest, ADeviceStartsOnlyOnce) {
    SmartPtr<CountingStream> first(new CountingStream), second(new CountingStream);
    {
        SmartPtr<AudioDevice> device(AudioDevice::Create(stereo, 4096));
        EXPECT_TRUE(device->Start(first));
        EXPECT_FALSE(device->Start(second));
        ASSERT_TRUE(HeadlessAudioSink::WaitForTotal(4096, 60000));
    }
    EXPECT_EQ(second->reads.load(), 0);
}

// What the mixer does on every pause and resume: the old device goes, a new one pulls the same stream.
TEST_F(PlaybookAudioDeviceTest, ANewDeviceForTheSameStreamCarriesOn) {
    SmartPtr<CountingStream> stream(new CountingStream);
    for (int round = 1; round <= 3; ++round) {
        SmartPtr<AudioDevice> device(AudioDevice::Create(stereo, 4096));
        device->Start(stream);
        ASSERT_TRUE(HeadlessAudioSink::WaitForTotal(round * 8192, 60000));
    }
    std::vector<std::uint8_t> played = HeadlessAudioSink::Captured();
    for (std::size_t i = 0; i < played.size(); ++i)
        ASSERT_EQ(played[i], static_cast<std::uint8_t>(i)) << "at byte " << i;
}

} // namespace
