// The program against a sync server of the test's own that sends one byte every two seconds: the download it
// starts at start-up would take ten minutes, and the end of the run must neither wait for it nor lose the progress.

#include "tests/apps/zentarok/ProgramRun.h"
#include "tests/engine/network/TrickleServer.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace ZentarokTest;

class OnlineExit : public ProgramRun {
protected:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir + "/app", ignored);
        std::filesystem::remove_all(dir + "/pak", ignored);
        ProgramRun::TearDown();
    }

    // An application folder whose settings name the given sync server: the game's packages and movies, its data
    // package packed again with the server in its default settings.
    void UseSyncServer(const std::string& address) {
        const std::string native = ZENTAROK_APP_DIR;
        const std::string pak = dir + "/pak", app = dir + "/app";
        std::filesystem::create_directories(app);
        for (const char* name : {"data-retina.pak", "data-android.pak", "data-normal.pak", "android_intro.mp4",
                                 "android_cs1.mp4", "android_cs2.mp4", "android_cs3.mp4"})
            std::filesystem::create_symlink(native + name, app + "/" + name);
        ASSERT_EQ(Run({VORNTOOL_PROGRAM, "pak", "extract", native + "data.pak", pak}, {}), 0) << Output();
        const std::string config = pak + "/defaultconfig.xml";
        std::string text;
        {
            std::ifstream in(config);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::string empty = "<key name=\"syncserver\" type=\"string\"></key>";
        const std::size_t at = text.find(empty);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, empty.size(), "<key name=\"syncserver\" type=\"string\">" + address + "</key>");
        std::ofstream(config) << text;
        ASSERT_EQ(Run({VORNTOOL_PROGRAM, "pak", "create", pak, app + "/data.pak"}, {}), 0) << Output();
        appDir = app + "/";
    }
};

#ifdef VORNTOOL_PROGRAM
TEST_F(OnlineExit, ATricklingSyncServerHoldsNeitherTheEndNorTheSave) {
    NetTest::TrickleServer trickle("HTTP/1.1 200 OK\r\n", std::chrono::seconds(2), 300);
    UseSyncServer(trickle.Address());
    // Ten seconds of frames, the intro skipped. However slowly a busy machine draws them, an end that waited for the
    // ten minutes of the trickle would go four minutes without a frame.
    WriteFile("input.txt", kSkipTheIntro);
    int status = RunWatchingFrames({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=600",
                                               "VORN_INPUT=" + dir + "/input.txt"},
                                   240);
    EXPECT_FALSE(timedOut) << "the end waited for the download: no frame for 240 s after frame " << FramesPresented();
    EXPECT_EQ(status, 0) << Output();
    EXPECT_EQ(trickle.Requests(), 1) << "the start-up asked the sync server";
    ASSERT_TRUE(trickle.WaitForEnds(std::chrono::seconds(60)));
    EXPECT_EQ(trickle.ClosedByClient(), 1) << "the program went before the server ran out";
    // The save of the end holds the time of the sync it started.
    bool saved = false;
    for (int slot = 0; slot < 3; ++slot)
        saved = saved || ReadSave(slot).find("<key name=\"lastsynctime\" type=\"int\">") != std::string::npos;
    EXPECT_TRUE(saved) << Output();
}
#endif

} // namespace
