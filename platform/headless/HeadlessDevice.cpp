#include "platform/headless/HeadlessDevice.h"

#include "platform/CloseSignals.h"
#include "platform/EngineClock.h"
#include "platform/EventQueue.h"
#include "platform/FrameClock.h"
#include "platform/FrameHold.h"
#include "platform/MovieRenderer.h"
#include "platform/RunSettings.h"
#include "platform/RunState.h"
#include "platform/headless/HeadlessAudioSink.h"
#include "platform/headless/HeadlessWindow.h"
#include "platform/headless/SoundFeed.h"

namespace Platform::Headless {
namespace {

// False for what a device without a window has no event for (the full-screen key).
bool ToEvent(const ScriptEvent& scripted, Event& event) {
    switch (scripted.kind) {
    case ScriptEvent::TouchDown:
    case ScriptEvent::TouchMove:
    case ScriptEvent::TouchUp:
        event.domain = EventDomain::Screen;
        event.code = scripted.kind == ScriptEvent::TouchDown ? SCREEN_TOUCH_DOWN
                   : scripted.kind == ScriptEvent::TouchMove ? SCREEN_TOUCH_MOVE
                                                             : SCREEN_TOUCH_UP;
        event.x = scripted.x;
        event.y = scripted.y;
        event.id = scripted.id;
        break;
    case ScriptEvent::KeyDown:
    case ScriptEvent::KeyUp:
        event.domain = EventDomain::Screen;
        event.code = scripted.kind == ScriptEvent::KeyDown ? SCREEN_KEY_DOWN : SCREEN_KEY_UP;
        event.value = scripted.value;
        break;
    case ScriptEvent::FocusIn:
        event.code = NAVIGATOR_WINDOW_ACTIVE;
        break;
    case ScriptEvent::FocusOut:
        event.code = NAVIGATOR_WINDOW_INACTIVE;
        break;
    case ScriptEvent::WindowState:
        event.code = NAVIGATOR_WINDOW_STATE;
        event.value = scripted.value;
        break;
    case ScriptEvent::Exit:
        event.code = NAVIGATOR_EXIT;
        break;
    case ScriptEvent::FullscreenKey:
        return false;
    }
    return true;
}

void CaptureLastFrame(RunState& run) {
    int width = 0, height = 0;
    if (run.window)
        run.window->GetBufferSize(width, height);
    // A pbuffer keeps its last frame after the swap, so it can still be read when the run ends.
    run.CaptureNow(width, height);
}

} // namespace

bool Initialize() {
    // A program run has no reader of the captured sound (only tests inside one process read it), and keeping it
    // would grow the run by 16 MiB over its first minute and a half; the bytes are still counted.
    HeadlessAudioSink::SetCapacity(0);
    if (!GetRunState().Begin())
        return false;
    // Driven by its frames, the run's game time, movies and sound follow the passes; the engine's clock with them.
    if (const RunSettings& settings = GetRunSettings(); settings.frameClock) {
        FrameClock::Instance().Begin(settings.pacingRate);
        Vorn::SetTimeMsSource(&FrameClock::NowMs);
    }
    return true;
}

void Shutdown() {}

void PumpEvents() {
    RunState& run = GetRunState();
    // Driven by its frames, the run starts a frame only after the loader work and the movie pictures the frame
    // would race with, so a scripted tap or the last frame's picture meets the same screen however busy the
    // machine is.
    if (FrameClock::Instance().IsDriving()) {
        WaitForFrameHold();
        MovieRenderer::Default().WaitForPictures();
    }
    ++run.pass;
    if (FrameClock::Instance().IsDriving()) {
        FrameClock::Instance().SetPass(run.pass);
        // The mixer mixes the pass's sound before the pass's update can start or stop one.
        SoundFeed::WaitUntilAllFed();
    }
    bool exiting = false;
    run.script.TakeDue(run.pass, [&](const ScriptEvent& scripted) {
        if (scripted.kind == ScriptEvent::Exit)
            exiting = true;
        Event event;
        if (ToEvent(scripted, event))
            PushEvent(event);
    });
    if (run.FrameLimitReached() || TakeCloseSignal()) {
        exiting = true;
        Event exit;
        exit.code = NAVIGATOR_EXIT;
        PushEvent(exit);
    }
    if (exiting)
        CaptureLastFrame(run);
}

std::unique_ptr<Window> CreateWindow(const char* group) { return HeadlessWindow::Create(group); }

} // namespace Platform::Headless
