// The device's movie renderer end to end: a movie drawn over the frame (letterboxed, the engine's GL state left
// as it was), its events, and the table of files that cannot be played, each of which stops with a line of the
// device's log.
#include "platform/FfmpegMovieRenderer.h"

#include "TestMovies.h"
#include "platform/Event.h"
#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "platform/headless/HeadlessAudioSink.h"
#include "tests/support/GLTestContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

// Pumps (and draws when there is a GL context) until the movie stops; the seconds it took, or -1 on time-out.
// progress counts the "playing" events on the way.
double RunUntilStopped(FfmpegMovieRenderer& renderer, Session& session, int width, int height,
                       const std::function<void()>& afterDraw = nullptr, int* progress = nullptr) {
    auto started = Clock::now();
    while (Clock::now() - started < std::chrono::seconds(20)) {
        renderer.PumpEvents();
        for (int state : MediaStates(&session)) {
            if (state == Platform::MEDIA_STOPPED)
                return std::chrono::duration<double>(Clock::now() - started).count();
            if (progress && state == Platform::MEDIA_PLAYING)
                ++*progress;
        }
        renderer.DrawOverFrame(width, height);
        if (afterDraw)
            afterDraw();
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    return -1;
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
        Platform::SetLogSink(&KeepLine, nullptr);
    }
    void TearDown() override {
        Platform::SetLogSink(nullptr, nullptr);
        GLTest::TearDown();
    }

    Rgb PixelAt(int x, int y) { // top-left origin
        std::vector<uint8_t> p = VornTest::ReadDisplayPixels(x, y, 1, 1, contextHeight);
        return {p[0], p[1], p[2]};
    }

    TestMovies movies;
};

TEST_F(MovieRendererTest, AMoviePlaysOverTheFrameLetterboxedUntilItsStoppedEvent) {
    std::string movie = movies.ColourMovie("colours.mp4");
    ASSERT_FALSE(movie.empty());
    FfmpegMovieRenderer renderer;
    Session session;
    ASSERT_TRUE(session.Open(renderer, movie));
    EXPECT_EQ(MediaStates(&session), std::vector<int>{Platform::MEDIA_PLAYING});

    // The engine's state before the movie draws: a scissor box, blending, a clear colour and a small viewport.
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glViewport(10, 10, 50, 50);
    glClearColor(0.5f, 0.25f, 0.125f, 1.0f);

    // The 16:9 picture in the 4:3 buffer: 320x180 with black bands of 30 rows above and below.
    std::vector<Rgb> centres;
    int progress = 0;
    double seconds = RunUntilStopped(
        renderer, session, contextWidth, contextHeight,
        [&] {
            Rgb centre = PixelAt(160, 120);
            if (centres.empty() || !Near(centres.back(), centre, 10))
                centres.push_back(centre);
            EXPECT_TRUE(Near(PixelAt(160, 10), {0, 0, 0}, 0));
            EXPECT_TRUE(Near(PixelAt(160, 229), {0, 0, 0}, 0));
        },
        &progress);
    ASSERT_GE(seconds, 0) << "no stopped event";
    EXPECT_GE(seconds, kColourMovieSeconds - 0.1);
    // Progress while it plays (up to ten a second, one a pass at most), so a touch during the movie is acted on
    // soon.
    EXPECT_GE(progress, 3);

    // Every colour of the movie, in its order (a picture may also show black before the first one).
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

TEST_F(MovieRendererTest, AHeldMovieDoesNotEndAndResumes) {
    std::string movie = movies.ColourMovie("colours.mp4");
    ASSERT_FALSE(movie.empty());
    FfmpegMovieRenderer renderer;
    Session session;
    ASSERT_TRUE(session.Open(renderer, movie));
    ASSERT_TRUE(session.context->SetSpeed(0));
    auto until = Clock::now() + std::chrono::milliseconds(2500);
    while (Clock::now() < until) {
        renderer.PumpEvents();
        renderer.DrawOverFrame(contextWidth, contextHeight);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(MediaStates(&session), std::vector<int>{Platform::MEDIA_PLAYING});
    ASSERT_TRUE(session.context->SetSpeed(1000));
    EXPECT_GE(RunUntilStopped(renderer, session, contextWidth, contextHeight), kColourMovieSeconds - 0.2);
}

// Files that cannot be played (wholly or past some point): the movie stops by itself, soon, and a line on the
// console says why; nothing waits for ever.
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
        FfmpegMovieRenderer renderer;
        Session session;
        ASSERT_TRUE(session.Open(renderer, c.path));
        double seconds = RunUntilStopped(renderer, session, contextWidth, contextHeight);
        EXPECT_GE(seconds, 0) << "never stopped";
        EXPECT_LT(seconds, 10.0) << "stopped, but only after a long wait";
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
