/*
 * Holds what an application has process-wide: the constructor creates shared globals and publishes
 * the instance, and the destructor lets them go in a set order. In between, Frame updates and
 * draws, while the Dispatch methods pass input on. The console comes first in both: a shown fatal
 * error swallows input, an open console takes keys and ordinary touches, and either one holds back
 * Update while drawing goes on. The paused flag, which follows the focus unless kRunWhileUnfocused
 * is set, stops frames and input alike.
 */
#include "engine/application/AbstractApp.h"

#include "engine/application/AppConsole.h"
#include "engine/application/AppGlobals.h"
#include "engine/application/AssetDict.h"
#include "engine/application/BatcherFreeze.h"
#include "engine/application/console/DebugOverlay.h"
#include "engine/application/Joystick.h"
#include "engine/base/AllocPool.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/batcher/Batcher.h"
#include "engine/graphics/pixeldata/PixelDataGL.h"
#include "engine/graphics/playbook/PlaybookSurface.h"
#include "engine/sound/Mixer.h"
#include "engine/system/MachineKeys.h"
#include "engine/system/Registry.h"
#include "engine/system/TextDict.h"
#include "platform/KeyCodes.h"

#include <clocale>

#if __has_include("engine/application/playbook/PlaybookMoviePlayer.h")
#include "engine/application/playbook/PlaybookMoviePlayer.h"
#define VORN_HAS_MOVIE_PLAYER 1
#endif

namespace Vorn {

AbstractApp* AbstractApp::s_application = nullptr;

namespace {

// The registry's display keys read the application's current display at the moment of the read (main thread,
// like the display itself).
bool ReadApplicationDisplay(MachineDisplayInfo& out) {
    AbstractApp* app = AbstractApp::s_application;
    Display* display = app ? app->GetDisplay() : nullptr;
    if (!display)
        return false;
    // Without a surface the read still succeeds: the size fields keep what the caller put there
    // and only the orientation mask is filled in.
    if (Surface* surface = display->GetSurface()) {
        out.width = surface->width;
        out.height = surface->height;
    }
    out.orientationMask = static_cast<unsigned>(display->GetOrientationMask());
    return true;
}

} // namespace

AbstractApp::AbstractApp(int f) : flags(f) {
    g_appGlobals = new AppGlobals();
    g_joysticks.push_back(new Accelerometer());
    // Character classification for UTF-8 text; C.UTF-8 where the British locale is not installed.
    if (!std::setlocale(LC_CTYPE, "en_GB.utf-8"))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    s_application = this;
    SetMachineDisplaySource(&ReadApplicationDisplay);
    AllocPool::CreateInstance();
}

AbstractApp::~AbstractApp() {
    // If a later application has taken over the pointer, it and the display source are left in
    // place for that one.
    if (s_application == this) {
        s_application = nullptr;
        SetMachineDisplaySource(nullptr);
    }
    // The mixer goes first: its device's playback thread is stopped and joined with it.
    g_mixer = nullptr;
    g_assetDict = nullptr;
    g_registry = nullptr;
    g_textDict = nullptr;
    g_debugOverlay = nullptr;
    g_appGlobals = nullptr;
    g_joysticks.clear();
    inputAreas.clear();
    moviePlayer = nullptr;
    freezeToken = nullptr;
    // The display goes, but not the main surface: its handle keeps it (and the GL context) until the process
    // entry releases it.
    display = nullptr;
}

void AbstractApp::Frame(float dt) {
    // Checked ahead of the pause, so a finished movie is let go even while the application is
    // paused.
    if (moviePlayer && moviePlayer->IsDone())
        moviePlayer = nullptr;
    if (paused)
        return;
    AppConsole* console = GetAppConsole();
    if (console)
        console->Update(dt);
    // The console gets the plain dt and the application the skewed one: with dt 2 and a skew of
    // 0.5, Update receives 1. RenderFrame runs either way, so the console or error is drawn over a
    // scene that stands still.
    if (!console || !(console->IsOpen() || console->IsFatalErrorShown()))
        Update(dt * g_timeSkew.load(std::memory_order_relaxed));
    RenderFrame();
}

void AbstractApp::RenderFrame() {
    PixelDataGL::SetKeepPixelData((flags & kKeepPixelData) != 0);
    // This handle keeps the surface alive to the end of the frame, even if Render or PostRender
    // changes the display.
    SmartPtr<Surface> surface = display ? display->GetSurface() : nullptr;
    if (surface) {
        Render(surface);
        // Drawn between the two hooks, so the console covers what Render drew and PostRender can
        // still draw over the console.
        if (AppConsole* console = GetAppConsole())
            console->Draw(surface);
        PostRender(surface);
        // Only the window's surface is shown; a display around another surface draws off-screen.
        if (auto* window = dynamic_cast<PlaybookSurface*>(surface.Get()))
            window->Present();
    }
    if (flags & kKeepPixelData)
        PixelDataGL::ReleaseUnused();
}

// The full-screen input area is made once, from the first non-null display. Later displays leave
// the areas alone; their sizes change through Resize.
void AbstractApp::SetDisplay(Display* newDisplay) {
    display = newDisplay;
    if (!inputAreasMade && display) {
        inputAreasMade = true;
        InputArea screen;
        if (Surface* surface = display->GetSurface()) {
            screen.width = surface->width;
            screen.height = surface->height;
        }
        inputAreas.push_back(screen);
    }
}

void AbstractApp::Resize(int width, int height) {
    for (InputArea& area : inputAreas) {
        // Areas with other ids keep their size. OnResize comes after the loop, so it already sees
        // the new sizes.
        if (area.id == 0 || area.id == 256) {
            area.width = width;
            area.height = height;
        }
    }
    OnResize(width, height);
}

void AbstractApp::SetFocus(bool focused) {
    if (!(flags & kRunWhileUnfocused))
        paused = !focused;
    // Independent of kRunWhileUnfocused: an application that runs on without focus still has its
    // sound paused.
    if (g_mixer)
        g_mixer->SetPause(Mixer::kPauseInactive, !focused);
    OnFocusChanged(focused);
}

void AbstractApp::DispatchTouch(TouchKind kind, int x, int y, int id) {
    if (paused)
        return;
    if (AppConsole* console = GetAppConsole()) {
        if (console->IsFatalErrorShown()) {
            // The first touch down only dismisses the error screen.
            if (kind == TouchKind::Down)
                console->ClearFatalError();
            return;
        }
        // High ids pass by an open console and go on to the flag test below. The cast makes a
        // negative id a huge number (-1 becomes 4294967295), so it counts as high.
        if (console->IsOpen() && unsigned(id) < kFirstHighTouchId) {
            switch (kind) {
            case TouchKind::Down: console->OnTouchDown(x, y, id); break;
            case TouchKind::Move: console->OnTouchMove(x, y, id); break;
            case TouchKind::Up: console->OnTouchUp(x, y, id); break;
            }
            return;
        }
    }
    if (!(flags & kHighTouchIds) && unsigned(id) >= kFirstHighTouchId)
        return;
    switch (kind) {
    case TouchKind::Down: OnTouchDown(x, y, id); break;
    case TouchKind::Move: OnTouchMove(x, y, id); break;
    case TouchKind::Up: OnTouchUp(x, y, id); break;
    }
}

void AbstractApp::DispatchTouchDown(int x, int y, int id) { DispatchTouch(TouchKind::Down, x, y, id); }
void AbstractApp::DispatchTouchMove(int x, int y, int id) { DispatchTouch(TouchKind::Move, x, y, id); }
void AbstractApp::DispatchTouchUp(int x, int y, int id) { DispatchTouch(TouchKind::Up, x, y, id); }

void AbstractApp::DispatchKeyDown(int key) {
    if (paused)
        return;
    if (AppConsole* console = GetAppConsole()) {
        // Any key dismisses the error and is used up by it, so a tilde pressed here does not also
        // toggle the console.
        if (console->IsFatalErrorShown()) {
            console->ClearFatalError();
            return;
        }
        if (key == Platform::KEY_TILDE) {
            bool open = !console->IsOpen();
            console->SetOpen(open);
            // No sound while the console is shown.
            if (g_mixer)
                g_mixer->SetPause(Mixer::kPauseConsole, open);
            return;
        }
        if (console->IsOpen()) {
            console->OnKeyDown(key);
            return;
        }
    }
    OnKeyDown(key);
}

void AbstractApp::DispatchKeyUp(int key) {
    if (paused)
        return;
    if (AppConsole* console = GetAppConsole()) {
        // The tilde's release is dropped because its press was never handed on. A release does not
        // dismiss the error; that takes a press.
        if (console->IsFatalErrorShown() || key == Platform::KEY_TILDE)
            return;
        if (console->IsOpen()) {
            console->OnKeyUp(key);
            return;
        }
    }
    OnKeyUp(key);
}

void AbstractApp::PlayMovie(const NarrowString& file, int volume) {
#ifdef VORN_HAS_MOVIE_PLAYER
    moviePlayer = new PlaybookMoviePlayer();
#else
    moviePlayer = new MoviePlayerInterface();
#endif
    moviePlayer->Play(file, volume);
}

void AbstractApp::SetMoviePlayer(MoviePlayerInterface* player) { moviePlayer = player; }

// True as well when no movie was ever started, or when Frame has already dropped the finished
// player.
bool AbstractApp::IsMovieDone() { return !moviePlayer || moviePlayer->IsDone(); }

void AbstractApp::PauseMovie() {
    if (moviePlayer)
        moviePlayer->Pause();
}

void AbstractApp::ResumeMovie() {
    if (moviePlayer)
        moviePlayer->Resume();
}

void AbstractApp::FreezeBatcher() { freezeToken = new BatcherFreeze(); }

void AbstractApp::SetDisplayScale(float scale) {
    // Without a batcher the scale is lost, not kept for later, so call this once the batcher
    // exists.
    if (g_batcher)
        g_batcher->SetScale(scale);
}

} // namespace Vorn
