// The headless loudspeaker's capture (VORN_SOUND) pointed at a target that cannot take the sound: the program says
// so once, plays on to its last frame and ends, its other streams still captured.

#include "tests/apps/zentarok/ProgramRun.h"

#include <filesystem>
#include <sstream>

namespace {

using namespace ZentarokTest;

class SoundCapture : public ProgramRun {
protected:
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir + "/sound", ignored);
        ProgramRun::TearDown();
    }
};

TEST_F(SoundCapture, AMixTargetThatCannotBeWrittenIsSaidOnceAndTheRunEnds) {
    struct Case {
        const char* name;
        const char* said;
        bool (*make)(const std::string& path);
    } cases[] = {
        {"a FIFO nobody reads", "a FIFO nobody reads", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
        {"a full device", "No space left on device",
         [](const std::string& path) { return symlink("/dev/full", path.c_str()) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir + "/sound";
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(c.make(folder + "/run.mixer.pcm"));
        // Past the start-up, into the intro movie, whose sound is a stream of its own.
        int status = RunWatchingFrames({program}, {"VORN_PLATFORM=headless", "VORN_SCREEN=480x320", "VORN_FRAMES=420",
                                                   "VORN_SOUND=" + folder + "/run"},
                                       60);
        EXPECT_FALSE(timedOut) << "the run hung after " << FramesPresented() << " frames";
        EXPECT_EQ(status, 0) << Output();
        EXPECT_EQ(FramesPresented(), 420);
        std::istringstream lines(Output());
        int said = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("sound to") == std::string::npos)
                continue;
            ++said;
            EXPECT_NE(line.find(folder + "/run.mixer.pcm"), std::string::npos) << line;
            EXPECT_NE(line.find(c.said), std::string::npos) << line;
        }
        EXPECT_EQ(said, 1) << Output();
        EXPECT_GT(std::filesystem::file_size(folder + "/run.movie.pcm", ignored), 0u) << "the movie's sound";
    }
}

} // namespace
