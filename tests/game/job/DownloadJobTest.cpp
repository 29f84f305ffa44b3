// The content download job against a loopback HTTP server: the check, the prompt, the download and the check
// again; broken downloads never take a file's place and nothing is ever written outside the movie folder.

#include "engine/base/Crc32.h"
#include "engine/network/Network.h"
#include "game/job/DownloadJob.h"
#include "game/job/MainMenuJob.h"
#include "gui/Screen.h"
#include "tests/engine/network/TrickleServer.h"
#include "tests/game/menu/LoopbackHttpServer.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

using namespace KrellixAI;

namespace {

// Bytes that differ from file to file and from position to position.
std::string Content(int size, int salt) {
    // The step of 131 is odd, so the bytes run through all 256 values before repeating, and i >> 9
    // shifts the pattern by one every 512 bytes. Salts 2 and 9 differ by 49 at every position, so
    // two contents of equal size never share a byte at the same place.
    std::string bytes(std::size_t(size), '\0');
    for (int i = 0; i < size; ++i)
        bytes[std::size_t(i)] = char((i * 131 + salt * 7 + (i >> 9)) & 0xFF);
    return bytes;
}

// SetUp fills config for two files that the test's own server can offer, and Start builds the job
// from it. A test that needs other files or another server changes config before it starts the
// job.
class Download : public ShellTest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Vorn::Network::Init();
        const auto& folders = SystemTest::UseTestFolders();
        movie = folders.root + "/movie/";
        std::filesystem::remove_all(movie);
        std::filesystem::create_directories(movie);
        Vorn::MountNative("../movie/", "movie/", Vorn::VfsMount::kContinueOnMiss);
        SystemTest::WriteHostFile(folders.app + "menu/downloader.lua",
                                  "calls = ''\n"
                                  "function SetStrings(a, b, c) last = a .. ' ' .. b .. ' ' .. c end\n"
                                  "function SetPromptText(t) calls = calls .. 'prompt ' .. t .. ';' end\n"
                                  "function StartPrompt() calls = calls .. 'ask;' end\n"
                                  "function VerificationAgain() calls = calls .. 'again;' end\n");
        first = Content(40000, 1);
        second = Content(1000, 2);
        config.files = {{"first.iso", 40000, Vorn::Crc32::Compute(first.data(), 40000)},
                        {"second.iso", 1000, Vorn::Crc32::Compute(second.data(), 1000)}};
        config.server = server.Url("/files/").c_str();
        config.movieFolder = movie;
    }
    void TearDown() override {
        // The job was built on the application, so the test's reference goes first, then the
        // application with any it holds, and the network only after both.
        job = nullptr;
        app = nullptr;
        Vorn::Network::ReleaseInstance();
        ShellFixture::TearDown();
    }

    void Start() {
        job = new DownloadJob(app.Get(), config);
        Enter(job.Get());
    }
    // Updates the job until it waits for the player or asks for the main menu.
    void UpdateUntilSettled() {
        VornTest::Eventually(
            [&] {
                // Asked before the update, so that a job which has already handed over to the menu
                // is not driven further.
                if (app->GetPendingJob())
                    return true;
                job->Update(0.01f);
                // The phase is read only after an update, so after an answer the job gets at least
                // one step before a 1 counts as a new question.
                return job->GetPhase() == 1;
            },
            std::chrono::milliseconds(2));
    }
    // Starts the job and waits for its question; false when it did not ask.
    bool StartUntilThePrompt() {
        Start();
        UpdateUntilSettled();
        // Eventually's result is dropped above, so the phase is read again: a job that went to the
        // menu and one that never settled both give false.
        return job->GetPhase() == 1;
    }
    // The player's yes, and the download and the check that follow.
    void AnswerYes() {
        job->GetScreen()->GetLua()->RunString("callback:PerformDownload()");
        UpdateUntilSettled();
    }
    std::string Global(const char* name) {
        lua_State* L = job->GetScreen()->GetLua()->GetState();
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        // The text is copied before the pop, since Lua may free a string that has left its stack.
        // Nil and other values that are neither string nor number read as "".
        std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    }
    // The cast of a null pending job is null as well, so this is false while no switch has been
    // asked for.
    bool GoesToTheMenu() { return dynamic_cast<MainMenuJob*>(app->GetPendingJob()) != nullptr; }
    // Every file under the test's root folder outside the application folder, by path below the root.
    std::set<std::string> FilesWritten() {
        const auto& folders = SystemTest::UseTestFolders();
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folders.root)) {
            std::string path = entry.path().string();
            // rfind from position 0 can match only at the start, which makes it a prefix test.
            // Below, the extra 1 drops the slash after the root, leaving names such as
            // "movie/first.iso". Left-over partial files would show up here too.
            if (entry.is_regular_file() && path.rfind(folders.app, 0) != 0)
                files.insert(path.substr(folders.root.size() + 1));
        }
        return files;
    }

    MenuTest::LoopbackHttpServer server;
    DownloadJob::Config config;
    std::string movie, first, second;
    Vorn::SmartPtr<DownloadJob> job;
};

TEST_F(Download, FilesPresentAndCorrectGoStraightToTheMenu) {
    SystemTest::WriteHostFile(movie + "first.iso", first);
    SystemTest::WriteHostFile(movie + "second.iso", second);
    Start();
    UpdateUntilSettled();
    EXPECT_TRUE(GoesToTheMenu());
    // No reply was set up, but a request would still be recorded, so this proves the check alone
    // was enough.
    EXPECT_TRUE(server.Requests().empty());
}

// The amount counts only what is missing: 1000 bytes round to 0.00mb, both files' 41000 to 0.04mb.
// Had first.iso been counted in the first two cases, they would show 0.04 as well.
TEST_F(Download, TheMissingFilesAreAskedForFetchedAndCheckedAgain) {
    struct Case {
        const char* what;
        bool firstThere;
        std::string secondThere;   // what lies under second.iso before the run ("" for nothing)
        const char* prompt;
    } cases[] = {
        {"one missing", true, "", "additional 0.00mb in 1 file need to be downloaded. do you want to proceed?"},
        {"one of the right size but another checksum", true, Content(1000, 9),
         "additional 0.00mb in 1 file need to be downloaded. do you want to proceed?"},
        {"both missing", false, "", "additional 0.04mb in 2 files need to be downloaded. do you want to proceed?"},
    };
    server.Set("/files/first.iso", {200, first, -1});
    server.Set("/files/second.iso", {200, second, -1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left both files complete, which would send this one straight to the
        // menu.
        std::filesystem::remove_all(movie);
        std::filesystem::create_directories(movie);
        if (c.firstThere)
            SystemTest::WriteHostFile(movie + "first.iso", first);
        if (!c.secondThere.empty())
            SystemTest::WriteHostFile(movie + "second.iso", c.secondThere);
        ASSERT_TRUE(StartUntilThePrompt());
        EXPECT_EQ(Global("calls"), std::string("prompt ") + c.prompt + ";ask;");
        AnswerYes();
        EXPECT_TRUE(GoesToTheMenu()) << Global("calls");
        // One "again" with no second prompt after it: the repeated check found both files in
        // order.
        EXPECT_EQ(Global("calls"), std::string("prompt ") + c.prompt + ";ask;again;");
        EXPECT_EQ(SystemTest::ReadHostFile(movie + "first.iso"), first);
        EXPECT_EQ(SystemTest::ReadHostFile(movie + "second.iso"), second);
        EXPECT_EQ(FilesWritten(), (std::set<std::string>{"movie/first.iso", "movie/second.iso"}));
        job = nullptr;
    }
}

// Each bad reply slips past a weaker check. The other checksum comes with the right size, and the
// longer body begins with the 1000 correct bytes, so comparing only those would accept it.
TEST_F(Download, ABrokenDownloadIsRetriedThenReportedAndNeverTakesTheFilesPlace) {
    struct Case {
        const char* what;
        bool serve;
        MenuTest::LoopbackHttpServer::Reply reply;
        bool stopServer;
        std::size_t requests;
    } cases[] = {
        {"a truncated body", true, {200, second.substr(0, 500), 1000}, false, 3},
        {"another checksum", true, {200, Content(1000, 5), -1}, false, 3},
        {"a longer body", true, {200, second + "tail", -1}, false, 3},
        {"no such file on the server", false, {}, false, 3},
        {"the server gone", false, {}, true, 0},
    };
    SystemTest::WriteHostFile(movie + "first.iso", first);
    const std::string prompt =
        "prompt additional 0.00mb in 1 file need to be downloaded. do you want to proceed?;ask;";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A server of its own for each case, so the count of requests starts from zero.
        MenuTest::LoopbackHttpServer local;
        if (c.serve)
            local.Set("/files/second.iso", c.reply);
        if (c.stopServer)
            local.Stop();
        config.server = local.Url("/files/").c_str();
        SystemTest::ConsoleCapture console;
        ASSERT_TRUE(StartUntilThePrompt());
        AnswerYes();
        EXPECT_FALSE(GoesToTheMenu());
        EXPECT_EQ(job->GetPhase(), 1) << "asked again";
        EXPECT_EQ(Global("calls"), prompt + "again;" + prompt);
        // Three attempts mean three requests, except with the server stopped, where the attempts
        // are reported but none arrives.
        EXPECT_EQ(local.Requests().size(), c.requests);
        EXPECT_TRUE(console.Contains("second.iso could not be downloaded in 3 attempts"));
        // The folder is not emptied between cases, so anything a failed attempt left behind would
        // be seen here.
        EXPECT_EQ(FilesWritten(), (std::set<std::string>{"movie/first.iso"}));
    }
}

// The server offers "evil" with matching size and checksum, so only the check of the name can stop
// these files. Even "a..b.iso", which has no separator, is refused.
TEST_F(Download, NamesThatCouldLeaveTheMovieFolderAreNeverFetchedNorWritten) {
    config.files.clear();
    for (const char* name : {"../escape.iso", "/tmp/absolute.iso", "sub/dir.iso", "..", "back\\slash.iso",
                             "a..b.iso"})
        config.files.push_back({name, 4, Vorn::Crc32::Compute("evil", 4)});
    for (const char* path : {"/files/../escape.iso", "/files//tmp/absolute.iso", "/files/sub/dir.iso",
                             "/files/..", "/files/back\\slash.iso", "/files/a..b.iso", "/escape.iso"})
        server.Set(path, {200, "evil", -1});
    SystemTest::ConsoleCapture console;
    ASSERT_TRUE(StartUntilThePrompt());
    AnswerYes();
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(console.Contains("not a plain file name"));
    // The message is evaluated only when the check fails, so begin() is not read from an empty
    // set.
    EXPECT_TRUE(FilesWritten().empty()) << *FilesWritten().begin();
}

TEST_F(Download, ProceedToGameLeavesForTheMenuWithoutDownloading) {
    ASSERT_TRUE(StartUntilThePrompt());
    // Both calls run in one piece of Lua, so no update comes between them, and the menu must be
    // pending without one.
    job->GetScreen()->GetLua()->RunString("callback:PerformDownload() callback:ProceedToGame()");
    EXPECT_TRUE(GoesToTheMenu());
}

// Leaving the game while a file downloads from a server that sends a byte just inside every time-out: the job's
// end cancels the download at once, long before the server would have finished (the file is so large that its
// deadline is days away), and tries no other attempt.
TEST_F(Download, TheJobsEndCancelsADownloadUnderWay) {
    // Still fits a 32-bit int, whose largest value is 2147483647.
    const int huge = 2000000000;
    // 600 steps of 100 ms last about 60 seconds, so the 90-second wait below outlasts the server
    // even if nothing cancels the download.
    NetTest::TrickleServer trickle("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(huge) + "\r\n\r\n",
                                   std::chrono::milliseconds(100), 600);
    config.files = {{"first.iso", huge, 0}};
    config.server = ("http://" + trickle.Address() + "/files/").c_str();
    ASSERT_TRUE(StartUntilThePrompt());
    // AnswerYes would wait for the job to settle, which it does not do while the bytes trickle in.
    job->GetScreen()->GetLua()->RunString("callback:PerformDownload()");
    // Without this wait the job could end before its download began, and there would be nothing to
    // cancel.
    ASSERT_TRUE(trickle.WaitForRequest(std::chrono::seconds(30)));
    // The application still holds the job it entered, so the job ends only when the application
    // goes too.
    job = nullptr;
    app = nullptr;   // the end of the program
    ASSERT_TRUE(trickle.WaitForEnds(std::chrono::seconds(90)));
    EXPECT_EQ(trickle.ClosedByClient(), 1) << "the download went before the server ran out";
    EXPECT_EQ(trickle.Requests(), 1);
    // Neither the partial file nor a finished one may stay behind after the cancel.
    EXPECT_FALSE(std::filesystem::exists(movie + "first.iso.part"));
    EXPECT_FALSE(std::filesystem::exists(movie + "first.iso"));
}

} // namespace
