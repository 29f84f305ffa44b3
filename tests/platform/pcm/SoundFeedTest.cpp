// The mixer's headless output in a run driven by its frames: it is fed up to each frame before the frame goes on,
// two buffers ahead and no further, however slowly its writer mixes; it takes nothing in the frame that opened it
// and nothing while the frames stand; and an interrupt frees both its writer and the frames.
#include "platform/FrameClock.h"
#include "platform/headless/HeadlessAudioSink.h"
#include "platform/headless/HeadlessPcmOutput.h"
#include "platform/headless/SoundFeed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using Platform::FrameClock;
using Platform::HeadlessAudioSink;
using Platform::SoundFeed;
using std::chrono::milliseconds;

constexpr int kRate = 44100, kBufferBytes = 4096, kBufferFrames = kBufferBytes / 4;
constexpr int kPasses = 120;

// A mixer's playback loop: waits for room, mixes (slowly, if told to), writes; until its owner interrupts the
// output, as the audio device does before it joins the loop.
class Writer {
public:
    Writer(Platform::PcmOutput& pcm, milliseconds mixTime)
        : output(pcm), thread([&pcm, mixTime] {
              std::vector<std::uint8_t> block(kBufferBytes, 1);
              for (;;) {
                  pcm.WaitForRoom();
                  std::this_thread::sleep_for(mixTime);
                  if (pcm.Write(block.data(), kBufferBytes) <= 0)
                      return;
              }
          }) {}
    ~Writer() {
        output.Interrupt();
        thread.join();
    }

private:
    Platform::PcmOutput& output;
    std::thread thread;
};

std::unique_ptr<Platform::PcmOutput> OpenMixerOutput() {
    Platform::PcmParams params{2, kRate, kBufferBytes, "mixer", true};
    return Platform::HeadlessPcmOutput::Open(params);
}

// An empty sound card paced in real time, the frames driving the clock from pass 0, and the mixer's output opened
// on them (null when it cannot open).
std::unique_ptr<Platform::PcmOutput> StartFramesAndMixer() {
    HeadlessAudioSink::SetRealTimePacing(true);
    HeadlessAudioSink::Clear();
    FrameClock::Instance().Begin(60);
    return OpenMixerOutput();
}

std::uint64_t Buffers() { return HeadlessAudioSink::TotalBytes() / kBufferBytes; }

// The buffers a card that is fed two buffers past frame `pass` (at 60 a second) holds: the fewest whose sound less
// two buffers outlasts the frame's time, (k - 2) * 1024 / 44100 > pass / 60.
std::uint64_t BuffersFedPast(long pass) {
    std::uint64_t k = 0;
    while ((std::int64_t(k) - 2) * kBufferFrames * 60 <= std::int64_t(pass) * kRate)
        ++k;
    return k;
}

TEST(SoundFeed, EachFrameWaitsForItsSoundAndTheWriterNeverMixesAhead) {
    for (milliseconds mixTime : {milliseconds(0), milliseconds(3)}) {
        SCOPED_TRACE(testing::Message() << mixTime.count() << " ms to mix a buffer");
        FrameClock& frames = FrameClock::Instance();
        auto output = StartFramesAndMixer();
        ASSERT_NE(output, nullptr);
        {
            Writer writer(*output, mixTime);
            std::this_thread::sleep_for(milliseconds(30));
            EXPECT_EQ(Buffers(), 0u) << "sound was taken in the frame that opened the output";
            for (long pass = 1; pass <= kPasses; ++pass) {
                frames.SetPass(pass);
                SoundFeed::WaitUntilAllFed();
                const std::uint64_t fed = Buffers();
                ASSERT_EQ(fed, BuffersFedPast(pass)) << "at frame " << pass;
                if (pass % 30 == 0) {
                    // The frames stand a while: the writer, fed already, mixes nothing more.
                    std::this_thread::sleep_for(milliseconds(40));
                    EXPECT_EQ(Buffers(), fed) << "mixed ahead while frame " << pass << " stood";
                }
            }
        }
        const std::uint64_t total = HeadlessAudioSink::TotalBytes();
        std::vector<std::uint8_t> block(kBufferBytes, 1);
        EXPECT_EQ(output->Write(block.data(), kBufferBytes), 0) << "a write after the interrupt";
        EXPECT_EQ(HeadlessAudioSink::TotalBytes(), total);
    }
}

// An owner that stops its writer while the frames stand (the device released within a frame's update): the
// writer's wait ends, and the next frame does not wait for an output whose writer is gone.
TEST(SoundFeed, AnInterruptFreesTheWriterAndTheFrames) {
    FrameClock& frames = FrameClock::Instance();
    auto output = StartFramesAndMixer();
    ASSERT_NE(output, nullptr);
    std::atomic<bool> waited{false};
    std::thread writer([&] {
        output->WaitForRoom();
        waited = true;
    });
    std::this_thread::sleep_for(milliseconds(20));
    EXPECT_FALSE(waited) << "the writer went on in the frame that opened the output";
    output->Interrupt();
    writer.join();
    EXPECT_TRUE(waited);
    frames.SetPass(1);
    SoundFeed::WaitUntilAllFed();
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 0u);
}

} // namespace
