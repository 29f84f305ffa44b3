// The program's memory over a long run: what it holds follows what is on the screen, not how long it has run.

#include "tests/apps/zentarok/ProgramRun.h"

#include <cstdlib>

namespace {

using namespace ZentarokTest;

class RunMemory : public ProgramRun {
protected:
    // A run of the story application to 37.5 s of game time, paced at `pacing` frames a second (0: unpaced, a frame
    // of 1/60 s), drawing the same screen from 12 s on: its level's loading screen, which waits for the auto-aim
    // question. The run's peak resident size is then in residentPeakKiB. llvmpipe draws on the program's own thread,
    // so that a busy machine's slow rasteriser threads keep no frames in flight that one run holds and not the other.
    int RunToTheLoadingScreen(int pacing) {
        // A sanitizer's build keeps what was freed a while before reusing it; that is not the program holding it.
        std::string sanitizer = "ASAN_OPTIONS=";
        if (const char* inherited = std::getenv("ASAN_OPTIONS"))
            sanitizer += std::string(inherited) + ":";
        sanitizer += "quarantine_size_mb=1";
        const long frames = (pacing > 0 ? pacing : 60) * 75L / 2;
        RemoveSaves();   // each run a first start: the one before saved its progress at its end
        return RunWatchingFrames({program},
                                 {"VORN_PLATFORM=headless", "VORN_SCREEN=480x320",
                                  "VORN_PACING=" + std::to_string(pacing), "VORN_FRAMES=" + std::to_string(frames),
                                  "LP_NUM_THREADS=0", sanitizer},
                                 120);
    }
};

// A paced headless swap used to send nothing to be drawn, so the GL gathered frame after frame (and the buffers
// they drew from) until it chose to draw them: memory grew with the frames shown, up to 2 GB in a long survival
// run. An unpaced run draws each frame before it shows the one after next, so it holds what its screens need: a
// paced run of the same screens, four times as many frames of them, holds no more.
TEST_F(RunMemory, APacedRunHoldsNoMoreThanAnUnpacedOneOfTheSameScreens) {
    appDir = ZENTAROK_STORY_APP_DIR;
    ASSERT_EQ(RunToTheLoadingScreen(0), 0) << Output();
    const long unpaced = residentPeakKiB;
    ASSERT_EQ(RunToTheLoadingScreen(240), 0) << Output();
    const long paced = residentPeakKiB;
    ASSERT_GT(unpaced, 0);
    // A MiB or two of noise, where the gathered frames took some 30 MiB.
    EXPECT_LT(paced - unpaced, 16 * 1024) << "peak resident KiB: " << unpaced << " unpaced (2,250 frames), " << paced
                                          << " paced (9,000 frames)";
}

} // namespace
