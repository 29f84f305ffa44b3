// The gameplay job: the cut-scene before some story levels, the level built behind the loading screen, the five
// HUD questions of every frame, maps that cannot be played, a job dropped while its preload waits, and console Lua
// held back until the level is built.
#include "game/job/GameplayJob.h"

#include "engine/base/Console.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelFormat.h"
#include "engine/graphics/surface/Surface.h"
#include "game/level/GameManager.h"
#include "game/entity/EntityManager.h"
#include "game/interface/Hud.h"
#include "game/job/MainMenuJob.h"
#include "game/menu/Loading.h"
#include "game/audio/VibraController.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <thread>

using namespace KrellixAI;

namespace {

// Answers the HUD's questions from globals a test may change, counts ticks.
const char kGameLogic[] = "ticks = 0\n"
                          "reload, ammoA, ammoB, weapon, slowDown, bought = 0.5, 12, 90, 3, 0.25, 2.7\n"
                          "function Tick() ticks = ticks + 1 end\n"
                          "function CheckReload() return reload end\n"
                          "function CheckAmmo() return ammoA, ammoB end\n"
                          "function CheckWeapon() return weapon end\n"
                          "function CheckWeaponSlowDown() return slowDown end\n"
                          "function CheckNumBoughtWeapons() return bought end\n";

class GameplayJobTest : public ShellTest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        const std::string& app = SystemTest::UseTestFolders().app;
        std::filesystem::remove(app + "menu/autoaim.lua");
        SystemTest::WriteHostFile(app + "GameLogic.lua", kGameLogic);
        SystemTest::WriteHostFile(app + "maps/level.xml", "<map width=\"800\" height=\"600\"/>");
        SystemTest::WriteHostFile(app + "maps/level.lua", "EntityManager:Add(400, 300, EntityType.Player)");
        SystemTest::WriteHostFile(app + "maps/noplayer.xml", "<map width=\"800\" height=\"600\"/>");
        SystemTest::WriteHostFile(app + "maps/broken.xml", "<map width=\"800\" height=\"600\">");
        Vorn::g_registry->SetInt("/internal/storylevel", 2);
    }

    // Frames of the current job until done() (the preload runs meanwhile); false only when it never comes.
    bool FramesUntil(const std::function<bool()>& done) {
        return VornTest::Eventually(
            [&] {
                if (done())
                    return true;
                app->Update(0.016f);
                return false;
            },
            std::chrono::milliseconds(5));
    }
    GameplayJob* Current() { return dynamic_cast<GameplayJob*>(app->GetCurrentJob()); }
    // An auto-aim question that keeps the loading gate shut until a tap; answers its file.
    std::string WriteQuestion() {
        const std::string question = SystemTest::UseTestFolders().app + "menu/autoaim.lua";
        SystemTest::WriteHostFile(question,
                                  "function Screen:OnTouchUp(x, y, id) callback:Release() return true end\n");
        return question;
    }
    // Enters a job for the level and waits until its loading screen asks the question; null when it never does.
    GameplayJob* EnterAndWaitForTheQuestion() {
        Enter(new GameplayJob(app->GetServices(), "maps/level.xml"));
        Loading* loading = Current()->GetLoadingScreen();
        return VornTest::Eventually([&] { return loading->IsQuestionShown(); }) ? Current() : nullptr;
    }
    void RunLua(const char* code) { Current()->GetGameManager()->GetLua()->RunString(code); }
};

TEST_F(GameplayJobTest, ACutScenePlaysBeforeStoryLevelsOneTwentyOneAndFortyOne) {
    const struct {
        int level;
        const char* movie;
    } cases[] = {{1, "android_cs1.mp4"}, {21, "android_cs2.mp4"}, {41, "android_cs3.mp4"},
                 {2, nullptr},           {0, nullptr},            {61, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        if (c.movie)
            EXPECT_STREQ(GameplayJob::CutSceneOf(c.level), c.movie);
        else
            EXPECT_EQ(GameplayJob::CutSceneOf(c.level), nullptr);
    }

    // Story level 21: the movie first, no preload, input dropped; the preload starts once the movie is done
    // (at the next update here: the movie file does not exist).
    Vorn::g_registry->SetInt("/internal/storylevel", 21);
    Vorn::SmartPtr<GameplayJob> job = new GameplayJob(app->GetServices(), "maps/level.xml");
    job->Initialize();
    EXPECT_STREQ(Vorn::g_registry->GetString("/internal/levelfile"), "maps/level.xml");
    EXPECT_TRUE(job->IsWaitingForMovie());
    EXPECT_FALSE(job->IsPreloading());
    job->OnTouchDown(10, 10, 0);
    job->OnTouchUp(10, 10, 0);
    job->OnKeyDown(5);
    job->Update(0.016f);
    EXPECT_FALSE(job->IsWaitingForMovie());
    EXPECT_TRUE(job->IsPreloading());
    VornTest::Eventually(
        [&] {
            if (job->IsLoaded())
                return true;
            job->Update(0.016f);
            return false;
        },
        std::chrono::milliseconds(5));
    EXPECT_TRUE(job->IsLoaded());
}

TEST_F(GameplayJobTest, TheLevelIsBuiltBehindTheLoadingScreenThenRunsAndAsksTheHudQuestions) {
    Enter(new GameplayJob(app->GetServices(), "maps/level.xml"));
    GameplayJob* job = Current();
    EXPECT_FALSE(job->IsWaitingForMovie()) << "no movie before level 2";
    EXPECT_TRUE(job->IsPreloading()) << "the preload starts with the job";
    EXPECT_EQ(job->GetGameManager(), nullptr) << "not the main thread's before the join";
    ASSERT_TRUE(FramesUntil([&] { return job->IsLoaded(); }));
    EXPECT_EQ(job->GetLoadingScreen(), nullptr) << "released at the join";
    GameManager* game = job->GetGameManager();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GameManager::s_instance, game);
    EXPECT_NE(game->state.player, nullptr);

    // The frame of the join already asked the questions.
    const LevelState::HudFeed& hud = game->state.hudFeed;
    EXPECT_EQ(hud.reload, 0.5f);
    EXPECT_EQ(hud.ammo[0], 12);
    EXPECT_EQ(hud.ammo[1], 90);
    EXPECT_EQ(hud.weapon, 3);
    EXPECT_EQ(hud.boughtWeapons, 2);
    EXPECT_EQ(game->state.entityManager->playerAcceleration, 0.25f);

    // Asked again every frame: a new answer replaces the pair.
    RunLua("ammoB = 89");
    app->Update(0.016f);
    EXPECT_EQ(hud.ammo[0], 12);
    EXPECT_EQ(hud.ammo[1], 89);
    EXPECT_EQ(lua_gettop(game->GetLua()->GetState()), 0) << "every answer popped";
}

TEST_F(GameplayJobTest, TheAnswersAndTheRoundedMultiplierReachTheHud) {
    Enter(new GameplayJob(app->GetServices(), "maps/level.xml"));
    ASSERT_TRUE(FramesUntil([&] { return Current()->IsLoaded(); }));
    GameManager* game = Current()->GetGameManager();
    KrellixAI::Hud* panel = game->GetHud();
    ASSERT_NE(panel, nullptr);
    // The HUD draws what its feed holds and takes the reload as it draws the frame.
    Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(64, 64, Vorn::PF_RGBA8888);
    Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(pixels.Get());
    const HudFeed& feed = game->state.hudFeed;
    EXPECT_EQ(feed.weapon, 3);
    EXPECT_EQ(feed.boughtWeapons, 2);
    EXPECT_EQ(feed.ammo[0], 12);
    EXPECT_TRUE(panel->IsAmmunitionTextStale());
    EXPECT_EQ(feed.multiplier, 1) << "never the -1 the HUD starts with";
    EXPECT_TRUE(feed.multiplierChanged);
    panel->Render(target);
    EXPECT_EQ(panel->GetReloadProgress(), 0.5f);

    // Once the texts are built (as drawing does), the same answers mark nothing; a new second ammo value does.
    EXPECT_FALSE(panel->IsAmmunitionTextStale());
    app->Update(0.016f);
    EXPECT_FALSE(panel->IsAmmunitionTextStale());
    EXPECT_FALSE(feed.multiplierChanged);
    RunLua("ammoB = 89 weapon = 7 reload = 1");
    app->Update(0.016f);
    EXPECT_TRUE(panel->IsAmmunitionTextStale());
    EXPECT_EQ(feed.ammo[0], 12);
    EXPECT_EQ(feed.weapon, 7);
    panel->Render(target);
    EXPECT_TRUE(panel->IsReloadEndRunning()) << "the reload finished";

    // The multiplier is rounded half up, and marked only when the rounded value changes.
    const struct {
        float multiplier;
        int shown;
        bool changed;
    } cases[] = {{2.49f, 2, true}, {2.5f, 3, true}, {3.4f, 3, false}, {1.0f, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.multiplier);
        game->GetStats()->multiplier = c.multiplier;
        game->UpdateHud(0);
        EXPECT_EQ(feed.multiplier, c.shown);
        EXPECT_EQ(feed.multiplierChanged, c.changed);
    }
}

TEST_F(GameplayJobTest, QuestionsThatFailReadAsZeroAndLeaveThePlayersAccelerationAlone) {
    Enter(new GameplayJob(app->GetServices(), "maps/level.xml"));
    ASSERT_TRUE(FramesUntil([&] { return Current()->IsLoaded(); }));
    GameManager* game = Current()->GetGameManager();
    RunLua("CheckReload = nil CheckAmmo = nil CheckWeapon = function() error('no weapon') end "
           "CheckWeaponSlowDown = nil CheckNumBoughtWeapons = nil");
    app->Update(0.016f);
    const LevelState::HudFeed& hud = game->state.hudFeed;
    EXPECT_EQ(hud.reload, 0.0f);
    EXPECT_EQ(hud.ammo[0], 0);
    EXPECT_EQ(hud.weapon, 0);
    EXPECT_EQ(hud.boughtWeapons, 0);
    EXPECT_EQ(hud.ammo[1], 0);
    EXPECT_EQ(game->state.entityManager->playerAcceleration, 0.25f) << "the last answer stays";
    EXPECT_EQ(lua_gettop(game->GetLua()->GetState()), 0) << "no error text left behind";
}

TEST_F(GameplayJobTest, TheMenuDumpShowsTheInGameMenuOnceTheLevelPlays) {
    Enter(new GameplayJob(app->GetServices(), "maps/level.xml"));
    GameplayJob* job = Current();
    {
        SystemTest::ConsoleCapture console;
        job->DumpMenuState();
        EXPECT_FALSE(console.Contains("menu state dump")) << "nothing while the level is built";
    }
    ASSERT_TRUE(FramesUntil([&] { return job->IsLoaded(); }));
    ASSERT_NE(job->GetGameManager()->state.owned.menuInGame.Get(), nullptr);
    SystemTest::ConsoleCapture console;
    job->DumpMenuState();
    EXPECT_TRUE(console.Contains("menu state dump"));
}

TEST_F(GameplayJobTest, AMapThatCannotBePlayedReturnsToTheMainMenu) {
    for (const char* map : {"maps/missing.xml", "maps/broken.xml", "maps/noplayer.xml", "ab"}) {
        SCOPED_TRACE(map);
        Enter(new GameplayJob(app->GetServices(), map));
        SystemTest::ConsoleCapture console;
        ASSERT_TRUE(FramesUntil([&] { return dynamic_cast<MainMenuJob*>(app->GetPendingJob()) != nullptr; }));
        EXPECT_TRUE(console.Contains("cannot be played")) << map;
        EXPECT_EQ(Current()->GetGameManager(), nullptr) << "the broken world is gone";
        app->SwitchJob(nullptr);
        app->Update(0);
    }
}

TEST_F(GameplayJobTest, TheMapCommandRebuildsTheLevelOrReturnsToTheMenu) {
    Enter(new GameplayJob(app->GetServices(), "maps/level.xml"));
    ASSERT_TRUE(FramesUntil([&] { return Current()->IsLoaded(); }));
    GameplayJob* job = Current();
    ASSERT_TRUE(job->LoadLevel("maps/level.xml"));
    EXPECT_EQ(GameManager::s_instance, job->GetGameManager()) << "the old world released first";
    app->Update(0.016f);
    EXPECT_EQ(app->GetPendingJob(), nullptr);

    EXPECT_FALSE(job->LoadLevel("maps/noplayer.xml"));
    app->Update(0.016f);
    EXPECT_NE(dynamic_cast<MainMenuJob*>(app->GetPendingJob()), nullptr);
}

TEST_F(GameplayJobTest, AJobDroppedWhileTheQuestionWaitsOpensTheGateOnceAndBuildsNothing) {
    const std::string question = WriteQuestion();
    {
        Vorn::SmartPtr<GameplayJob> job = new GameplayJob(app->GetServices(), "maps/level.xml");
        job->Initialize();
        Loading* loading = job->GetLoadingScreen();
        ASSERT_TRUE(VornTest::Eventually([&] { return loading->IsQuestionShown(); }));
        EXPECT_FALSE(loading->IsGateOpen()) << "the preload waits for an answer";
        // A touch with an id of 256 or more never reaches the question.
        job->OnTouchDown(10, 10, 300);
        job->OnTouchUp(10, 10, 300);
        EXPECT_FALSE(loading->IsGateOpen());
    }
    EXPECT_EQ(GameManager::s_instance, nullptr) << "no level was built for a job that is gone";
    std::filesystem::remove(question);
}

// A run driven by its frames starts none while the loader works: the preload counts as working until it waits
// for the player's answer, not while it waits (the answer comes in a frame), and again from the answer until the
// level is built.
TEST_F(GameplayJobTest, ThePreloadWorksUntilTheQuestionAndFromTheAnswerUntilTheLevelIsBuilt) {
    const std::string question = WriteQuestion();
    GameplayJob* job = EnterAndWaitForTheQuestion();
    ASSERT_NE(job, nullptr);
    Loading* loading = job->GetLoadingScreen();
    ASSERT_TRUE(VornTest::Eventually([&] { return !job->IsLoaderWorking(); })) << "never waited for the answer";
    EXPECT_TRUE(loading->IsWaitingAtGate());
    EXPECT_FALSE(job->IsLoaderWorking()) << "still waiting";

    job->OnTouchDown(20, 20, 0);
    job->OnTouchUp(20, 20, 0);
    EXPECT_TRUE(job->IsLoaderWorking()) << "the answer lets it work on, before its thread has even woken";
    ASSERT_TRUE(VornTest::Eventually([&] { return !job->IsLoaderWorking(); })) << "the level was never built";
    ASSERT_TRUE(FramesUntil([&] { return job->IsLoaded(); }));
    EXPECT_FALSE(job->IsLoaderWorking());
    std::filesystem::remove(question);
}

TEST_F(GameplayJobTest, LevelCommandsWaitForTheBuiltLevelAndThenActOnIt) {
    using KrellixAI::KrellixAIApplication;
    const std::string question = WriteQuestion();
    GameplayJob* job = EnterAndWaitForTheQuestion();
    ASSERT_NE(job, nullptr);
    {
        // While loading, a world the preload may be building is not the commands' to touch.
        Vorn::SmartPtr<GameManager> building = new GameManager();
        SystemTest::ConsoleCapture console;
        KrellixAIApplication::SwitchObstacleRendering(app.Get(), "", nullptr);
        KrellixAIApplication::AddPoints(app.Get(), "10", nullptr);
        EXPECT_FALSE(building->state.debugObstacles);
        EXPECT_TRUE(console.Contains("obstacles: no level is being played"));
        EXPECT_TRUE(console.Contains("addpoints: no level is being played"));
    }

    job->OnTouchDown(20, 20, 0);
    job->OnTouchUp(20, 20, 0);
    ASSERT_TRUE(FramesUntil([&] { return job->IsLoaded(); }));
    GameManager* game = job->GetGameManager();
    RunLua("won = 0 function GameWon() won = won + 1 end");
    KrellixAIApplication::SwitchObstacleRendering(app.Get(), "", nullptr);
    KrellixAIApplication::SwitchObstaclesQTRendering(app.Get(), "", nullptr);
    KrellixAIApplication::SwitchTriggersRendering(app.Get(), "", nullptr);
    EXPECT_TRUE(game->state.debugObstacles && game->state.debugQuadTree && game->state.debugTriggers);
    KrellixAIApplication::SwitchObstacleRendering(app.Get(), "", nullptr);
    EXPECT_FALSE(game->state.debugObstacles);
    KrellixAIApplication::Win(app.Get(), "", nullptr);
    float score = game->GetStats()->GetScore();
    KrellixAIApplication::AddPoints(app.Get(), "25", nullptr);
    EXPECT_EQ(game->GetStats()->GetScore(), score + 25.0f);
    KrellixAIApplication::LuaStackEntry(app.Get(), "", nullptr);
    lua_State* L = game->GetLua()->GetState();
    lua_settop(L, 0);
    lua_getglobal(L, "won");
    EXPECT_EQ(lua_tointeger(L, -1), 1);
    lua_pop(L, 1);
    std::filesystem::remove(question);
}

TEST_F(GameplayJobTest, ConsoleLuaWaitsUntilTheLevelIsBuiltAndRunsInIt) {
    const std::string question = WriteQuestion();
    GameplayJob* job = EnterAndWaitForTheQuestion();
    ASSERT_NE(job, nullptr);
    KrellixAI::KrellixAIApplication::LuaCallbackEntry(app.Get(), "consoleRan = ticks", nullptr);
    app->Update(0.016f);
    EXPECT_EQ(app->GetQueuedConsoleCommands(), 1u) << "not while the preload builds the level";

    job->OnTouchDown(20, 20, 0);
    job->OnTouchUp(20, 20, 0);
    ASSERT_TRUE(FramesUntil([&] { return job->IsLoaded(); }));
    app->Update(0.016f);
    EXPECT_EQ(app->GetQueuedConsoleCommands(), 0u);
    lua_State* L = job->GetGameManager()->GetLua()->GetState();
    lua_getglobal(L, "consoleRan");
    EXPECT_EQ(lua_tointeger(L, -1), 1) << "after the level's first tick";
    lua_pop(L, 1);
    std::filesystem::remove(question);
}

// A map script that would never let the level finish loading (a loop without end, one that swallows the stop with
// pcall, one in a coroutine, a pattern that backtracks for ages inside one call, a table that grows without end, a
// group of a thousand million monsters) is stopped by the guard of the level's scripts: the Lua host reports it,
// and the level is built with what the script made before it. Every case has all the time it needs, so that a
// busy machine's slowness does not stop it first: each meets one budget only, of instructions, memory or monsters.
TEST_F(GameplayJobTest, AMapScriptThatWouldNeverFinishIsStoppedAndTheLevelLoads) {
    const std::string& folder = SystemTest::UseTestFolders().app;
    constexpr int kAllTheTime = 600000;
    constexpr const char* kRanTooLong = "ran too long (more than 20000000 instructions)";
    const struct {
        const char* name;
        const char* script;
        const char* why;
    } cases[] = {
        {"endless", "while true do end", kRanTooLong},
        {"swallowed", "while true do pcall(function() while true do end end) end", kRanTooLong},
        {"coroutine", "coroutine.wrap(function() while true do end end)()", kRanTooLong},
        {"pattern", "string.find(('a'):rep(40), ('a?'):rep(40) .. ('a'):rep(40))", kRanTooLong},
        {"growing", "local t = {} for i = 1, 1e9 do t[i] = ('' .. i):rep(16384) end", "not enough memory"},
        {"huge", "for i = 1, 1e9 do EntityManager:AddDelayed(400, 300, EntityType.OctopusSimple) end",
         "more than 1000 monsters waiting to spawn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemTest::WriteHostFile(folder + "maps/" + c.name + ".xml", "<map width=\"800\" height=\"600\"/>");
        SystemTest::WriteHostFile(folder + "maps/" + c.name + ".lua",
                                  std::string("EntityManager:Add(400, 300, EntityType.Player)\n") + c.script);
        SystemTest::ConsoleCapture console;
        Vorn::SmartPtr<GameplayJob> job = new GameplayJob(app->GetServices(), std::string("maps/") + c.name + ".xml");
        job->SetLoadBudget(20000000, kAllTheTime);
        Enter(job.Get());
        ASSERT_TRUE(FramesUntil([&] { return job->IsLoaded(); }));
        EXPECT_TRUE(console.Contains("Fatal error reading file maps/" + std::string(c.name) + ".lua"));
        EXPECT_TRUE(console.Contains(c.why));
        EXPECT_FALSE(console.Contains("cannot be played"));
        ASSERT_NE(job->GetGameManager(), nullptr);
        EXPECT_NE(job->GetGameManager()->GetPlayer(), nullptr);
        job = nullptr;
        app->SwitchJob(nullptr);
        app->Update(0);
    }
}

// The load's allowance of instructions is the shipped one: a map script may count to ninety million, and one that
// counts to a hundred and twenty million is stopped. Time is no limit here: a busy machine counts slowly.
TEST_F(GameplayJobTest, AMapScriptMayCountFarButNotWithoutEnd) {
    const std::string& folder = SystemTest::UseTestFolders().app;
    for (const auto& [steps, stopped] : {std::pair{"9e7", false}, std::pair{"1.2e8", true}}) {
        SCOPED_TRACE(steps);
        SystemTest::WriteHostFile(folder + "maps/counting.xml", "<map width=\"800\" height=\"600\"/>");
        const std::string script = std::string("EntityManager:Add(400, 300, EntityType.Player)\n") +
                                   "for i = 1, " + steps + " do end";
        SystemTest::WriteHostFile(folder + "maps/counting.lua", script);
        SystemTest::ConsoleCapture console;
        GameplayJob* job = new GameplayJob(app->GetServices(), "maps/counting.xml");
        job->SetLoadBudget(KrellixAI::LevelScripts::kLoadInstructions, 600000);
        Enter(job);
        ASSERT_TRUE(FramesUntil([&] { return Current()->IsLoaded(); }));
        EXPECT_EQ(console.Contains("the level's scripts ran too long (more than 100000000 instructions)"), stopped);
        app->SwitchJob(nullptr);
        app->Update(0);
    }
}

// Leaving the game while a map script runs on (here without a budget or a time limit that would end it, in a
// coroutine, which the state's main thread does not see) stops the script at once: the job's end returns, and no
// level stays.
TEST_F(GameplayJobTest, LeavingWhileAMapScriptRunsOnStopsItAtOnce) {
    const std::string& folder = SystemTest::UseTestFolders().app;
    SystemTest::WriteHostFile(folder + "maps/endless.xml", "<map width=\"800\" height=\"600\"/>");
    SystemTest::WriteHostFile(folder + "maps/endless.lua", "EntityManager:Add(400, 300, EntityType.Player)\n"
                                                           "coroutine.wrap(function() while true do end end)()");
    Vorn::SmartPtr<GameplayJob> job = new GameplayJob(app->GetServices(), "maps/endless.xml");
    job->SetLoadBudget(std::numeric_limits<long long>::max(), std::numeric_limits<int>::max());
    Enter(job.Get());
    ASSERT_TRUE(FramesUntil([&] { return job->IsBuildingLevel(); }));
    SystemTest::ConsoleCapture console;
    job = nullptr;
    app = nullptr;   // the end of the program
    EXPECT_TRUE(console.Contains("abandoned"));
    EXPECT_EQ(GameManager::s_instance, nullptr);
}

// The job hands its services to the level it builds, so a test passes stand-ins and sets nothing global. The
// controller made last is the one VibraController::GetInstance() returns: the level must leave it alone.
class GameplayJobServicesTest : public GameplayJobTest {
protected:
    // Made before the job and released after it (the fixture's TearDown releases the application and its job).
    Vorn::SmartPtr<VibraController> standIn = new VibraController();
    Vorn::SmartPtr<VibraController> newest = new VibraController();
    Services services;
};

TEST_F(GameplayJobServicesTest, TheLevelReachesTheVibrationHandedToTheJob) {
    ASSERT_EQ(VibraController::GetInstance(), newest.Get());
    services.vibration = standIn.Get();
    services.shell = app.Get();
    Enter(new GameplayJob(services, "maps/level.xml"));
    ASSERT_TRUE(FramesUntil([&] { return Current()->IsLoaded(); }));
    GameManager* game = Current()->GetGameManager();
    EXPECT_EQ(&game->GetServices(), &services) << "the job's object, not a copy";

    RunLua("VibraController:StartLoop(0.1, 0.2, -1)");
    EXPECT_TRUE(standIn->IsLooping()) << "the level's script reaches the stand-in";
    EXPECT_FALSE(newest->IsLooping());

    newest->StartVibrationLoop(0.1f, 0.2f, -1);
    game->EasePause(true);
    EXPECT_FALSE(standIn->IsLooping()) << "the pause stops the handed-in vibration";
    EXPECT_TRUE(newest->IsLooping()) << "and not the global one";
}

} // namespace
