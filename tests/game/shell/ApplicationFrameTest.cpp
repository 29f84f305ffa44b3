// The application's frame step, input routing, focus handling and developer commands.

#include "game/level/GameManager.h"
#include "game/store/Shop.h"
#include "game/job/UnsupportedJob.h"
#include "tests/game/support/RecordingShell.h"
#include "tests/game/network/TimeServer.h"
#include "tests/game/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace KrellixAI;

namespace {

using KrellixAI::KrellixAIApplication;
using ShellTest::RecordingJob;

// Drives a running application and checks what reaches its current job. Set-up enters a job that
// writes each call it gets into a shared log, then clears the log, so the entries left by entering
// it do not count. The input, frame and focus tests compare that log with the exact calls
// expected, where an empty list means the event was held back. The console tests call the static
// command entries with the application as their context and look at the queue, the shop or a
// GameManager they create themselves.
class ApplicationFrame : public ShellTest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Enter(new RecordingJob("job", &log));
        log.clear();
    }
};

TEST_F(ApplicationFrame, TheFrameTimeReachesTheJobCappedAtATenthOfASecond) {
    struct Case {
        float dt;
        const char* seen;
    } cases[] = {{0.25f, "job: Update 0.100000"}, {0.1f, "job: Update 0.100000"}, {0.016f, "job: Update 0.016000"},
                 {0, "job: Update 0.000000"}};
    // A step of 0.25 arrives as 0.1, while 0.016 and 0 pass unchanged. The log is cleared for each
    // row so that it holds one Update.
    for (const Case& c : cases) {
        log.clear();
        app->Update(c.dt);
        EXPECT_EQ(log, (std::vector<std::string>{c.seen})) << c.dt;
    }
    EXPECT_EQ(app->GetFrameTimeText()[0], char(168));
}

TEST_F(ApplicationFrame, AnAudioInterruptionRechecksTheMusicWithTheUncappedFrameTime) {
    KrellixAIApplication::OnAudioInterruption(nullptr);
    EXPECT_FLOAT_EQ(app->GetMusicRecheckTimer(), 0.25f);
    // The capped step of 0.1 would leave 0.15 on the timer; only the full 0.25 brings it to zero
    // in one frame.
    app->Update(0.25f);
    EXPECT_LE(app->GetMusicRecheckTimer(), 0.0f);
}

TEST_F(ApplicationFrame, InputGoesToTheJobWithTouchMovesOfIds256To511AsMinusOne) {
    // The rows stand on both sides of each bound: 255 and 512 keep their ids, 256 and 511 become
    // -1. Presses and releases keep id 300, so a job that pairs a press with its moves cannot
    // match them by id in that range.
    struct Case {
        const char* what;
        void (KrellixAIApplication::*dispatch)(int, int, int);
        int id;
        const char* seen;
    } cases[] = {
        {"a move of a high touch", &KrellixAIApplication::DispatchTouchMove, 300, "job: TouchMove 5,6 id -1"},
        {"a move of touch 256", &KrellixAIApplication::DispatchTouchMove, 256, "job: TouchMove 5,6 id -1"},
        {"a move of touch 511", &KrellixAIApplication::DispatchTouchMove, 511, "job: TouchMove 5,6 id -1"},
        {"a move of a pad touch", &KrellixAIApplication::DispatchTouchMove, 512, "job: TouchMove 5,6 id 512"},
        {"a move of touch 255", &KrellixAIApplication::DispatchTouchMove, 255, "job: TouchMove 5,6 id 255"},
        {"a move of touch 0", &KrellixAIApplication::DispatchTouchMove, 0, "job: TouchMove 5,6 id 0"},
        {"a press of a high touch", &KrellixAIApplication::DispatchTouchDown, 300, "job: TouchDown 5,6 id 300"},
        {"a release of a high touch", &KrellixAIApplication::DispatchTouchUp, 300, "job: TouchUp 5,6 id 300"},
    };
    for (const Case& c : cases) {
        log.clear();
        ((*app).*c.dispatch)(5, 6, c.id);
        EXPECT_EQ(log, (std::vector<std::string>{c.seen})) << c.what;
    }
    log.clear();
    app->DispatchKeyDown(44);
    app->DispatchKeyUp(44);
    app->Resize(800, 480);
    app->OnInputAreasChanged();
    EXPECT_EQ(log, (std::vector<std::string>{"job: KeyDown 44", "job: KeyUp 44", "job: Resize 800x480",
                                             "job: InputAreasChanged"}));
    EXPECT_FALSE(app->IsTouchPadPresent());
}

using ApplicationFrameWithTimeServer = OnlineTest::WithSilentTimeServer<ApplicationFrame>;

TEST_F(ApplicationFrameWithTimeServer, FocusLossPausesTellsTheJobAndSavesAndFocusReturnRepeatsTheNetworkTimeRequest) {
    MarkDataLoaded();
    // The rows are one sequence, not separate cases: each starts in the state the last one left.
    // The request count is a running total, and saved stays true once the first focus loss has
    // written file 0. Focus coming back repeats a request only if one was made before, hence 0
    // after the first return and 2 after the second.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> seen;
        bool paused;
        bool saved;
        int networkTimeRequests;
    } steps[] = {
        {"focus lost", [&] { app->SetFocus(false); }, {"job: Focus out"}, true, true, 0},
        {"a touch while paused", [&] { app->DispatchTouchDown(1, 1, 0); }, {}, true, true, 0},
        {"a frame while paused", [&] { app->Frame(0.016f); }, {}, true, true, 0},
        {"focus back before any request", [&] { app->SetFocus(true); }, {"job: Focus in"}, false, true, 0},
        {"the menu asks for network time", [&] { app->RequestNetworkTime(); }, {}, false, true, 1},
        {"focus lost again", [&] { app->SetFocus(false); }, {"job: Focus out"}, true, true, 1},
        {"focus back repeats the request", [&] { app->SetFocus(true); }, {"job: Focus in"}, false, true, 2},
    };
    for (const Step& s : steps) {
        log.clear();
        s.act();
        EXPECT_EQ(log, s.seen) << s.what;
        EXPECT_EQ(app->IsPaused(), s.paused) << s.what;
        EXPECT_EQ(SaveExists(0), s.saved) << s.what;
        // A query cancelled before it was sent would not reach the server: wait for each before the next step.
        EXPECT_TRUE(server.WaitForQueries(s.networkTimeRequests)) << s.what;
        EXPECT_EQ(server.Queries(), s.networkTimeRequests) << s.what;
    }
    EXPECT_TRUE(SaveExists(1)) << "the second focus loss writes the next file";
}

TEST_F(ApplicationFrame, ConsoleLuaWaitsForAGameManagerAndRunsInOrder) {
    // A null connection marks the local console. The commands are only queued here; a frame runs
    // them, and without a GameManager the frame leaves all three in place.
    KrellixAIApplication::LuaCallbackEntry(app.Get(), "x = 1", nullptr);
    KrellixAIApplication::LuaCallbackEntry(app.Get(), "x = x + 10 error('stop') x = 0", nullptr);
    KrellixAIApplication::LuaCallbackEntry(app.Get(), "y = x * 2", nullptr);
    app->Update(0.016f);
    EXPECT_EQ(app->GetQueuedConsoleCommands(), 3u);
    // Creating the manager is enough for the next frame to find it; the test never hands it to the
    // application.
    Vorn::SmartPtr<GameManager> manager = new GameManager();
    manager->state.lua = new Vorn::Lua();
    app->Update(0.016f);
    EXPECT_EQ(app->GetQueuedConsoleCommands(), 0u);
    lua_State* L = manager->state.lua->GetState();
    // Emptying the stack puts x at index 1 and y at index 2.
    lua_settop(L, 0);
    lua_getglobal(L, "x");
    lua_getglobal(L, "y");
    // The first command sets x to 1, the second adds 10 and then fails before x = 0, and the third
    // still runs and doubles 11 to 22. An error ends its own command, not the queue.
    EXPECT_EQ(lua_tointeger(L, 1), 11);
    EXPECT_EQ(lua_tointeger(L, 2), 22);
}

TEST_F(ApplicationFrame, ConsoleLuaFromARemoteConnectionIsRefused) {
    // The connection is really an int, so the entry must refuse on the pointer being non-null and
    // must not read through it.
    int dummy = 0;
    KrellixAIApplication::LuaCallbackEntry(app.Get(), "x = 1",
                                           reinterpret_cast<Vorn::DebugOverlay::Connection*>(&dummy));
    EXPECT_EQ(app->GetQueuedConsoleCommands(), 0u);
}

TEST_F(ApplicationFrame, CashCommandsChangeTheShopsCashAndItsKey) {
    // Each row starts from 300. Leading blanks, a sign and trailing words are accepted, so "  +20
    // coins" gives 320; text without a number adds 0. A sum beyond the int range stops at
    // 2147483647 instead of wrapping to a negative amount.
    struct Case {
        void (*command)(void*, const Vorn::NarrowString&, Vorn::DebugOverlay::Connection*);
        const char* arguments;
        int cash;
    } cases[] = {
        {&KrellixAIApplication::AddCash, "250", 550},     {&KrellixAIApplication::AddCash, "", 300},
        {&KrellixAIApplication::AddCash, "-50", 250},     {&KrellixAIApplication::AddCash, "  +20 coins", 320},
        {&KrellixAIApplication::AddCash, "many", 300},    {&KrellixAIApplication::ZeroCash, "", 0},
        {&KrellixAIApplication::AddCash, "99999999999", 2147483647},
    };
    for (const Case& c : cases) {
        app->GetShop()->SetCashValue(300);
        c.command(app.Get(), c.arguments, nullptr);
        EXPECT_EQ(app->GetShop()->GetCash(), c.cash) << c.arguments;
        EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/cash"), c.cash) << c.arguments;
    }
}

TEST_F(ApplicationFrame, LevelCommandsOutsideAPlayedLevelTouchNoWorldAndSaySo) {
    // A world that exists while no gameplay job plays it (as one the preload thread is still building).
    Vorn::SmartPtr<GameManager> manager = new GameManager();
    manager->state.lua = new Vorn::Lua();
    manager->state.lua->OpenLibs(Vorn::Lua::kLibBase);
    // Stats and a counting GameWon give the commands something to change: were one to act on this
    // world, the score, a debug flag or won would show it.
    manager->state.stats = new KrellixAI::Stats();
    manager->state.lua->RunString("won = 0 function GameWon() won = won + 1 end");
    const struct {
        void (*command)(void*, const Vorn::NarrowString&, Vorn::DebugOverlay::Connection*);
        const char* name;
    } cases[] = {
        {&KrellixAIApplication::SwitchObstacleRendering, "obstacles"},
        {&KrellixAIApplication::SwitchObstaclesQTRendering, "obstaclesqt"},
        {&KrellixAIApplication::SwitchTriggersRendering, "triggers"},
        {&KrellixAIApplication::Win, "win"},
        {&KrellixAIApplication::AddPoints, "addpoints"},
        {&KrellixAIApplication::LuaStackEntry, "luastack"},
    };
    for (const auto& c : cases) {
        // A new capture for each command keeps one command's message from satisfying the check of
        // the next.
        SystemTest::ConsoleCapture console;
        c.command(app.Get(), "25", nullptr);
        EXPECT_TRUE(console.Contains(std::string(c.name) + ": no level is being played")) << c.name;
    }
    EXPECT_FALSE(manager->state.debugObstacles || manager->state.debugQuadTree || manager->state.debugTriggers);
    EXPECT_EQ(manager->state.stats->GetScore(), 0.0f);
    lua_State* L = manager->state.lua->GetState();
    lua_settop(L, 0);
    lua_getglobal(L, "won");
    EXPECT_EQ(lua_tointeger(L, -1), 0);
}

TEST_F(ApplicationFrame, TheUnsupportedScreenBlinksItsPromptAndExitsOnAPressOnly) {
    Enter(new UnsupportedJob(app.Get()));
    Job* job = app->GetCurrentJob();
    auto shown = [&] { return static_cast<UnsupportedJob*>(job)->IsPromptShown(); };
    // Quarter-second steps: hidden until the timer passes 0.3 s, shown until it passes 0.7 s.
    std::string pattern;
    // The job is updated directly because the application would cap each step at 0.1. The timer
    // starts again from zero at each change: 0.5 shows the prompt on the second frame, then 0.25,
    // 0.5 and 0.75 hide it on the fifth.
    for (int frame = 0; frame < 8; ++frame) {
        job->Update(0.25f);
        pattern += shown() ? '#' : '.';
    }
    EXPECT_EQ(pattern, ".###..##");
    // The move and the release come before the press, since the application stays quitting once a
    // press has asked for it.
    job->OnTouchMove(1, 1, 0);
    job->OnTouchUp(1, 1, 0);
    EXPECT_FALSE(app->IsQuitting());
    job->OnTouchDown(1, 1, 0);
    EXPECT_TRUE(app->IsQuitting());
}

// The exit is the handed shell's: a screen handed a stand-in with no engine side leaves the running one alone.
TEST_F(ApplicationFrame, TheUnsupportedScreenExitsOnlyTheApplicationItWasHanded) {
    GameTest::RecordingShell standIn;
    // The job is never entered, so the test calls Initialize and the press itself, and app keeps
    // its own current job.
    Vorn::SmartPtr<UnsupportedJob> job = new UnsupportedJob(&standIn);
    job->Initialize();
    job->OnTouchDown(1, 1, 0);
    EXPECT_FALSE(app->IsQuitting());
}

} // namespace
