// Job switching: the pending job, entering at the next update, and the transitions the jobs perform.

#include "game/job/EndGameJob.h"
#include "game/job/GameplayJob.h"
#include "game/job/InitJob.h"
#include "game/job/IntermediateJob.h"
#include "game/job/MainMenuJob.h"
#include "game/job/UnsupportedJob.h"
#include "game/network/ServerSync.h"
#include "gui/Screen.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace KrellixAI;

namespace {

using ShellTest::RecordingJob;

// The tests drive the fixture's application by hand: SwitchJob leaves a job pending, and the next
// Update enters it. RecordingJob writes its calls and its destruction to the shared log, so the
// order of entries shows both call order and lifetime. Tests that enter a first job clear the log
// afterwards, so that only the switch under test is compared. The transition tests use the real
// jobs and look at what they leave pending.
class JobSwitch : public ShellTest::ShellFixture {};

TEST_F(JobSwitch, APendingJobIsEnteredAtTheNextUpdateAndUpdatedInTheSameFrame) {
    // The counter belongs to a singleton, so the test compares against its value before the switch
    // instead of an absolute number.
    int syncs = ServerSync::GetInstance()->GetSyncRequests();
    app->SwitchJob(new RecordingJob("a", &log));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(app->GetCurrentJob(), nullptr);
    app->Update(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"a: Initialize", "a: Update 0.050000"}));
    EXPECT_EQ(ServerSync::GetInstance()->GetSyncRequests(), syncs + 1);
    EXPECT_EQ(app->GetPendingJob(), nullptr);
}

TEST_F(JobSwitch, TheSecondSwitchOfAFrameWinsAndTheFirstJobIsNeverEntered) {
    Enter(new RecordingJob("a", &log));
    log.clear();
    app->SwitchJob(new RecordingJob("b", &log));
    app->SwitchJob(new RecordingJob("c", &log));
    // The replaced job is destroyed inside the second SwitchJob call, not at the next update, and
    // without an Initialize.
    EXPECT_EQ(log, (std::vector<std::string>{"b: destroyed"}));
    app->Update(0.01f);
    // The current job lives until the update that performs the switch, and it is destroyed before
    // its successor is initialized.
    EXPECT_EQ(log, (std::vector<std::string>{"b: destroyed", "a: destroyed", "c: Initialize", "c: Update 0.010000"}));
}

TEST_F(JobSwitch, SwitchingToThePendingJobAgainKeepsIt) {
    Job* job = new RecordingJob("a", &log);
    app->SwitchJob(job);
    // Treating the same pointer as a replacement would destroy the job that is still pending; the
    // log would then hold "a: destroyed".
    app->SwitchJob(job);
    EXPECT_TRUE(log.empty());
    app->Update(0);
    EXPECT_EQ(app->GetCurrentJob(), job);
}

TEST_F(JobSwitch, FocusChangesAreNotToldWhileASwitchIsPending) {
    Enter(new RecordingJob("a", &log));
    log.clear();
    app->SwitchJob(new RecordingJob("b", &log));
    app->SetFocus(false);
    app->SetFocus(true);
    // Neither job may hear of it: "a" is about to be left and "b" has not been initialized yet.
    EXPECT_TRUE(log.empty());
}

TEST_F(JobSwitch, ASwitchAskedDuringFocusLossIsEnteredAtTheFirstFrameAfterFocusReturns) {
    Enter(new RecordingJob("a", &log));
    app->SetFocus(false);
    log.clear();
    app->SwitchJob(new RecordingJob("b", &log));
    app->Frame(0.016f);
    EXPECT_TRUE(log.empty());
    app->SetFocus(true);
    app->Update(0.016f);
    EXPECT_EQ(log.front(), "a: destroyed");
    EXPECT_EQ(log[1], "b: Initialize");
}

// What the application will enter next: the pending job's kind and map, or "exit".
std::string Outcome(KrellixAI::KrellixAIApplication& app) {
    // Quitting is checked before the pending job, so "exit" is the answer even if a job is pending
    // too.
    if (app.IsQuitting())
        return "exit";
    Job* job = app.GetPendingJob();
    if (!job)
        return "nothing";
    if (dynamic_cast<MainMenuJob*>(job))
        return "MainMenuJob";
    if (auto* gameplay = dynamic_cast<GameplayJob*>(job))
        return std::string("GameplayJob ") + gameplay->GetMapFile().c_str();
    if (auto* hop = dynamic_cast<IntermediateJob*>(job))
        return std::string("IntermediateJob ") + hop->GetMapFile().c_str();
    if (dynamic_cast<EndGameJob*>(job))
        return "EndGameJob";
    return "another job";
}

// Updates the current job until it asks for a switch or the job's time is up (seconds).
void RunUntilSwitch(KrellixAI::KrellixAIApplication& app, float seconds, float dt = 0.1f) {
    // Updating the job directly, not the application, leaves the requested job pending, where
    // Outcome can read it. With 10 seconds and the default step this is about 100 updates.
    for (float t = 0; t < seconds && !app.GetPendingJob() && !app.IsQuitting(); t += dt)
        app.GetCurrentJob()->Update(dt);
}

// Frames of the application, a few milliseconds apart, until done() (loader threads run meanwhile); false only
// when it never comes.
template <class Done>
bool FramesUntil(KrellixAI::KrellixAIApplication& app, Done done, float dt = 0.1f) {
    return VornTest::Eventually(
        [&] {
            // The condition is tested before the update, so a state already reached costs no
            // further step of the job.
            if (done())
                return true;
            app.GetCurrentJob()->Update(dt);
            return false;
        },
        std::chrono::milliseconds(2));
}

void RunLua(Mivo::Screen* screen, const char* code) { screen->GetLua()->RunString(code); }

TEST_F(JobSwitch, TheJobsPerformTheTransitionsOfTheGame) {
    // The main menu's own script is given here, so its methods can be driven.
    std::string app_dir = SystemTest::UseTestFolders().app;
    SystemTest::WriteHostFile(app_dir + "menu/mainmenu.lua", "-- empty menu\n");
    // The functions read the fixture's app when they are called, so each row builds its job after
    // Restart, on that row's application.
    struct Transition {
        const char* from;
        const char* event;
        std::function<Job*()> make;
        std::function<void(Job&)> drive;
        const char* to;
    } table[] = {
        {"InitJob", "loaded, more than 3 s, the movie ended", [&] { return new InitJob(app.Get()); },
         [&](Job&) { FramesUntil(*app, [&] { return app->GetPendingJob() != nullptr; }); }, "MainMenuJob"},
        {"UnsupportedJob", "a touch press", [&] { return new UnsupportedJob(app.Get()); },
         [](Job& job) { job.OnTouchDown(10, 10, 0); }, "exit"},
        {"MainMenuJob", "the Lua method StartGame", [&] { return new MainMenuJob(app.Get()); },
         [&](Job& job) {
             auto& menu = static_cast<MainMenuJob&>(job);
             // The menu has no screen until some updates have passed. A failed ASSERT here leaves
             // only this lambda; the row's outcome is still compared afterwards.
             ASSERT_TRUE(FramesUntil(*app, [&] { return menu.GetScreen() != nullptr; }));
             RunLua(menu.GetScreen(), "callback:StartGame('maps/01_01.xml')");
         },
         "GameplayJob maps/01_01.xml"},
        {"MainMenuJob", "the Lua method ExitApplication", [&] { return new MainMenuJob(app.Get()); },
         [&](Job& job) {
             auto& menu = static_cast<MainMenuJob&>(job);
             ASSERT_TRUE(FramesUntil(*app, [&] { return menu.GetScreen() != nullptr; }));
             RunLua(menu.GetScreen(), "callback:ExitApplication()");
         },
         "exit"},
        {"EndGameJob", "more than 9 s", [&] { return new EndGameJob(app.Get()); },
         [&](Job&) { RunUntilSwitch(*app, 10); },
         "IntermediateJob maps/04_01.xml"},
        {"EndGameJob", "a touch after more than 8 s", [&] { return new EndGameJob(app.Get()); },
         [&](Job& job) {
             // Steps of 0.05 up to 8.05 bring the plate past 8 s but well short of 9 s, so the
             // touch causes the switch, not the timeout.
             RunUntilSwitch(*app, 8.05f, 0.05f);
             job.OnTouchDown(1, 1, 0);
         },
         "IntermediateJob maps/04_01.xml"},
        {"IntermediateJob", "its first update, in the frame that enters it",
         [&] { return new IntermediateJob(app.Get(), "maps/02_03.xml"); }, [](Job&) {}, "GameplayJob maps/02_03.xml"},
    };
    for (const Transition& t : table) {
        SCOPED_TRACE(std::string(t.from) + " on " + t.event);
        Restart();
        Enter(t.make());
        // IntermediateJob asks for its switch within Enter, so its drive is empty and something is
        // already pending. The other jobs must have asked for nothing before they are driven.
        if (!dynamic_cast<IntermediateJob*>(app->GetCurrentJob())) {
            ASSERT_EQ(Outcome(*app), "nothing");
        }
        t.drive(*app->GetCurrentJob());
        EXPECT_EQ(Outcome(*app), t.to);
    }
}

TEST_F(JobSwitch, TheEndGamePlateIgnoresATouchAtExactlyEightSeconds) {
    Enter(new EndGameJob(app.Get()));
    Job* job = app->GetCurrentJob();
    // One step of 8.0 is exact in a float, whereas summed small steps could land on either side of
    // the limit.
    job->Update(8.0f);
    job->OnTouchDown(0, 0, 0);
    EXPECT_EQ(app->GetPendingJob(), nullptr);
    // The total is now 8.001 s, just past the limit, so the same touch is accepted.
    job->Update(0.001f);
    job->OnTouchDown(0, 0, 0);
    EXPECT_NE(app->GetPendingJob(), nullptr);
}

TEST_F(JobSwitch, TheBonusLevelIsStoryLevel61) {
    Enter(new EndGameJob(app.Get()));
    RunUntilSwitch(*app, 10);
    // The level number is already in the registry when the switch is requested, before the next
    // job is entered.
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/storylevel"), 61);
}

} // namespace

namespace {

class StartUpExit : public ShellTest::ShellFixture {};

TEST_F(StartUpExit, EndingTheProgramWhileTheLoaderRunsWaitsForIt) {
    // Thread timing differs from run to run, so several passes give the loader a chance to be
    // caught at different points.
    for (int run = 0; run < 5; ++run) {
        Restart();
        Vorn::g_registry->SetString("/config/savekey", ShellTest::kSaveKey);
        // The loader uses the services the application releases at its end.
        Enter(new InitJob(app.Get()));
        // No frames are run after Enter, so the loader may still be working when the application
        // is released. There is no assertion: the test passes if this returns without a crash or a
        // hang.
        app = nullptr;
    }
}

} // namespace
