// When the application writes saves: one per event however many parts of the game ask, never while a job's
// loader owns the registry (the save follows the join), and the notice the player gets when progress cannot be
// written or read.

#include "game/progression/SaveFiles.h"
#include "game/job/InitJob.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace KrellixAI;

namespace {

using KrellixAI::KrellixAIApplication;
using Problem = KrellixAI::KrellixAIApplication::ProgressProblem;
using ShellTest::RecordingJob;

// Asks for saves the way the game does: several for one focus change (the game manager's focus handler and its
// pause), several in a frame, one more when it goes.
class AskingJob : public RecordingJob {
public:
    AskingJob(KrellixAIApplication* app, std::vector<std::string>* log) : RecordingJob("asking", log), app(app) {}
    ~AskingJob() override { app->Save(); }
    void OnFocusChanged(bool active) override {
        if (!active) {
            app->Save();
            app->Save();
        }
    }
    void Update(float) override {
        for (int i = 0; i < 3; ++i)
            app->Save();
    }

private:
    KrellixAIApplication* app;
};

class SaveEvents : public ShellTest::ShellFixture {
protected:
    // The save count of the newest file; 0 without one.
    int NewestCount() {
        Vorn::SmartPtr<Vorn::Registry> read = new Vorn::Registry();
        SaveFiles::LoadNewest(*read, ShellTest::kSaveKey);
        return read->GetInt(SaveFiles::kSaveCountPath);
    }
};

TEST_F(SaveEvents, OneFocusLossOneFrameAndTheEndWriteOneSaveEach) {
    MarkDataLoaded();
    Enter(new AskingJob(app.Get(), &log));
    EXPECT_EQ(NewestCount(), 1) << "the frame that entered the job";
    app->SetFocus(false);
    EXPECT_EQ(NewestCount(), 2) << "the focus loss";
    app->SetFocus(true);
    EXPECT_EQ(NewestCount(), 2) << "the focus return asks for none";
    app->Update(0.016f);
    EXPECT_EQ(NewestCount(), 3) << "the frame";
    app = nullptr;
    EXPECT_EQ(NewestCount(), 4) << "the end: the application's and the job's ask";
    // Every file is another generation: the rotation still holds two older states.
    EXPECT_TRUE(SaveExists(0) && SaveExists(1) && SaveExists(2));
}

TEST_F(SaveEvents, NoSaveIsWrittenWhileALoaderOwnsTheRegistryAndTheAskedOneFollowsTheJoin) {
    MarkDataLoaded();
    auto* job = new RecordingJob("loading", &log);
    job->loaderRunning = true;
    Enter(job);
    app->Save();
    app->SetFocus(false);
    app->SetFocus(true);
    app->Update(0.016f);
    EXPECT_FALSE(SaveExists(0)) << "nothing while the loader runs";
    EXPECT_TRUE(app->IsSaveWaiting());

    job->loaderRunning = false;   // as the job's update joins its loader
    app->Update(0.016f);
    EXPECT_TRUE(SaveExists(0));
    EXPECT_FALSE(app->IsSaveWaiting());
    app->Update(0.016f);
    EXPECT_FALSE(SaveExists(1)) << "the asks were one save";
}

TEST_F(SaveEvents, TheEndSavesAfterTheJobsWhoseLoaderStillRuns) {
    MarkDataLoaded();
    auto* job = new RecordingJob("loading", &log);
    job->loaderRunning = true;
    Enter(job);
    app = nullptr;
    EXPECT_TRUE(SaveExists(0)) << "written once the job (and its loader) had gone";
}

// The save folder's files made unwritable for any user: a folder stands where each file goes.
void BlockSaveFiles() {
    for (int slot = 0; slot < 3; ++slot)
        std::filesystem::create_directories(SystemTest::UseTestFolders().data + "save_config_" +
                                            std::to_string(slot) + ".xml/kept");
}

TEST_F(SaveEvents, ASaveThatCannotBeWrittenIsToldOnceWhenTheJobCanShowIt) {
    MarkDataLoaded();
    BlockSaveFiles();
    auto* job = new RecordingJob("job", &log);
    job->takesNotices = false;
    Enter(job);
    app->Save();
    EXPECT_TRUE(app->IsNoticeWaiting(Problem::NotSaved));
    app->Update(0.016f);
    EXPECT_TRUE(app->IsNoticeWaiting(Problem::NotSaved)) << "kept while the job has no popup to show";

    job->takesNotices = true;
    SystemTest::ConsoleCapture console;
    log.clear();
    app->Update(0.016f);
    EXPECT_FALSE(app->IsNoticeWaiting(Problem::NotSaved));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[1].find("job: Notice your progress could not be saved"), std::string::npos) << log[1];
    EXPECT_TRUE(console.Contains("progress notice shown"));

    // More failing saves tell nothing new.
    log.clear();
    app->SetFocus(false);
    app->SetFocus(true);
    app->Update(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"job: Focus out", "job: Focus in", "job: Update 0.016000"}));
}

// Start-up over damaged saves: the notice waits for the job after the start-up job.
TEST_F(SaveEvents, SavesThatCannotBeReadAtStartUpAreTold) {
    const struct {
        const char* what;
        bool goodSave;
        const char* notice;
    } cases[] = {
        {"every save damaged", false, "starts afresh"},
        {"one damaged beside a good one", true, "goes on from the newest save that could"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShellTest::RemoveSaves();
        Restart();
        Vorn::g_registry->SetString("/config/savekey", ShellTest::kSaveKey);
        if (c.goodSave) {
            Vorn::g_registry->SetInt("/krellix/cash", 70);
            ASSERT_TRUE(SaveFiles::Write(*Vorn::g_registry, 0, ShellTest::kSaveKey, 1000));
        }
        SystemTest::WriteHostFile(SystemTest::UseTestFolders().data + "save_config_1.xml",
                                  std::string("\x01", 1) + std::string(64, 'z'));
        Enter(new InitJob(app.Get()));
        VornTest::Eventually(
            [&] {
                if (!app->GetCurrentJob()->IsLoaderRunning())
                    return true;
                app->Update(0.016f);
                return false;
            },
            std::chrono::milliseconds(5));
        ASSERT_FALSE(app->GetCurrentJob()->IsLoaderRunning());
        EXPECT_TRUE(app->IsNoticeWaiting(Problem::NotLoaded)) << "the start-up job has no popup";

        log.clear();
        Enter(new RecordingJob("menu", &log));
        ASSERT_EQ(log.size(), 3u);
        EXPECT_NE(log[2].find(c.notice), std::string::npos) << log[2];
    }
}

} // namespace
