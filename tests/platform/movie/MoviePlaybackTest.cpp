// One movie played by the decoding and sound threads: pictures at their times with their colours, the sound at
// its volume on the device, holding at speed 0, and a clean end.
#include "platform/movie/MoviePlayback.h"

#include "TestMovies.h"
#include "platform/headless/HeadlessAudioSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using Platform::HeadlessAudioSink;
using Platform::MoviePlayback;
using Platform::MovieVideoFrame;
using namespace MovieTest;

using Clock = std::chrono::steady_clock;

// How far behind the clock a picture may be when it is taken: most pictures come within a few polls of their
// time; on a loaded test machine (parallel builds) a few may come later, but never very late. Under
// ThreadSanitizer every lock and wait of the test's own loop is several times slower.
#if defined(__SANITIZE_THREAD__)
constexpr double kUsualLateness = 0.5;
#else
constexpr double kUsualLateness = 0.15;
#endif
constexpr double kWorstLateness = 1.0;

Rgb CentreOf(const MovieVideoFrame& frame) {
    std::size_t at = (std::size_t(frame.height / 2) * std::size_t(frame.width) + std::size_t(frame.width / 2)) * 4;
    return {frame.rgba[at], frame.rgba[at + 1], frame.rgba[at + 2]};
}

int LoudestSample(const std::vector<std::uint8_t>& bytes) {
    int loudest = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        loudest = std::max(loudest, std::abs(int(std::int16_t(bytes[i] | (bytes[i + 1] << 8)))));
    return loudest;
}

class MoviePlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VORN_PLATFORM", "headless", 1);
        HeadlessAudioSink::Clear();
        movie = movies.ColourMovie("colours.mp4");
        ASSERT_FALSE(movie.empty()) << "the ffmpeg tool could not make the test movie";
    }

    // Takes pictures until the movie is no longer running; false when it did not stop within the time-out.
    // No picture comes before its time, and pictures come at their time (see the lateness above).
    bool PlayOut(MoviePlayback& playback, std::vector<MovieVideoFrame>& taken, int timeoutSeconds = 20) {
        auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
        MovieVideoFrame frame;
        std::vector<double> lateness;
        bool stopped = false;
        while (!stopped && Clock::now() < deadline) {
            if (playback.TakeDueFrame(frame)) {
                double now = playback.Position();
                EXPECT_LE(frame.time, now + 1e-6);
                EXPECT_LT(now - frame.time, kWorstLateness) << "picture of " << frame.time << " s taken at " << now;
                lateness.push_back(now - frame.time);
                taken.push_back(frame);
            }
            stopped = playback.GetStatus() != MoviePlayback::Status::Running;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        if (!lateness.empty()) {
            std::sort(lateness.begin(), lateness.end());
            EXPECT_LT(lateness[lateness.size() / 2], kUsualLateness) << "median lateness";
        }
        return stopped;
    }

    TestMovies movies;
    std::string movie;
};

TEST_F(MoviePlaybackTest, PicturesComeAtTheirTimesWithTheirColoursAndTheSoundReachesTheDevice) {
    MoviePlayback playback(movie, 100);
    playback.Start();
    std::vector<MovieVideoFrame> taken;
    ASSERT_TRUE(PlayOut(playback, taken));
    EXPECT_EQ(playback.GetStatus(), MoviePlayback::Status::Ended);
    EXPECT_GE(playback.Position(), kColourMovieSeconds - 0.05);

    ASSERT_FALSE(taken.empty());
    bool seen[4] = {};
    double last = -1;
    for (const MovieVideoFrame& frame : taken) {
        EXPECT_EQ(frame.width, kColourMovieWidth);
        EXPECT_EQ(frame.height, kColourMovieHeight);
        EXPECT_GT(frame.time, last);
        last = frame.time;
        Rgb centre = CentreOf(frame);
        Rgb expected = ExpectedColourAt(frame.time + 0.001);
        EXPECT_TRUE(Near(centre, expected))
            << "at " << frame.time << " s: " << centre.r << "," << centre.g << "," << centre.b;
        for (int i = 0; i < 4; ++i)
            seen[i] = seen[i] || (frame.time + 0.001 >= kColourSegments[i].start && Near(centre, kColourSegments[i].colour));
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(seen[i]) << "segment " << i;

    // Most of two seconds of the tone (a late start may drop a little), at about its loudness of 4096.
    EXPECT_GE(HeadlessAudioSink::TotalBytes(), std::uint64_t(1.5 * 44100 * 4));
    EXPECT_GT(LoudestSample(HeadlessAudioSink::Captured()), 3000);
}

TEST_F(MoviePlaybackTest, VolumeZeroSendsSilenceAndANegativeVolumeNoSoundAtAll) {
    {
        MoviePlayback playback(movie, 0);
        playback.Start();
        std::vector<MovieVideoFrame> taken;
        ASSERT_TRUE(PlayOut(playback, taken));
    }
    EXPECT_GT(HeadlessAudioSink::TotalBytes(), 0u);
    EXPECT_EQ(LoudestSample(HeadlessAudioSink::Captured()), 0);

    HeadlessAudioSink::Clear();
    {
        MoviePlayback playback(movie, -1);
        playback.Start();
        std::vector<MovieVideoFrame> taken;
        ASSERT_TRUE(PlayOut(playback, taken));
        EXPECT_EQ(playback.GetStatus(), MoviePlayback::Status::Ended);
        EXPECT_FALSE(taken.empty());
    }
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 0u);
}

TEST_F(MoviePlaybackTest, SpeedZeroHoldsThePictureAndTheSound) {
    MoviePlayback playback(movie, 100);
    playback.Start();
    MovieVideoFrame frame;
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (playback.Position() < 0.7 && Clock::now() < deadline) {
        playback.TakeDueFrame(frame); // as the frames drawn meanwhile would
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    playback.SetSpeed(0);
    playback.TakeDueFrame(frame);
    double held = playback.Position();
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the device plays out what it was given
    std::uint64_t bytes = HeadlessAudioSink::TotalBytes();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(playback.Position(), held);
    // A slow decoder may still deliver pictures up to the held time, but none past it.
    while (playback.TakeDueFrame(frame))
        EXPECT_LE(frame.time, held);
    EXPECT_EQ(playback.GetStatus(), MoviePlayback::Status::Running);
    EXPECT_LE(HeadlessAudioSink::TotalBytes() - bytes, 4096u); // at most a piece already on its way

    playback.SetSpeed(1000);
    std::vector<MovieVideoFrame> taken;
    ASSERT_TRUE(PlayOut(playback, taken));
    EXPECT_EQ(playback.GetStatus(), MoviePlayback::Status::Ended);
    ASSERT_FALSE(taken.empty());
    EXPECT_GT(taken.front().time, held - kWorstLateness); // it went on from where it was held
}

TEST_F(MoviePlaybackTest, ReleasingAPlayingMovieStopsItsThreadsAtOnce) {
    auto started = Clock::now();
    {
        MoviePlayback playback(movie, 100);
        playback.Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - started).count(), 1.5);
}

} // namespace
