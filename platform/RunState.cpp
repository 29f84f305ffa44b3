/*
 * Works out when the run ends and writes its screenshot at most once per Begin. Begin must come
 * first: it resets pass and merges the frame limit with the script's exit frame into lastFrame,
 * which CaptureIfLastFrame compares with pass.
 */
#include "platform/RunState.h"

#include "platform/RunSettings.h"
#include "platform/Screenshot.h"

namespace Platform {

RunState& GetRunState() {
    static RunState state;
    return state;
}

bool RunState::Begin() {
    const RunSettings& settings = GetRunSettings();
    pass = -1;
    screenshotDone = false;
    script = InputScript();
    if (!settings.inputPath.empty() && !script.Load(settings.inputPath))
        return false;
    long exitFrame = script.ExitFrame();
    long end = settings.frameLimit;
    // The earlier end wins: limit 100 with exit frame 40 gives end 40 and last frame 39.
    if (exitFrame >= 0 && (end < 0 || exitFrame < end))
        end = exitFrame;
    lastFrame = end >= 0 ? end - 1 : -1;
    frameTimes.Open(settings.frameTimesPath);
    return true;
}

void RunState::CaptureIfLastFrame(int width, int height) {
    if (pass == lastFrame)
        CaptureNow(width, height);
}

void RunState::CaptureNow(int width, int height) {
    const std::string& path = GetRunSettings().screenshotPath;
    if (screenshotDone || path.empty())
        return;
    // Set before the write, so a failed one is not tried again.
    screenshotDone = true;
    WriteScreenshot(path, width, height);
}

bool RunState::FrameLimitReached() const {
    long limit = GetRunSettings().frameLimit;
    return limit >= 0 && pass >= limit;
}

bool RunState::NextPassHasInput() const {
    long limit = GetRunSettings().frameLimit;
    return (limit >= 0 && pass + 1 >= limit) || script.HasDue(pass + 1);
}

} // namespace Platform
