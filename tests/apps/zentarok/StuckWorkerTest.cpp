// Leaving the game while a worker thread is stuck in a call that never returns. A repacked package's first story
// level marks the progress as changed, then reads, before its own script, a file of the data folder that is a named
// pipe nobody writes: the level's loader waits in the C library's open of it for ever, out of reach of the guard of
// the level's scripts. The window closes meanwhile: the program saves, says it leaves the worker behind and ends
// with 0, while the worker is still stuck (the line it would print after the read never comes). The save holds the
// progress as it was before the loader took the registry, not the loader's half-made change. The run is on the
// machine's clock, so that
// frames go on while the level loads, and is watched by its frames: half a minute without one (an end that waits
// for the worker) stops it and fails the test.

#include "tests/apps/zentarok/RepackedRun.h"

#include <sys/stat.h>

namespace {

using namespace ZentarokTest;

class StuckWorker : public RepackedRun {
protected:
    void TearDown() override {
        unlink(Pipe().c_str());
        RepackedRun::TearDown();
    }

    // The data folder's file "save/stall.lua" (the save folder keeps its files flat, '/' as '_').
    std::string Pipe() const { return dir + "/data/save_stall.lua"; }
};

TEST_F(StuckWorker, AWindowCloseWhileTheLevelsLoaderIsStuckInAReadSavesAndEnds) {
    ExtractPackage(ZENTAROK_STORY_APP_DIR);
    const std::string level = ReadFileText(dir + "/stage/maps/01_01.lua");
    ASSERT_FALSE(level.empty());
    WriteFile("stage/maps/01_01.lua",
              "registry:Set('/krellix/loading', 'begun') print('READING THE PIPE') dofile('save/stall.lua') "
              "print('READ THE PIPE')\n" +
                  level);
    PackStage();
    ASSERT_EQ(mkfifo(Pipe().c_str(), 0600), 0);
    WriteSave(0, StartingSave(false));

    // Taps in the bottom-left corner skip the intro and the cut-scene; the level's loading starts at once after
    // the cut-scene, long before the window closes.
    std::string input;
    for (int frame = 60; frame <= 1100; frame += 20)
        input += std::to_string(frame) + " touchdown 0 5 595\n" + std::to_string(frame + 1) + " touchup 0 5 595\n";
    WriteFile("input.txt", input + "1200 exit\n");
    const int status =
        RunWatchingFrames({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_CLOCK=monotonic",
                                      "VORN_FRAMES=3000", "VORN_INPUT=" + dir + "/input.txt"},
                          30);
    const std::string output = Output();
    ASSERT_EQ(status, 0) << "frames presented: " << FramesPresented() << "\n" << output;
    EXPECT_NE(output.find("READING THE PIPE"), std::string::npos) << "the loader reached the pipe\n" << output;
    EXPECT_EQ(output.find("READ THE PIPE"), std::string::npos) << "and was still stuck at the end\n" << output;
    EXPECT_NE(output.find("leaving: a worker thread is still busy"), std::string::npos) << output;
    // The starting save has no count of saves; the program's own has.
    std::string saved;
    for (int slot = 0; slot < kSaveSlots && saved.empty(); ++slot)
        if (std::string save = ReadSave(slot); save.find("<key name=\"savecount\"") != std::string::npos)
            saved = save;
    ASSERT_FALSE(saved.empty()) << "the save at the end\n" << output;
    EXPECT_NE(saved.find("<key name=\"storyreached\" type=\"int\">1</key>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("loading"), std::string::npos) << "nothing the stuck loader wrote\n" << saved;
}

} // namespace
