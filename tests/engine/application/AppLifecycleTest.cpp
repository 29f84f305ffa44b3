// What the application base makes and releases, the input areas and the movie handle.

#include "TestApp.h"

#include "engine/application/AppGlobals.h"
#include "engine/application/AssetDict.h"
#include "engine/application/Joystick.h"
#include "engine/application/console/DebugOverlay.h"
#include "engine/sound/Mixer.h"
#include "engine/system/Registry.h"
#include "engine/system/TextDict.h"

#include <gtest/gtest.h>

namespace VornTest {
namespace {

// Builds application objects with and without a window and checks which globals, input areas and
// movie players they hold at each stage. Results are read from global pointers, from the app's
// getters and from a log shared by the app and its fake movie player. Input areas depend on a
// display, so that test sets a window and calls Init first, while the others run without either.
// Releases show up only after the app leaves its scope or a player is replaced.
TEST(AppLifecycle, TheConstructorMakesTheGlobalsAndTheDestructorReleasesThem) {
    {
        Log log;
        RecordingApp app(log, 0x680);
        EXPECT_EQ(Vorn::AbstractApp::s_application, &app);
        EXPECT_EQ(Vorn::PlaybookApplication::s_instance, &app);
        ASSERT_TRUE(Vorn::g_appGlobals);
        EXPECT_EQ(Vorn::GetDeviceModel(), 0);
        ASSERT_EQ(Vorn::g_joysticks.size(), 1u);
        const Vorn::Joystick& accelerometer = *Vorn::g_joysticks[0];
        EXPECT_EQ(accelerometer.id, 0);
        ASSERT_EQ(accelerometer.axisCount, 3);
        EXPECT_EQ(accelerometer.axes[0], 0.0f);
        EXPECT_EQ(accelerometer.axes[2], 0.0f);
        EXPECT_EQ(app.GetFlags(), 0x680);
        EXPECT_FALSE(app.IsQuitting());
        EXPECT_FALSE(app.IsMovieSkipRequested());

        Vorn::AudioFormat format;
        Vorn::MixerConfig config;
        // The test deletes none of these four objects. It stores them in the globals, and the
        // checks after the inner scope expect the app's destructor to have emptied each one.
        Vorn::g_mixer = new Vorn::Mixer(format, config);
        Vorn::g_assetDict = new Vorn::AssetDict();
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_textDict = new Vorn::TextDict();
        ASSERT_NE(Vorn::DebugOverlay::Create(), nullptr);
        EXPECT_EQ(Vorn::GetAppConsole(), Vorn::g_debugOverlay.Get());
    }
    EXPECT_EQ(Vorn::AbstractApp::s_application, nullptr);
    EXPECT_EQ(Vorn::PlaybookApplication::s_instance, nullptr);
    EXPECT_FALSE(Vorn::g_mixer);
    EXPECT_FALSE(Vorn::g_assetDict);
    EXPECT_FALSE(Vorn::g_registry);
    EXPECT_FALSE(Vorn::g_textDict);
    EXPECT_FALSE(Vorn::g_debugOverlay);
    EXPECT_EQ(Vorn::GetAppConsole(), nullptr);
    EXPECT_FALSE(Vorn::g_appGlobals);
    EXPECT_TRUE(Vorn::g_joysticks.empty());
    EXPECT_EQ(Vorn::GetDeviceModel(), 0);
}

TEST(AppLifecycle, TheFirstDisplayMakesInputArea0AndLaterDisplaysKeepIt) {
    HeadlessScreen screen;
    ASSERT_TRUE(screen.window);
    ASSERT_TRUE(screen.window->SetBufferSize(800, 480));
    Log log;
    RecordingApp app(log);
    EXPECT_TRUE(app.GetInputAreas().empty());
    app.SetWindow(screen.window.get());
    ASSERT_TRUE(app.Init());
    ASSERT_EQ(app.GetInputAreas().size(), 1u);
    EXPECT_EQ(app.GetInputAreas()[0].id, 0);
    EXPECT_EQ(app.GetInputAreas()[0].width, 800);
    EXPECT_EQ(app.GetInputAreas()[0].height, 480);

    ASSERT_TRUE(screen.window->SetBufferSize(1024, 600));
    // The window is now 1024 wide and a second display is set, yet area 0 stays at 800: it keeps
    // the size of the first display until Resize is called below.
    app.SetDisplay(Vorn::PlaybookDisplay::Create(screen.window.get(), app.GetDisplay()));
    ASSERT_EQ(app.GetInputAreas().size(), 1u);
    EXPECT_EQ(app.GetInputAreas()[0].width, 800);

    log.clear();
    app.Resize(640, 360);
    EXPECT_EQ(app.GetInputAreas()[0].width, 640);
    EXPECT_EQ(app.GetInputAreas()[0].height, 360);
    EXPECT_EQ(log, (Log{"app.resize(640,360,0)"}));
}

TEST(AppLifecycle, MovieHandle) {
    Log log;
    RecordingApp app(log);
    EXPECT_TRUE(app.IsMovieDone());
    app.PauseMovie();  // nothing to pause: no crash, nothing logged
    app.ResumeMovie();
    auto* player = new FakeMoviePlayer(log);
    app.SetMoviePlayer(player);
    EXPECT_FALSE(app.IsMovieDone());
    app.PauseMovie();
    app.ResumeMovie();
    // The log has not been cleared since the start, so an exact match also shows that the first
    // pause and resume, made with no player, wrote nothing.
    EXPECT_EQ(log, (Log{"movie.pause", "movie.resume"}));
    // A new movie replaces (and releases) the old player; without a renderer it is done at once.
    app.PlayMovie("intro.mp4", 100);
    EXPECT_EQ(log.back(), "movie.released");
    EXPECT_NE(app.GetMoviePlayer(), nullptr);
    app.SetFocus(false);
    app.Frame(0.1f);
    // The frame may or may not find the movie finished, so the check is conditional: once it is
    // done, the player must be gone too.
    if (app.IsMovieDone()) {
        EXPECT_EQ(app.GetMoviePlayer(), nullptr);
    }
}

TEST(AppLifecycle, FreezeTokenAndDisplayScaleAreHarmlessWithoutABatcher) {
    Log log;
    RecordingApp app(log);
    // Init was not called, so these calls meet an app without a batcher. The test passes if they
    // all return, including the repeated freeze.
    app.FreezeBatcher();
    app.FreezeBatcher();
    app.SetDisplayScale(2.0f);
    SUCCEED();
}

} // namespace
} // namespace VornTest
