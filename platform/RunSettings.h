#pragma once
// The run settings the device layer reads from the environment (the program itself reads none):
//   VORN_SCREEN      WxH, the headless screen (default 1024x600; sdl: the window's first size)
//   VORN_FRAMES      stop after this many frames (an exit event arrives before frame N would run)
//   VORN_SCREENSHOT  write the last frame to this PNG file
//   VORN_INPUT       a file of timed events (InputScript.h)
//   VORN_PACING      headless frames a second, paced like a display's swap (default 60; 0 runs unpaced)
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
};

const RunSettings& GetRunSettings();

// The parse of VORN_SCREEN's "WxH": false (and the outputs untouched) unless both are 1 to 16384.
bool ParseScreenSize(const char* text, int& width, int& height);

} // namespace Platform
