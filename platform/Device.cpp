/*
 * Routes the device layer's start, stop, event pass and window creation to the backend
 * CurrentBackend names. Both backends share the event queue, the close signals and the movie
 * renderer, which are handled here around the backend calls. Initialize comes first, then passes
 * through PumpEvents or WaitForEvents, then Shutdown.
 */
#include "platform/Device.h"

#include "platform/Backend.h"
#include "platform/CloseSignals.h"
#include "platform/Event.h"
#include "platform/EventQueue.h"
#include "platform/MovieRenderer.h"
#include "platform/RunState.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessDevice.h"
#include "platform/sdl/SdlDevice.h"

namespace Platform {

bool Initialize() {
    EventQueue::Instance().Clear();
    InstallCloseSignals();
    const bool started = CurrentBackend() == Backend::Headless ? Headless::Initialize() : Sdl::Initialize();
    // A failed start gives the signals back their earlier dispositions.
    if (!started)
        RestoreCloseSignals();
    return started;
}

void Shutdown() {
    if (CurrentBackend() == Backend::Headless)
        Headless::Shutdown();
    else
        Sdl::Shutdown();
    // Comes after the backend has stopped, so a close signal caught during its shutdown is still
    // only noted.
    RestoreCloseSignals();
    EventQueue::Instance().Clear();
}

void PumpEvents() {
    if (CurrentBackend() == Backend::Headless)
        Headless::PumpEvents();
    else
        Sdl::PumpEvents();
    MovieRenderer::Default().PumpEvents();
}

void WaitForEvents(int timeoutMs) {
    RunState& run = GetRunState();
    // Input already queued or due in the next pass skips the wait, which would only delay it.
    bool pending = EventQueue::Instance().Size() > 0 || run.NextPassHasInput();
    if (!pending && timeoutMs > 0) {
        if (CurrentBackend() == Backend::Headless)
            EventQueue::Instance().WaitForEvent(timeoutMs);
        else
            Sdl::WaitForEvent(timeoutMs);
    }
    PumpEvents();
}

void AnswerOrientationCheck(const Event&, bool) {}

std::unique_ptr<Window> CreateWindow(const char* group, const char* title) {
    if (!title || !*title)
        title = group;
    // The headless window is created from the group; the SDL one gets the title, or the group when
    // the title is null or empty.
    return CurrentBackend() == Backend::Headless ? Headless::CreateWindow(group) : Sdl::CreateWindow(title);
}

bool DestroyWindow(std::unique_ptr<Window> window) {
    if (!window)
        return false;
    window.reset();
    return true;
}

int GetOrientationAngle() { return 0; }

} // namespace Platform
