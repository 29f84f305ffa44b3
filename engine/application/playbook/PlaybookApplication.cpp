#include "engine/application/playbook/PlaybookApplication.h"

#include "engine/graphics/playbook/PlaybookDisplay.h"
#include "platform/Device.h"
#include "platform/EngineClock.h"
#include "platform/Event.h"
#include "platform/EventQueue.h"
#include "platform/UrlOpener.h"
#include "platform/Vibration.h"

namespace Vorn {

PlaybookApplication* PlaybookApplication::s_instance = nullptr;

PlaybookApplication::PlaybookApplication(int flags) : AbstractApp(flags) { s_instance = this; }

PlaybookApplication::~PlaybookApplication() {
    if (s_instance == this)
        s_instance = nullptr;
}

bool PlaybookApplication::Init() {
    SmartPtr<PlaybookDisplay> display = PlaybookDisplay::Create(window, GetDisplay());
    if (!display)
        return false;
    SetDisplay(display);
    Initialize();
    return true;
}

void PlaybookApplication::Run() {
    timing = false;
    while (RunPass()) {
    }
}

bool PlaybookApplication::RunPass() {
    if (!timing) {
        lastPassMs = GetTimeMs();
        timing = true;
    }
    // A paused application draws and presents nothing, so no buffer swap paces the loop: it sleeps until an
    // event comes instead, waking now and then for a movie's end and the console.
    if (IsPaused())
        Platform::WaitForEvents(pausedWaitMs);
    else
        Platform::PumpEvents();
    Platform::Event event;
    while (Platform::EventQueue::Instance().Poll(event))
        HandleEvent(event);
    if (quit)
        return false;
    std::uint64_t now = GetTimeMs();
    float dt = float(std::int64_t(now - lastPassMs)) * 0.001f;
    lastPassMs = now;
    Frame(dt);
    return true;
}

void PlaybookApplication::HandleEvent(const Platform::Event& event) {
    switch (event.domain) {
    case Platform::EventDomain::Navigator: HandleNavigator(event); break;
    case Platform::EventDomain::Screen: HandleScreen(event); break;
    case Platform::EventDomain::MediaRenderer: HandleMediaRenderer(event); break;
    case Platform::EventDomain::AudioDevice: break;
    }
}

void PlaybookApplication::HandleNavigator(const Platform::Event& event) {
    switch (event.code) {
    case Platform::NAVIGATOR_EXIT:
        quit = true;
        break;
    case Platform::NAVIGATOR_WINDOW_STATE:
        SetFocus(event.value == Platform::WINDOW_FULLSCREEN);
        break;
    case Platform::NAVIGATOR_ORIENTATION_CHECK:
        Platform::AnswerOrientationCheck(event, true);
        break;
    case Platform::NAVIGATOR_ORIENTATION:
        // Keep the old display when no new one can be made: drawing on stays better than no display at all.
        if (SmartPtr<PlaybookDisplay> display = PlaybookDisplay::Create(window, GetDisplay()))
            SetDisplay(display);
        break;
    case Platform::NAVIGATOR_WINDOW_ACTIVE:
        SetFocus(true);
        break;
    case Platform::NAVIGATOR_WINDOW_INACTIVE:
        SetFocus(false);
        break;
    default:
        break;
    }
}

void PlaybookApplication::HandleScreen(const Platform::Event& event) {
    bool touch = event.code == Platform::SCREEN_TOUCH_DOWN || event.code == Platform::SCREEN_TOUCH_MOVE ||
                 event.code == Platform::SCREEN_TOUCH_UP;
    if (touch && !IsMovieDone())
        movieSkip = true;
    switch (event.code) {
    case Platform::SCREEN_TOUCH_DOWN: DispatchTouchDown(event.x, event.y, event.id); break;
    case Platform::SCREEN_TOUCH_MOVE: DispatchTouchMove(event.x, event.y, event.id); break;
    case Platform::SCREEN_TOUCH_UP: DispatchTouchUp(event.x, event.y, event.id); break;
    case Platform::SCREEN_KEY_DOWN: DispatchKeyDown(event.value); break;
    case Platform::SCREEN_KEY_UP: DispatchKeyUp(event.value); break;
    default: break;
    }
}

void PlaybookApplication::HandleMediaRenderer(const Platform::Event& event) {
    if (event.code != Platform::MEDIA_STOPPED && !movieSkip)
        return;
    // Only the player the application holds is stopped: an event that arrives after its player was released
    // carries a stale pointer and is dropped.
    auto* player = static_cast<MoviePlayerInterface*>(event.userData);
    if (player && player == GetMoviePlayer()) {
        player->Stop(true);
        movieSkip = false;
    }
}

bool PlaybookApplication::OpenUrl(const WideString& url) {
    NarrowString utf8(url);
    // A text that cannot be encoded converts to nothing, which the opener refuses.
    return Platform::OpenUrl(utf8);
}

void PlaybookApplication::Vibrate(float seconds, float intensity) { Platform::Vibrate(seconds, intensity); }

void PlaybookApplication::StopVibration() { Platform::StopVibration(); }

} // namespace Vorn
