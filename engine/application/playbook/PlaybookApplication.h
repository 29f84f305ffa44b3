#pragma once
// Vorn::PlaybookApplication: the application base on the device layer. It runs the event loop: each pass
// drains every pending device event, then runs exactly one frame step; there is no frame limiter (the buffer
// swap paces the loop). While paused nothing is drawn, so a pass first waits for the next device event, at
// most the paused wait, instead of spinning with empty frames.
//
// Routing of the device's events:
//   navigator     exit -> quit flag; window state 0 -> focus, other states -> no focus; orientation check ->
//                 accepted; orientation change -> a new display for the present angle; active / inactive ->
//                 focus / no focus
//   screen        touch down / move / up -> Dispatch*; while a movie plays a touch also asks the movie to stop;
//                 key down / up -> DispatchKey*
//   media player  state stopped, or a touch during the movie -> the player (user data) is stopped
// The game's application class derives from it. Main thread only.

#include "engine/application/AbstractApp.h"

namespace Platform {
struct Event;
class Window;
}

namespace Vorn {

class PlaybookApplication : public AbstractApp {
public:
    // How long a paused pass waits for an event at most: short enough that a movie's end and the console are
    // still seen promptly.
    static constexpr int kDefaultPausedWaitMs = 100;

    explicit PlaybookApplication(int flags);
    ~PlaybookApplication() override;

    // Makes the display on the window (PlaybookDisplay), hands it to SetDisplay, then Initialize. False (and
    // Initialize is not called) when the display cannot be made.
    bool Init();
    // The event loop; returns once the quit flag is set.
    void Run();
    // One pass of the loop: drains the events; when they did not end the loop, runs one frame with the time
    // since the previous pass. False once the quit flag is set.
    bool RunPass();
    // The virtual Shutdown.
    void ShutdownApp() { Shutdown(); }

    // Handles one device event (the routing above).
    void HandleEvent(const Platform::Event& event);

    void Exit() override { quit = true; }
    // Ends the loop as Exit does, and the process with a failure status: for a start that cannot go on (the
    // reason is already on the console).
    void ExitFailing() {
        quit = true;
        failed = true;
    }
    bool HasFailed() const { return failed; }
    bool OpenUrl(const WideString& url) override;
    // The device layer's vibration (Platform::Vibrate, Platform::StopVibration).
    void Vibrate(float seconds, float intensity) override;
    void StopVibration() override;

    bool IsQuitting() const { return quit; }
    void SetPausedWait(int ms) { pausedWaitMs = ms; }
    bool IsMovieSkipRequested() const { return movieSkip; }
    void SetWindow(Platform::Window* w) { window = w; }
    Platform::Window* GetWindow() const { return window; }

    static PlaybookApplication* s_instance;

private:
    void HandleNavigator(const Platform::Event& event);
    void HandleScreen(const Platform::Event& event);
    void HandleMediaRenderer(const Platform::Event& event);

    bool quit = false;
    bool failed = false;
    bool movieSkip = false;
    Platform::Window* window = nullptr;
    std::uint64_t lastPassMs = 0;
    bool timing = false;
    int pausedWaitMs = kDefaultPausedWaitMs;
};

} // namespace Vorn
