// The device's movie renderer end to end, on a clock the test moves: a movie drawn over the frame (letterboxed,
// the engine's GL state left as it was), its events, and the table of files that cannot be played, each of which
// stops with a line of the device's log.
#include "platform/FfmpegMovieRenderer.h"

#include "TestMovies.h"
#include "platform/Event.h"
#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessAudioSink.h"
#include "platform/movie/MovieOverlay.h"
#include "tests/support/Eventually.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/ManualClock.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace MovieTest;
using Platform::FfmpegMovieRenderer;
using Clock = std::chrono::steady_clock;

std::mutex g_linesMutex;
std::vector<std::string> g_lines;

void KeepLine(const char* line, void*) {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines.push_back(line);
}

bool AnyLineContains(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    for (const std::string& line : g_lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

// A movie set up as the engine's player does it: window video output, default audio output, the file as input.
struct Session {
    std::unique_ptr<Platform::MovieConnection> connection;
    std::unique_ptr<Platform::MovieContext> context;
    std::unique_ptr<Platform::MovieEventMonitor> monitor;

    bool Open(FfmpegMovieRenderer& renderer, const std::string& path, int volume = 100) {
        connection = renderer.Connect();
        context = connection->CreateContext("VornVideoContext", 0777);
        if (context->AttachOutput("screen:?winid=VornApplication", "video") < 0)
            return false;
        int audio = context->AttachOutput("audio:default", "audio");
        if (!context->AttachInput(("file://" + path).c_str(), "track"))
            return false;
        context->SetOutputParameters(audio, {{"volume", std::to_string(volume)}});
        if (!context->SetSpeed(1000) || !context->Play())
            return false;
        monitor = renderer.RequestEvents("VornVideoContext", 0, this);
        return monitor != nullptr;
    }
};

std::vector<int> MediaStates(void* userData) {
    std::vector<int> states;
    Platform::Event event;
    while (Platform::EventQueue::Instance().Poll(event))
        if (event.domain == Platform::EventDomain::MediaRenderer && event.userData == userData)
            states.push_back(event.code);
    return states;
}

constexpr double kPictureSeconds = 1.0 / kColourMoviePicturesPerSecond;
constexpr auto kGuard = VornTest::kHangGuard;

// One pass of the loop: the renderer's events, then the frame drawn. True once the movie has stopped; progress
// counts the "playing" events.
bool Pass(FfmpegMovieRenderer& renderer, Session& session, int width, int height, int* progress = nullptr) {
    renderer.PumpEvents();
    bool stopped = false;
    for (int state : MediaStates(&session)) {
        stopped = stopped || state == Platform::MEDIA_STOPPED;
        if (progress && state == Platform::MEDIA_PLAYING)
            ++*progress;
    }
    if (!stopped)
        renderer.DrawOverFrame(width, height);
    return stopped;
}

// Passes until the movie stops, the clock moved on a picture's time after each; false when it never stops.
bool RunUntilStopped(FfmpegMovieRenderer& renderer, Session& session, VornTest::ManualClock& clock, int width,
                     int height) {
    const auto guard = Clock::now() + kGuard;
    while (Clock::now() < guard) {
        if (Pass(renderer, session, width, height))
            return true;
        clock.AdvanceSeconds(kPictureSeconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class MovieRendererTest : public VornTest::GLTest {
protected:
    MovieRendererTest() {
        contextWidth = 320;
        contextHeight = 240;
    }
    void SetUp() override {
        setenv("VORN_PLATFORM", "headless", 1);
        GLTest::SetUp();
        Platform::EventQueue::Instance().Clear();
        Platform::HeadlessAudioSink::Clear();
        // The device takes the sound as soon as the movie writes it: the movie's clock is the test's alone.
        Platform::HeadlessAudioSink::SetRealTimePacing(false);
        Platform::SetLogSink(&KeepLine, nullptr);
    }
    void TearDown() override {
        Platform::SetLogSink(nullptr, nullptr);
        Platform::HeadlessAudioSink::SetRealTimePacing(true);
        GLTest::TearDown();
    }

    Rgb PixelAt(int x, int y) { // top-left origin
        std::vector<uint8_t> p = VornTest::ReadDisplayPixels(x, y, 1, 1, contextHeight);
        return {p[0], p[1], p[2]};
    }
    Rgb Centre() { return PixelAt(contextWidth / 2, contextHeight / 2); }

    // Passes until the first picture is on the screen; the clock stands meanwhile. False when it never comes.
    bool UntilTheFirstPicture(FfmpegMovieRenderer& renderer, Session& session, int& progress) {
        const auto guard = Clock::now() + kGuard;
        while (Clock::now() < guard) {
            if (Pass(renderer, session, contextWidth, contextHeight, &progress))
                return false;
            if (Near(Centre(), kColourSegments[0].colour))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Plays the colour movie from its first picture on the screen to its stop: each time the screen shows the
    // colour due at the clock, the clock moves on a picture's time (a decoder behind the clock is waited for, so
    // no colour can be passed over). afterDraw runs after each pass that drew; the "playing" events are counted.
    // True once the movie has stopped after its last picture.
    bool PlayColourMovie(FfmpegMovieRenderer& renderer, Session& session, int& progress,
                         const std::function<void()>& afterDraw = [] {}) {
        if (!UntilTheFirstPicture(renderer, session, progress))
            return false;
        double time = 0.001; // of the movie since its first picture; just past it, so rounding never holds one back
        clock.AdvanceSeconds(time);
        const auto guard = Clock::now() + kGuard;
        while (Clock::now() < guard) {
            if (Pass(renderer, session, contextWidth, contextHeight, &progress))
                return time > kColourMovieSeconds;
            afterDraw();
            if (time < kColourMovieSeconds && Near(Centre(), ExpectedColourAt(time))) {
                // After the last picture the clock moves past the end of the sound too, then stands while the
                // decoder reaches the end of the file.
                const double step = time + kPictureSeconds < kColourMovieSeconds ? kPictureSeconds : 0.1;
                time += step;
                clock.AdvanceSeconds(step);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return false;
    }

    VornTest::ManualClock clock;
    TestMovies movies;
};

TEST_F(MovieRendererTest, AMoviePlaysOverTheFrameLetterboxedUntilItsStoppedEvent) {
    std::string movie = movies.ColourMovie("colours.mp4");
    ASSERT_FALSE(movie.empty());
    FfmpegMovieRenderer renderer(&clock);
    Session session;
    ASSERT_TRUE(session.Open(renderer, movie));
    EXPECT_EQ(MediaStates(&session), std::vector<int>{Platform::MEDIA_PLAYING});

    // The frame the job drew, which stays until the movie's first picture is up.
    glClearColor(0.5f, 0.25f, 0.125f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The engine's state before the movie draws: a scissor box, blending, a clear colour and a small viewport.
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glViewport(10, 10, 50, 50);
    glClearColor(0.5f, 0.25f, 0.125f, 1.0f);

    // The 16:9 picture in the 4:3 buffer: 320x180 with black bands of 30 rows above and below.
    std::vector<Rgb> centres;
    int progress = 0;
    ASSERT_TRUE(PlayColourMovie(renderer, session, progress, [&] {
        Rgb centre = Centre();
        if (centres.empty() || !Near(centres.back(), centre, 10))
            centres.push_back(centre);
        EXPECT_TRUE(Near(PixelAt(160, 10), {0, 0, 0}, 0));
        EXPECT_TRUE(Near(PixelAt(160, 229), {0, 0, 0}, 0));
    })) << "no stopped event after the last picture";
    // Progress while it plays, so a touch during the movie is acted on soon: an event each tenth of a second of
    // the movie, one a pass at most.
    EXPECT_GE(progress, 10);
    EXPECT_LE(progress, 20);

    // Every colour of the movie, in its order, from the first picture on.
    ASSERT_FALSE(centres.empty());
    EXPECT_TRUE(Near(centres.front(), kColourSegments[0].colour));
    std::size_t next = 0;
    for (const Rgb& centre : centres)
        if (next < 4 && Near(centre, kColourSegments[next].colour))
            ++next;
    EXPECT_EQ(next, 4u);
    EXPECT_GT(Platform::HeadlessAudioSink::TotalBytes(), 0u);

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[2], 50);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.5f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Held at speed 0 from its start, the movie shows its first picture and neither ends nor reports progress while
// the clock runs on for far longer than the movie; set going, it plays from there through every colour.
TEST_F(MovieRendererTest, AHeldMovieDoesNotEndAndResumes) {
    std::string movie = movies.ColourMovie("colours.mp4");
    ASSERT_FALSE(movie.empty());
    FfmpegMovieRenderer renderer(&clock);
    Session session;
    ASSERT_TRUE(session.Open(renderer, movie));
    ASSERT_TRUE(session.context->SetSpeed(0));
    int events = 0;
    ASSERT_TRUE(UntilTheFirstPicture(renderer, session, events));
    for (int pass = 0; pass < 50; ++pass) {
        clock.AdvanceSeconds(0.2);
        EXPECT_FALSE(Pass(renderer, session, contextWidth, contextHeight, &events)) << "stopped while held";
    }
    EXPECT_EQ(events, 1) << "only the first \"playing\"";
    EXPECT_TRUE(Near(Centre(), kColourSegments[0].colour));

    ASSERT_TRUE(session.context->SetSpeed(1000));
    EXPECT_TRUE(PlayColourMovie(renderer, session, events));
}

// Files that cannot be played (wholly or past some point): the movie stops by itself, and a line on the console
// says why; nothing waits for ever.
TEST_F(MovieRendererTest, DamagedFilesStopWithAConsoleLine) {
    std::string good = movies.ColourMovie("good.mp4", false);
    std::string goodFaststart = movies.ColourMovie("faststart.mp4");
    ASSERT_FALSE(good.empty());
    ASSERT_FALSE(goodFaststart.empty());
    std::vector<std::uint8_t> bytes = TestMovies::ReadFile(good);
    std::vector<std::uint8_t> fastBytes = TestMovies::ReadFile(goodFaststart);

    std::vector<std::uint8_t> scrambled = fastBytes;
    for (std::size_t i = scrambled.size() / 4; i < scrambled.size(); i += 3)
        scrambled[i] ^= 0x5a; // the pictures and sound, not the index in front

    std::string silent = movies.Folder() + "/silent.m4a";
    ASSERT_TRUE(TestMovies::RunFfmpeg({"-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "aac", silent}));
    std::string huge = movies.Folder() + "/huge.avi";
    ASSERT_TRUE(TestMovies::RunFfmpeg({"-f", "lavfi", "-i", "color=s=9000x16:d=0.2", "-c:v", "mjpeg", "-pix_fmt",
                                       "yuvj420p", huge}));

    struct Case {
        const char* name;
        std::string path;
        const char* line; // what the console line names
    } cases[] = {
        {"empty file", movies.WriteFile("empty.mp4", {}), "cannot be played"},
        {"text, not a movie", movies.WriteFile("text.mp4", {'n', 'o', 't', ' ', 'a', ' ', 'v', 'i', 'd', 'e', 'o'}),
         "cannot be played"},
        {"index at the end, cut off",
         movies.WriteFile("cut.mp4", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2)),
         "cannot be played"},
        {"index in front, pictures cut off",
         movies.WriteFile("cutfast.mp4",
                          std::vector<std::uint8_t>(fastBytes.begin(), fastBytes.begin() + fastBytes.size() / 3)),
         "movie:"},
        {"pictures scrambled", movies.WriteFile("scrambled.mp4", scrambled), "movie:"},
        {"no video stream", silent, "no video stream"},
        {"pictures too large", huge, "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.empty());
        {
            std::lock_guard<std::mutex> lock(g_linesMutex);
            g_lines.clear();
        }
        FfmpegMovieRenderer renderer(&clock);
        Session session;
        ASSERT_TRUE(session.Open(renderer, c.path));
        EXPECT_TRUE(RunUntilStopped(renderer, session, clock, contextWidth, contextHeight)) << "never stopped";
        EXPECT_TRUE(AnyLineContains(c.line)) << "no console line naming \"" << c.line << "\"";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(MovieRendererTest, AMissingFileIsRefusedAsInput) {
    FfmpegMovieRenderer renderer;
    Session session;
    EXPECT_FALSE(session.Open(renderer, movies.Folder() + "/missing.mp4"));
    EXPECT_TRUE(AnyLineContains("cannot open"));
    EXPECT_TRUE(MediaStates(&session).empty());
}

// Until its first picture the overlay draws nothing, so the frame the job drew stays; from the first picture on,
// black bands round it.
TEST_F(MovieRendererTest, BeforeItsFirstPictureTheOverlayLeavesTheFrameAsItIs) {
    glClearColor(0.5f, 0.25f, 0.125f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Platform::MovieOverlay overlay;
    overlay.Draw(contextWidth, contextHeight);
    EXPECT_TRUE(Near(PixelAt(160, 120), {128, 64, 32}, 2));
    EXPECT_TRUE(Near(PixelAt(160, 5), {128, 64, 32}, 2));

    Platform::MovieVideoFrame picture;
    picture.width = 32;
    picture.height = 18;   // 16:9 in the 4:3 buffer
    picture.rgba.assign(std::size_t(picture.width * picture.height * 4), 255);
    ASSERT_TRUE(overlay.SetPicture(picture));
    overlay.Draw(contextWidth, contextHeight);
    EXPECT_TRUE(Near(PixelAt(160, 120), {255, 255, 255}, 2));
    EXPECT_TRUE(Near(PixelAt(160, 5), {0, 0, 0}, 0));

    overlay.Clear();   // the next movie starts on the job's frame again
    glClear(GL_COLOR_BUFFER_BIT);
    overlay.Draw(contextWidth, contextHeight);
    EXPECT_TRUE(Near(PixelAt(160, 120), {128, 64, 32}, 2));
}

TEST(MovieOverlayLetterbox, KeepsTheAspectAndCentres) {
    struct Case {
        int pw, ph, width, height, x, y, w, h;
    } cases[] = {
        {320, 180, 320, 240, 0, 30, 320, 180}, // wider picture: bands above and below
        {100, 100, 400, 200, 100, 0, 200, 200}, // narrower picture: bands left and right
        {1024, 600, 1024, 600, 0, 0, 1024, 600},
        {0, 10, 64, 32, 0, 0, 64, 32}, // no picture: the whole buffer
    };
    for (const Case& c : cases) {
        int x, y, w, h;
        Platform::MovieOverlay::Letterbox(c.pw, c.ph, c.width, c.height, x, y, w, h);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

} // namespace
