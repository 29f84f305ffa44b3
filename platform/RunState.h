#pragma once
// What the backends share about the run in progress: the pass (frame) counter, the scripted input, the
// last-frame screenshot and the presented frames' times. Internal to the device layer. Main thread only.

#include "platform/FrameTimeLog.h"
#include "platform/InputScript.h"

namespace Platform {

class Window;

struct RunState {
    long pass = -1;             // the loop pass in progress; frame n is run in pass n
    long lastFrame = -1;        // the last frame the run settings plan for (-1: not known)
    bool screenshotDone = false;
    InputScript script;
    Window* window = nullptr;   // the window of this run, once made
    FrameTimeLog frameTimes;    // written by the windows after each swap, when asked for

    // Loads the input script, plans the last frame and opens the frame times' file; false when the script is
    // refused.
    bool Begin();
    // Writes the screenshot (once) when one is asked for and this is the planned last frame; call before a swap.
    void CaptureIfLastFrame(int width, int height);
    // Writes the screenshot (once) now, if one is asked for and none was written.
    void CaptureNow(int width, int height);
    // True when the frame limit says the loop must end before this pass's frame.
    bool FrameLimitReached() const;
    // True when the next pass brings scripted input or the end of the run: a loop waiting for events must not
    // wait then.
    bool NextPassHasInput() const;
};

RunState& GetRunState();

} // namespace Platform
