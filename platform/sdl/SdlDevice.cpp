#include "platform/sdl/SdlDevice.h"

#include "platform/CloseSignals.h"
#include "platform/EventQueue.h"
#include "platform/Log.h"
#include "platform/RunState.h"
#include "platform/sdl/SdlKeyMap.h"
#include "platform/sdl/SdlLibrary.h"
#include "platform/sdl/SdlVibration.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/SdlXErrors.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Platform::Sdl {
namespace {

// Scripted fingers come from this made-up touch device; real devices have other ids.
constexpr SDL_TouchID kScriptTouchDevice = 0x5a454e54;
constexpr int kMaxTouches = 32;

// Touch ids handed to the engine: the smallest free one for each new finger (the mouse is a finger too).
struct TouchSlots {
    bool used[kMaxTouches] = {};
    std::int64_t owner[kMaxTouches] = {};

    int Find(std::int64_t key) const {
        for (int i = 0; i < kMaxTouches; ++i) {
            if (used[i] && owner[i] == key)
                return i;
        }
        return -1;
    }
    int Take(std::int64_t key) {
        int id = Find(key);
        if (id >= 0)
            return id;
        for (int i = 0; i < kMaxTouches; ++i) {
            if (!used[i]) {
                used[i] = true;
                owner[i] = key;
                return i;
            }
        }
        return -1;
    }
    void Free(int id) {
        if (id >= 0)
            used[id] = false;
    }
};

// The mouse holds the key -1; fingers their SDL finger id (device ids are ignored: one touch screen).
constexpr std::int64_t kMouseKey = -1;

TouchSlots g_touches;
bool g_started = false;
// SDL, once Initialize has opened it.
const SdlLibrary* sdl = nullptr;

void PushTouch(int code, int x, int y, int id) {
    Event event;
    event.domain = EventDomain::Screen;
    event.code = code;
    event.x = x;
    event.y = y;
    event.id = id;
    PushEvent(event);
}

void PushNavigator(int code, int value = 0) {
    Event event;
    event.code = code;
    event.value = value;
    PushEvent(event);
}

// The window's size as shown: the game's screen, or the whole display in full screen.
void ShownSize(int& width, int& height) {
    width = height = 1;
    if (SdlWindow* window = SdlWindow::Current()) {
        width = window->GetShownWidth();
        height = window->GetShownHeight();
    } else if (Window* other = GetRunState().window) {
        other->GetBufferSize(width, height);
    }
}

// A window pixel as the game's screen pixel under it (through the letterbox in full screen).
void ToScreen(int& x, int& y) {
    if (SdlWindow* window = SdlWindow::Current())
        window->WindowToScreen(x, y);
}

void FingerPosition(const SDL_TouchFingerEvent& finger, int& x, int& y) {
    int width, height;
    ShownSize(width, height);
    x = int(std::lround(double(finger.x) * width));
    y = int(std::lround(double(finger.y) * height));
    ToScreen(x, y);
}

void PushMouse(int code, int x, int y, int id) {
    ToScreen(x, y);
    PushTouch(code, x, y, id);
}

void Translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        PushNavigator(NAVIGATOR_EXIT);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            PushNavigator(NAVIGATOR_EXIT);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            PushNavigator(NAVIGATOR_WINDOW_ACTIVE);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            PushNavigator(NAVIGATOR_WINDOW_INACTIVE);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            PushNavigator(NAVIGATOR_WINDOW_STATE, WINDOW_THUMBNAIL);
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            PushNavigator(NAVIGATOR_WINDOW_STATE, WINDOW_INVISIBLE);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            PushNavigator(NAVIGATOR_WINDOW_STATE, WINDOW_FULLSCREEN);
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            int id = g_touches.Take(kMouseKey);
            if (id >= 0)
                PushMouse(SCREEN_TOUCH_DOWN, e.button.x, e.button.y, id);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            int id = g_touches.Find(kMouseKey);
            if (id >= 0)
                PushMouse(SCREEN_TOUCH_MOVE, e.motion.x, e.motion.y, id);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            int id = g_touches.Find(kMouseKey);
            if (id >= 0) {
                PushMouse(SCREEN_TOUCH_UP, e.button.x, e.button.y, id);
                g_touches.Free(id);
            }
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int x, y;
        FingerPosition(e.tfinger, x, y);
        std::int64_t key = std::int64_t(e.tfinger.fingerId) & INT64_MAX;
        int id = e.type == SDL_FINGERDOWN ? g_touches.Take(key) : g_touches.Find(key);
        if (id < 0)
            break;
        PushTouch(e.type == SDL_FINGERDOWN ? SCREEN_TOUCH_DOWN
                  : e.type == SDL_FINGERMOTION ? SCREEN_TOUCH_MOVE
                                               : SCREEN_TOUCH_UP,
                  x, y, id);
        if (e.type == SDL_FINGERUP)
            g_touches.Free(id);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // F11 belongs to the window, not to the game: full screen and back.
        if (e.key.keysym.sym == SDLK_F11) {
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (SdlWindow* window = SdlWindow::Current())
                    window->ToggleFullscreen();
            }
            break;
        }
        int key = EngineKeyFromSdl(e.key.keysym.sym);
        if (key < 0)
            break;
        Event event;
        event.domain = EventDomain::Screen;
        event.code = e.type == SDL_KEYDOWN ? SCREEN_KEY_DOWN : SCREEN_KEY_UP;
        event.value = key;
        PushEvent(event);
        break;
    }
    default:
        break;
    }
}

// Feeds one scripted event in as the SDL event a person's input would have made.
void Inject(const ScriptEvent& scripted) {
    SDL_Event e;
    // SDL_zero would call SDL's own memset, which is not taken from the library.
    std::memset(&e, 0, sizeof e);
    Uint32 windowId = SdlWindow::CurrentWindowId();
    switch (scripted.kind) {
    case ScriptEvent::TouchDown:
    case ScriptEvent::TouchMove:
    case ScriptEvent::TouchUp: {
        // Scripted positions are the game's screen pixels; a finger lands where that pixel is shown.
        int width, height, x = scripted.x, y = scripted.y;
        ShownSize(width, height);
        if (SdlWindow* window = SdlWindow::Current())
            window->ScreenToWindow(x, y);
        e.type = scripted.kind == ScriptEvent::TouchDown ? SDL_FINGERDOWN
               : scripted.kind == ScriptEvent::TouchMove ? SDL_FINGERMOTION
                                                         : SDL_FINGERUP;
        e.tfinger.touchId = kScriptTouchDevice;
        e.tfinger.fingerId = scripted.id;
        e.tfinger.x = float(double(x) / width);
        e.tfinger.y = float(double(y) / height);
        e.tfinger.pressure = 1.0f;
        e.tfinger.windowID = windowId;
        break;
    }
    case ScriptEvent::KeyDown:
    case ScriptEvent::KeyUp:
        e.type = scripted.kind == ScriptEvent::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId;
        e.key.state = scripted.kind == ScriptEvent::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SdlKeyFromEngine(scripted.value);
        e.key.keysym.scancode = sdl->SDL_GetScancodeFromKey(e.key.keysym.sym);
        if (e.key.keysym.sym == SDLK_UNKNOWN) {
            Platform::Log("platform: scripted key %d has no key on this keyboard", scripted.value);
            return;
        }
        break;
    case ScriptEvent::FullscreenKey:
        e.type = SDL_KEYDOWN;
        e.key.windowID = windowId;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_F11;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        break;
    case ScriptEvent::FocusIn:
    case ScriptEvent::FocusOut:
    case ScriptEvent::WindowState:
    case ScriptEvent::Exit:
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event = scripted.kind == ScriptEvent::FocusIn    ? SDL_WINDOWEVENT_FOCUS_GAINED
                       : scripted.kind == ScriptEvent::FocusOut   ? SDL_WINDOWEVENT_FOCUS_LOST
                       : scripted.kind == ScriptEvent::Exit       ? SDL_WINDOWEVENT_CLOSE
                       : scripted.value == WINDOW_FULLSCREEN      ? SDL_WINDOWEVENT_RESTORED
                       : scripted.value == WINDOW_THUMBNAIL       ? SDL_WINDOWEVENT_MINIMIZED
                                                                  : SDL_WINDOWEVENT_HIDDEN;
        break;
    }
    if (sdl->SDL_PushEvent(&e) < 0)
        Platform::Log("platform: could not feed a scripted event: %s", sdl->SDL_GetError());
}

} // namespace

bool Initialize() {
    sdl = SdlLibrary::Get();
    if (!sdl) {
        Platform::Log("platform: cannot start SDL video: %s", SdlLibrary::Failure());
        return false;
    }
    // Touches stay touches and the mouse stays the mouse: each is turned into touches here exactly once.
    sdl->SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    sdl->SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // EGL draws into an X11 window (SDL_VIDEODRIVER in the environment still wins).
    sdl->SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (sdl->SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Platform::Log("platform: cannot start SDL video: %s", sdl->SDL_GetError());
        return false;
    }
    g_started = true;
    g_touches = TouchSlots();
    if (!GetRunState().Begin()) {
        Shutdown();
        return false;
    }
    return true;
}

void Shutdown() {
    if (!g_started)
        return;
    g_started = false;
    ShutdownRumble();
    sdl->SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The last user of SDL also ends what SDL started on the side (its D-Bus connection); audio may still run.
    if (sdl->SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        sdl->SDL_Quit();
}

void PumpEvents() {
    RunState& run = GetRunState();
    ++run.pass;
    if (sdl) {
        run.script.TakeDue(run.pass, Inject);
        SDL_Event e;
        while (sdl->SDL_PollEvent(&e))
            Translate(e);
        // Destroyed by another client: a close, as from the window's own button.
        if (TakeWindowGone()) {
            Platform::Log("platform: the window system destroyed the window; closing");
            PushNavigator(NAVIGATOR_EXIT);
        }
    }
    if (run.FrameLimitReached() || TakeCloseSignal())
        PushNavigator(NAVIGATOR_EXIT);
}

void WaitForEvent(int timeoutMs) {
    if (g_started)
        sdl->SDL_WaitEventTimeout(nullptr, timeoutMs);
}

std::unique_ptr<Window> CreateWindow(const char* title) { return SdlWindow::Create(title); }

} // namespace Platform::Sdl
