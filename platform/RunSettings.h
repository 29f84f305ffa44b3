#pragma once
// The run settings the device layer reads from the environment (the program itself reads none):
//   VORN_SCREEN      WxH, the game's screen (default 1024x600): the headless buffer, the window's size in sdl;
//                    at most kMaxScreenSide on a side (a larger one is scaled down, its shape kept, with a
//                    console line)
//   VORN_FRAMES      stop after this many frames (an exit event arrives before frame N would run)
//   VORN_SCREENSHOT  write the last frame to this PNG file
//   VORN_INPUT       a file of timed events (InputScript.h)
//   VORN_PACING      headless frames a second, paced like a display's swap (default 60; 0 runs unpaced, in a
//                    window too)
//   VORN_FRAME_TIMES write each presented frame's monotonic time to this file (FrameTimeLog.h)
//   VORN_CLOCK       "frames": a headless run's clock moves one frame's time at each frame (FrameClock.h), so
//                    what a frame shows does not depend on the machine's speed; "monotonic" (the default): the
//                    monotonic clock
//   VORN_SOUND       headless: write what each sound stream plays to files named from this path
//                    (headless/HeadlessSoundCapture.h)
//   VORN_SEED        0 to 4294967295: the program's random generator starts from it instead of the wall clock,
//                    so two runs with the same input draw the same numbers
// Read once; a malformed value is reported on the console and the default used. Main thread.

#include <string>

namespace Platform {

struct RunSettings {
    int screenWidth = 1024;
    int screenHeight = 600;
    long frameLimit = -1; // -1: no limit
    std::string screenshotPath;
    std::string inputPath;
    int pacingRate = 60;   // headless swaps a second; 0: unpaced
    std::string frameTimesPath;
    bool frameClock = false; // VORN_CLOCK=frames
    std::string soundPath;
    long long seed = -1;   // VORN_SEED; -1: none given
};

const RunSettings& GetRunSettings();

// The largest side of the game's screen: four times the tablet's, more than any desktop shows at once, and a
// frame of it (64 MiB) still draws in a fraction of a second without a GPU.
constexpr int kMaxScreenSide = 4096;

// The parse of VORN_SCREEN's "WxH": false (and the outputs untouched) unless both are 1 to 16384.
bool ParseScreenSize(const char* text, int& width, int& height);
// Scales a size down, its shape kept as nearly as whole pixels allow, until no side exceeds limit; true when it
// had to. Sides below 1 are left alone (ParseScreenSize never gives them).
bool FitScreenSize(int& width, int& height, int limit = kMaxScreenSide);

} // namespace Platform
