// The per-frame step: release a finished movie, stop while paused, console update, Update with the time skew,
// Render, console drawing, PostRender, Present.

#include "TestApp.h"

#include "engine/sound/Mixer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace VornTest {
namespace {

// Each test starts with an initialised application on a headless window and an empty log, so the
// log then holds just what the frames under test add.
class FrameStep : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.window);
        app = std::make_unique<RecordingApp>(log);
        app->SetWindow(screen.window.get());
        ASSERT_TRUE(app->Init());
        log.clear();
    }
    void TearDown() override {
        // The skew is a global, so a value left by one test would scale the update time in the
        // next.
        Vorn::g_timeSkew = 1.0f;
        // The application goes first, while the window it was given still exists.
        app.reset();
    }

    Log log;
    HeadlessScreen screen;
    std::unique_ptr<RecordingApp> app;
};

TEST_F(FrameStep, UpdatesWithTheSkewedTimeThenDrawsAndPresents) {
    Vorn::g_timeSkew = 0.5f;
    Vorn::Surface* surface = app->GetDisplay()->GetSurface();
    ASSERT_NE(surface, nullptr);
    app->Frame(0.25f);
    // 0.25 s at a skew of 0.5 gives 0.125.
    EXPECT_EQ(log, (Log{"app.update(0.125)", "app.render", "app.postrender"}));
}

TEST_F(FrameStep, TheConsoleGetsTheRawTimeAndDrawsBetweenRenderAndPostRender) {
    RecordingConsole console(log);
    Vorn::g_timeSkew = 2.0f;
    app->Frame(0.1f);
    // The console gets 0.1 as passed in, while the application gets 0.1 * 2 = 0.2.
    EXPECT_EQ(log, (Log{"console.update(0.100)", "app.update(0.200)", "app.render", "console.draw",
                        "app.postrender"}));
}

TEST_F(FrameStep, AnOpenConsoleOrTheFatalScreenStopsUpdatesButNotDrawing) {
    RecordingConsole console(log);
    console.open = true;
    app->Frame(0.1f);
    // Closed again, so that in the second frame the fatal flag alone holds back the update.
    console.open = false;
    console.fatal = true;
    app->Frame(0.1f);
    EXPECT_EQ(log, (Log{"console.update(0.100)", "app.render", "console.draw", "app.postrender",
                        "console.update(0.100)", "app.render", "console.draw", "app.postrender"}));
}

TEST_F(FrameStep, WhilePausedNothingRunsButAFinishedMovieIsStillReleased) {
    // The application takes ownership: the test never deletes the player, and its destructor
    // writes the release line.
    auto* player = new FakeMoviePlayer(log);
    app->SetMoviePlayer(player);
    app->SetFocus(false);
    // Drops the focus line, so an empty log means the paused frame called nothing.
    log.clear();
    app->Frame(0.1f);
    EXPECT_TRUE(log.empty());
    player->done = true;
    app->Frame(0.1f);
    EXPECT_EQ(log, (Log{"movie.released"}));
    EXPECT_EQ(app->GetMoviePlayer(), nullptr);
    EXPECT_TRUE(app->IsMovieDone());
}

TEST_F(FrameStep, WithoutASurfaceDrawingIsSkipped) {
    // This display has no surface set, so Render and PostRender are both left out while Update
    // still runs.
    app->SetDisplay(new Vorn::Display());
    app->Frame(0.1f);
    EXPECT_EQ(log, (Log{"app.update(0.100)"}));
}

TEST_F(FrameStep, AFrameReallyReachesTheScreen) {
    // The stand-in for a game's Render: a clear in a known colour, read back after the swap.
    struct ClearingApp : RecordingApp {
        using RecordingApp::RecordingApp;
        void Render(Vorn::Surface* target) override { target->Clear(Vorn::Color{0, 255, 0, 255}); }
    };
    // The fixture's application is released before a second one is set up on the same window.
    app.reset();
    ClearingApp clearing(log);
    clearing.SetWindow(screen.window.get());
    ASSERT_TRUE(clearing.Init());
    clearing.Frame(0.016f);
    unsigned char pixel[4] = {};
    // The clear fills the whole target, so one pixel is enough to check.
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[2], 0);
}

} // namespace
} // namespace VornTest
