// One movie played by the decoding and sound threads on a clock the test moves: every picture at its time with
// its colour, the whole sound at its volume on the device, holding at speed 0, and a release that stops the
// threads whatever they wait for. The test waits for the threads only to do their work, never for time to pass.
#include "platform/movie/MoviePlayback.h"

#include "TestMovies.h"
#include "platform/headless/HeadlessAudioSink.h"
#include "tests/support/Eventually.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

using Platform::HeadlessAudioSink;
using Platform::MoviePlayback;
using Platform::MovieVideoFrame;
using VornTest::Eventually;
using namespace MovieTest;

constexpr double kPictureSeconds = 1.0 / kColourMoviePicturesPerSecond;
constexpr int kPictures = int(kColourMovieSeconds * kColourMoviePicturesPerSecond);
// The clock is moved this far past a picture's time, so rounding never leaves the picture just short of due.
constexpr double kPastDue = 0.001;
constexpr std::uint64_t kSoundBytesPerSecond = 44100 * 2 * 2;
// The decoder hands sound over in pieces of an AAC frame (1024 samples); the tone's two seconds may come out a
// piece short or long at its ends.
constexpr std::uint64_t kSoundPieceBytes = 1024 * 2 * 2;
constexpr std::uint64_t kWholeToneBytes = std::uint64_t(kColourMovieSeconds * kSoundBytesPerSecond);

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
        // The device takes the sound as soon as the movie writes it: the movie's clock is the test's alone.
        HeadlessAudioSink::SetRealTimePacing(false);
        movie = movies.ColourMovie("colours.mp4");
        ASSERT_FALSE(movie.empty()) << "the ffmpeg tool could not make the test movie";
    }
    void TearDown() override { HeadlessAudioSink::SetRealTimePacing(true); }

    // Takes the first picture, which starts the movie's clock; the clock then stands until the test moves it.
    MovieVideoFrame FirstPicture(MoviePlayback& playback) {
        MovieVideoFrame frame;
        EXPECT_TRUE(Eventually([&] { return playback.TakeDueFrame(frame); })) << "no first picture";
        start = frame.time;
        return frame;
    }

    // Moves the clock to each picture's time in turn, from picture first to picture last, and takes each once the
    // decoder has it. Before the clock moves on, the sound due by then has reached the device (when the movie
    // plays with sound), so none of it falls behind the clock (where it would be dropped).
    std::vector<MovieVideoFrame> PlayPictures(MoviePlayback& playback, int first, int last, bool withSound = true) {
        std::vector<MovieVideoFrame> taken;
        for (int picture = first; picture <= last; ++picture) {
            MoveTo(playback, start + picture * kPictureSeconds + kPastDue);
            MovieVideoFrame frame;
            if (!Eventually([&] { return playback.TakeDueFrame(frame); })) {
                ADD_FAILURE() << "picture " << picture << " never came";
                break;
            }
            taken.push_back(std::move(frame));
            if (withSound && !WaitForSoundUpTo(playback.Position() - 0.1))
                break;
        }
        return taken;
    }

    // Moves the clock past the movie's end; true once the movie has ended and its whole sound has reached the
    // device (or, played without sound, at once).
    bool PlayToTheEnd(MoviePlayback& playback, bool withSound = true) {
        MoveTo(playback, start + kColourMovieSeconds + 0.1);
        return Eventually([&] { return playback.GetStatus() != MoviePlayback::Status::Running; }) &&
               (!withSound || WaitForSound(kWholeToneBytes - kSoundPieceBytes));
    }

    void MoveTo(MoviePlayback& playback, double time) {
        double now = playback.Position();
        if (time > now)
            clock.AdvanceSeconds(time - now);
    }

    static bool WaitForSoundUpTo(double seconds) {
        return seconds <= 0 || WaitForSound(std::uint64_t(seconds * 44100) * 4);
    }
    static bool WaitForSound(std::uint64_t bytes) {
        bool arrived = Eventually([&] { return HeadlessAudioSink::TotalBytes() >= bytes; });
        EXPECT_TRUE(arrived) << bytes << " bytes of sound did not reach the device; it has "
                             << HeadlessAudioSink::TotalBytes();
        return arrived;
    }

    // Each picture taken is the one due at its step (its time one picture after the one before), whole, with the
    // colour of the movie at its time.
    void ExpectPicturesInOrder(const std::vector<MovieVideoFrame>& taken, int first) {
        for (std::size_t i = 0; i < taken.size(); ++i) {
            const MovieVideoFrame& frame = taken[i];
            const double due = start + double(first + int(i)) * kPictureSeconds;
            EXPECT_NEAR(frame.time, due, kPastDue) << "picture " << first + int(i);
            EXPECT_EQ(frame.width, kColourMovieWidth);
            EXPECT_EQ(frame.height, kColourMovieHeight);
            Rgb centre = CentreOf(frame);
            EXPECT_TRUE(Near(centre, ExpectedColourAt(frame.time - start + kPastDue)))
                << "at " << frame.time << " s: " << centre.r << "," << centre.g << "," << centre.b;
        }
    }

    VornTest::ManualClock clock;
    TestMovies movies;
    std::string movie;
    double start = 0; // the first picture's time
};

TEST_F(MoviePlaybackTest, PicturesComeAtTheirTimesWithTheirColoursAndTheSoundReachesTheDevice) {
    MoviePlayback playback(movie, 100, clock);
    playback.Start();
    std::vector<MovieVideoFrame> taken = {FirstPicture(playback)};
    for (MovieVideoFrame& frame : PlayPictures(playback, 1, kPictures - 1))
        taken.push_back(std::move(frame));
    ASSERT_EQ(taken.size(), std::size_t(kPictures));
    ExpectPicturesInOrder(taken, 0);
    EXPECT_EQ(playback.GetStatus(), MoviePlayback::Status::Running) << "at the last picture";

    ASSERT_TRUE(PlayToTheEnd(playback));
    EXPECT_EQ(playback.GetStatus(), MoviePlayback::Status::Ended);
    MovieVideoFrame extra;
    EXPECT_FALSE(playback.TakeDueFrame(extra));
    // The whole tone, at about its loudness of 4096.
    EXPECT_GE(HeadlessAudioSink::TotalBytes(), kWholeToneBytes - kSoundPieceBytes);
    EXPECT_LE(HeadlessAudioSink::TotalBytes(), kWholeToneBytes + 2 * kSoundPieceBytes);
    int loudest = LoudestSample(HeadlessAudioSink::Captured());
    EXPECT_GT(loudest, 3000);
    EXPECT_LT(loudest, 4600);
}

TEST_F(MoviePlaybackTest, VolumeZeroSendsSilenceAndANegativeVolumeNoSoundAtAll) {
    {
        MoviePlayback playback(movie, 0, clock);
        playback.Start();
        FirstPicture(playback);
        EXPECT_EQ(PlayPictures(playback, 1, kPictures - 1).size(), std::size_t(kPictures - 1));
        ASSERT_TRUE(PlayToTheEnd(playback));
    }
    EXPECT_GE(HeadlessAudioSink::TotalBytes(), kWholeToneBytes - kSoundPieceBytes);
    EXPECT_EQ(LoudestSample(HeadlessAudioSink::Captured()), 0);

    HeadlessAudioSink::Clear();
    {
        MoviePlayback playback(movie, -1, clock);
        playback.Start();
        FirstPicture(playback);
        EXPECT_EQ(PlayPictures(playback, 1, kPictures - 1, false).size(), std::size_t(kPictures - 1));
        ASSERT_TRUE(PlayToTheEnd(playback, false));
        EXPECT_EQ(playback.GetStatus(), MoviePlayback::Status::Ended);
    }
    EXPECT_EQ(HeadlessAudioSink::TotalBytes(), 0u);
}

// Held at speed 0 while the clock runs on for far longer than the movie: the position stays, no later picture
// comes, and the movie is still running. Set going again, it goes on from the held picture with every later
// one, and none of the sound is lost.
TEST_F(MoviePlaybackTest, SpeedZeroHoldsThePictureAndTheSound) {
    MoviePlayback playback(movie, 100, clock);
    playback.Start();
    FirstPicture(playback);
    const int heldPicture = 14; // at 0.7 s
    ASSERT_EQ(PlayPictures(playback, 1, heldPicture).size(), std::size_t(heldPicture));
    playback.SetSpeed(0);
    const double held = playback.Position();
    clock.AdvanceSeconds(10);
    EXPECT_EQ(playback.Position(), held);
    MovieVideoFrame frame;
    EXPECT_FALSE(playback.TakeDueFrame(frame)) << "a picture of " << frame.time << " s while held at " << held;
    EXPECT_EQ(playback.GetStatus(), MoviePlayback::Status::Running);

    playback.SetSpeed(1000);
    std::vector<MovieVideoFrame> rest = PlayPictures(playback, heldPicture + 1, kPictures - 1);
    ASSERT_EQ(rest.size(), std::size_t(kPictures - 1 - heldPicture));
    ExpectPicturesInOrder(rest, heldPicture + 1);
    ASSERT_TRUE(PlayToTheEnd(playback));
    EXPECT_EQ(playback.GetStatus(), MoviePlayback::Status::Ended);
    EXPECT_GE(HeadlessAudioSink::TotalBytes(), kWholeToneBytes - kSoundPieceBytes);
}

// Released while its threads wait (for the first picture's decoding, for a clock that stands, for a hold), the
// movie stops them and its release returns: it does not wait for the movie to play out, which on a clock that
// stands would be never.
TEST_F(MoviePlaybackTest, ReleasingAPlayingMovieStopsItsThreadsAtOnce) {
    struct Case {
        const char* what;
        int pictures; // played before the release; -1: none taken
        bool held;
    } cases[] = {
        {"just started", -1, false},
        {"at its first picture", 0, false},
        {"mid-movie", 10, false},
        {"held", 10, true},
    };
    for (const Case& c : cases) {
        HeadlessAudioSink::Clear();
        {
            MoviePlayback playback(movie, 100, clock);
            playback.Start();
            if (c.pictures >= 0)
                FirstPicture(playback);
            if (c.pictures > 0)
                PlayPictures(playback, 1, c.pictures);
            if (c.held)
                playback.SetSpeed(0);
        }
        EXPECT_LT(HeadlessAudioSink::TotalBytes(), kWholeToneBytes) << c.what << ": it played on";
    }
}

} // namespace

// A run driven by its frames waits, before each frame, until the decoder has read a little past the clock: the
// picture due at the next frame is then there at once, with no waiting for the decoder, however slowly it runs.
TEST_F(MoviePlaybackTest, OnceReadAheadEachPictureIsThereTheMomentItIsDue) {
    constexpr double kAhead = kPictureSeconds + 2 * kPastDue;
    MoviePlayback playback(movie, -1, clock);
    playback.Start();
    playback.WaitUntilReadAhead(kAhead);
    MovieVideoFrame first;
    ASSERT_TRUE(playback.TakeDueFrame(first)) << "the first picture";
    start = first.time;
    std::vector<MovieVideoFrame> taken;
    taken.push_back(std::move(first));
    for (int picture = 1; picture < kPictures; ++picture) {
        playback.WaitUntilReadAhead(kAhead);
        MoveTo(playback, start + picture * kPictureSeconds + kPastDue);
        MovieVideoFrame frame;
        ASSERT_TRUE(playback.TakeDueFrame(frame)) << "picture " << picture << " was not read in time";
        taken.push_back(std::move(frame));
    }
    ExpectPicturesInOrder(taken, 0);
    // At the end nothing is left to read: the wait returns at once.
    playback.WaitUntilReadAhead(kAhead);
    MoveTo(playback, start + kColourMovieSeconds + 0.1);
    EXPECT_EQ(playback.GetStatus(), MoviePlayback::Status::Ended);
}
