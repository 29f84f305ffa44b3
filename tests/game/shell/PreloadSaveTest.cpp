// Focus loss and the program's end while a job's loader thread runs scripts that write the progress: the save
// waits for the join and holds what the scripts wrote whole. Run under ThreadSanitizer too (scripts/
// test-threads.sh): a save that read the registry while a loader wrote it would be a data race there.

#include "game/level/GameManager.h"
#include "game/progression/SaveFiles.h"
#include "game/job/GameplayJob.h"
#include "game/job/InitJob.h"
#include "game/job/MainMenuJob.h"
#include "game/menu/Loading.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

using namespace KrellixAI;

namespace {

using KrellixAI::KrellixAIApplication;

// Each script marks a change as begun, works a while, then marks it done: a save taken in between would hold
// "half".
const char kGameLogic[] = "registry:Set('/krellix/levelstarts', (registry:Get('/krellix/levelstarts') or 0) + 1)\n"
                          "registry:Set('/krellix/build', 'half')\n"
                          "local x = 0 for i = 1, 2000000 do x = x + i end\n"
                          "registry:Set('/krellix/build', 'whole')\n"
                          "function Tick() end\n";
const char kQuestion[] = "registry:Set('/krellix/question', 'asked')\n"
                         "function Screen:OnTouchUp(x, y, id) callback:Release() return true end\n";
// The menu's script also asks for a save from its preload thread, as its free-cash repair does.
const char kMainMenu[] = "registry:Set('/krellix/menu', 'half')\n"
                         "callback:Save()\n"
                         "local x = 0 for i = 1, 3000000 do x = x + i end\n"
                         "registry:Set('/krellix/menu', 'whole')\n";

class PreloadSave : public ShellTest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        const std::string& folder = SystemTest::UseTestFolders().app;
        for (const auto& [name, text] : std::initializer_list<std::pair<std::string, std::string>>{
                 {"GameLogic.lua", kGameLogic},
                 {"menu/autoaim.lua", kQuestion},
                 {"menu/mainmenu.lua", kMainMenu},
                 {"maps/level.xml", "<map width=\"800\" height=\"600\"/>"},
                 {"maps/level.lua", "EntityManager:Add(400, 300, EntityType.Player)"}}) {
            SystemTest::WriteHostFile(folder + name, text);
            written.push_back(folder + name);
        }
        Vorn::g_registry->SetInt("/internal/storylevel", 2);
        MarkDataLoaded();
    }
    void TearDown() override {
        app = nullptr;
        for (const std::string& path : written)
            std::filesystem::remove(path);
        ShellFixture::TearDown();
    }

    // No save while the current job's loader owns the registry. On a busy machine the loader may already have ended
    // and been joined by the frame that started it, and then a save may come at once: only a loader still running
    // after the save was looked for was running when it was.
    void ExpectNoSaveWhileTheLoaderRuns(const char* loader) {
        const bool saved = SaveExists(0);
        if (app->GetCurrentJob()->IsLoaderRunning()) {
            EXPECT_FALSE(saved) << "not while " << loader << " owns the registry";
        }
    }
    bool FramesUntil(const std::function<bool()>& done) {
        return VornTest::Eventually(
            [&] {
                if (done())
                    return true;
                if (app)
                    app->Update(0.016f);
                return false;
            },
            std::chrono::milliseconds(5));
    }
    // Enters a level and waits until its preload waits at the gate for the question's answer.
    GameplayJob* EnterTheLevelUntilTheQuestion() {
        Enter(new GameplayJob(app->GetServices(), "maps/level.xml"));
        auto* job = dynamic_cast<GameplayJob*>(app->GetCurrentJob());
        Loading* loading = job->GetLoadingScreen();
        return VornTest::Eventually([&] { return loading->IsQuestionShown(); }) ? job : nullptr;
    }
    static void Answer(GameplayJob* job) {
        job->OnTouchDown(20, 20, 0);
        job->OnTouchUp(20, 20, 0);
    }
    // The newest save, read back; null when none is there.
    static Vorn::SmartPtr<Vorn::Registry> ReadNewest() {
        Vorn::SmartPtr<Vorn::Registry> read = new Vorn::Registry();
        if (SaveFiles::LoadNewest(*read, ShellTest::kSaveKey).loaded == 0)
            return nullptr;
        return read;
    }
    static std::string Text(Vorn::Registry* registry, const char* path) {
        const char* text = registry ? registry->GetString(path) : nullptr;
        return text ? text : "";
    }
    static int Count(Vorn::Registry* registry) { return registry ? registry->GetInt(SaveFiles::kSaveCountPath) : 0; }

    std::vector<std::string> written;
};

TEST_F(PreloadSave, FocusLossDuringTheLevelsPreloadSavesOnceAfterTheJoin) {
    GameplayJob* job = EnterTheLevelUntilTheQuestion();
    ASSERT_NE(job, nullptr);
    // At the gate (the question's script has written) and while the level is built.
    app->SetFocus(false);
    app->SetFocus(true);
    ExpectNoSaveWhileTheLoaderRuns("the preload");
    Answer(job);
    app->SetFocus(false);
    app->SetFocus(true);
    EXPECT_FALSE(SaveExists(0));
    EXPECT_TRUE(app->IsSaveWaiting());

    ASSERT_TRUE(FramesUntil([&] { return job->IsLoaded(); }));
    Vorn::SmartPtr<Vorn::Registry> saved = ReadNewest();
    EXPECT_EQ(Text(saved.Get(), "/krellix/question"), "asked");
    EXPECT_EQ(Text(saved.Get(), "/krellix/build"), "whole");
    EXPECT_EQ(Count(saved.Get()), 1) << "the asks were one save";
}

TEST_F(PreloadSave, TheEndDuringTheLevelsPreloadSavesTheWholeChangeAfterTheJoin) {
    // While the preload waits for the question's answer (the job opens the gate and builds nothing), and while
    // the level is being built.
    for (bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "while the level is built" : "at the gate");
        ShellTest::RemoveSaves();
        if (!app) {
            Restart();
            Vorn::g_registry->SetInt("/internal/storylevel", 2);
            MarkDataLoaded();
        }
        GameplayJob* job = EnterTheLevelUntilTheQuestion();
        ASSERT_NE(job, nullptr);
        if (answered) {
            Answer(job);
            ASSERT_TRUE(VornTest::Eventually([&] { return job->IsBuildingLevel(); }));
        }
        app = nullptr;
        Vorn::SmartPtr<Vorn::Registry> saved = ReadNewest();
        ASSERT_TRUE(saved);
        EXPECT_EQ(Text(saved.Get(), "/krellix/question"), "asked");
        EXPECT_EQ(Text(saved.Get(), "/krellix/build"), answered ? "whole" : "");
        EXPECT_EQ(Count(saved.Get()), 1) << "the application's and the level's asks were one save";
        EXPECT_EQ(GameManager::s_instance, nullptr);
    }
}

TEST_F(PreloadSave, FocusLossDuringTheMainMenusPreloadSavesAfterTheJoin) {
    Enter(new MainMenuJob(app.Get()));
    auto* menu = dynamic_cast<MainMenuJob*>(app->GetCurrentJob());
    app->SetFocus(false);
    app->SetFocus(true);
    ExpectNoSaveWhileTheLoaderRuns("the preload");
    ASSERT_TRUE(FramesUntil([&] { return menu->IsPreloaded(); }));
    Vorn::SmartPtr<Vorn::Registry> saved = ReadNewest();
    EXPECT_EQ(Text(saved.Get(), "/krellix/menu"), "whole");
    EXPECT_EQ(Count(saved.Get()), 1);
}

TEST_F(PreloadSave, ASaveTheMenusScriptAsksForOnItsPreloadIsWrittenAfterTheJoin) {
    Enter(new MainMenuJob(app.Get()));
    auto* menu = dynamic_cast<MainMenuJob*>(app->GetCurrentJob());
    EXPECT_FALSE(SaveExists(0));
    ASSERT_TRUE(FramesUntil([&] { return menu->IsPreloaded(); }));
    Vorn::SmartPtr<Vorn::Registry> saved = ReadNewest();
    EXPECT_EQ(Text(saved.Get(), "/krellix/menu"), "whole");
    EXPECT_EQ(Count(saved.Get()), 1);
}

TEST_F(PreloadSave, TheEndDuringTheMainMenusPreloadSavesTheWholeChange) {
    Enter(new MainMenuJob(app.Get()));
    app = nullptr;
    Vorn::SmartPtr<Vorn::Registry> saved = ReadNewest();
    EXPECT_EQ(Text(saved.Get(), "/krellix/menu"), "whole");
    EXPECT_EQ(Count(saved.Get()), 1) << "the script's ask and the end's were one save";
}

TEST_F(PreloadSave, FocusLossAndTheEndDuringStartUpSaveWhatTheLoaderLoaded) {
    Vorn::g_registry->SetBool("/internal/dataloaded", false);
    Enter(new InitJob(app.Get()));
    app->SetFocus(false);
    app->SetFocus(true);
    ExpectNoSaveWhileTheLoaderRuns("the start-up loader");
    ASSERT_TRUE(FramesUntil([&] { return !app->GetCurrentJob()->IsLoaderRunning(); }));
    Vorn::SmartPtr<Vorn::Registry> saved = ReadNewest();
    EXPECT_EQ(Count(saved.Get()), 1) << "written once the loader was joined";
    bool firstRun = true;
    EXPECT_TRUE(saved && saved->TryGetBool("/krellix/firstrun", &firstRun) && !firstRun);

    // The end while a second start-up loads: written after the join, into the file after the newest.
    Restart();
    Vorn::g_registry->SetString("/config/savekey", ShellTest::kSaveKey);
    Enter(new InitJob(app.Get()));
    app = nullptr;
    EXPECT_TRUE(SaveExists(2));
    EXPECT_EQ(Count(ReadNewest().Get()), 3) << "after the first run's focus loss and end";
}

} // namespace
