#pragma once
// Vorn::AbstractApp: the platform-independent application base.
//
// It owns the display and the movie player, makes the process-wide engine globals (g_appGlobals, the
// accelerometer in g_joysticks, the pool allocator) and releases the engine services at the end. The platform
// loop hands it input (Dispatch*), focus changes (SetFocus) and one Frame per pass; it turns them into calls of
// its virtual operations, which the game's application class overrides:
//
//   Frame(dt)      release a finished movie; nothing more while paused; console update (raw dt); Update with
//                  dt x g_timeSkew (skipped while the console is open); RenderFrame
//   RenderFrame()  Render, console drawing and PostRender on the display's surface, Present; texture ageing
//                  with flag 0x40
//   touches        dropped while paused; to the console while it is open (ids below 256); ids of 256 or more
//                  reach the application only with flag 0x400
//   keys           dropped while paused; KEY_TILDE toggles the console (mixer pause bit 2)
//   SetFocus(f)    paused = !f unless flag 0x8; mixer pause bit 1 = !f; OnFocusChanged(f)
//
// While it exists, the registry's display keys (/machine/resolution, /machine/orientation) read its current
// display.
//
// Flags: 0x8 keep running while unfocused, 0x40 keep texture pixel data and age GPU textures, 0x400 deliver
// touches with ids of 256 or more. Main thread only.

#include "engine/application/InputArea.h"
#include "engine/application/MoviePlayerInterface.h"
#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"

#include <vector>

namespace Vorn {

class BatcherFreeze;
class Display;
class Surface;

class AbstractApp : public RefCounter {
public:
    enum Flags : int {
        kRunWhileUnfocused = 0x8,
        kKeepPixelData = 0x40,
        kHighTouchIds = 0x400,
    };
    // Touch ids from this one on reach the application only with kHighTouchIds.
    static constexpr unsigned kFirstHighTouchId = 256;

    explicit AbstractApp(int flags);
    ~AbstractApp() override;

    virtual void Initialize() {}
    virtual void Shutdown() {}
    virtual void OnKeyDown(int key) {}
    virtual void OnKeyUp(int key) {}
    virtual void OnFocusChanged(bool focused) {}
    virtual void Update(float dt) {}
    virtual void Render(Surface* target) {}
    virtual void OnResize(int width, int height) {}
    virtual void OnTouchDown(int x, int y, int id) {}
    virtual void OnTouchUp(int x, int y, int id) {}
    virtual void OnTouchMove(int x, int y, int id) {}
    virtual void OnInputAreasChanged() {}
    virtual void Exit() {}
    virtual bool OpenUrl(const WideString& url) { return false; }
    // The device's vibration: for `seconds` at `intensity` (1 = full strength), and stop.
    virtual void Vibrate(float seconds, float intensity) {}
    virtual void StopVibration() {}
    virtual void SetFocus(bool focused);
    virtual void PostRender(Surface* target) {}

    // The per-frame step (dt in seconds), called by the platform loop.
    void Frame(float dt);
    // Draws and presents one frame.
    void RenderFrame();

    // Keeps the display (the first one also makes the input area 0 of its surface's size).
    void SetDisplay(Display* display);
    Display* GetDisplay() const { return display.Get(); }
    // Input areas 0 and 256 take the new size, then OnResize.
    void Resize(int width, int height);
    const std::vector<InputArea>& GetInputAreas() const { return inputAreas; }

    void DispatchTouchDown(int x, int y, int id);
    void DispatchTouchMove(int x, int y, int id);
    void DispatchTouchUp(int x, int y, int id);
    void DispatchKeyDown(int key);
    void DispatchKeyUp(int key);

    // Replaces the movie player with a new one playing the file (the old one is released).
    void PlayMovie(const NarrowString& file, int volume);
    // Sets the movie player directly (tests, other players); null releases it.
    void SetMoviePlayer(MoviePlayerInterface* player);
    MoviePlayerInterface* GetMoviePlayer() const { return moviePlayer.Get(); }
    bool IsMovieDone();
    void PauseMovie();
    void ResumeMovie();

    void FreezeBatcher();
    void SetDisplayScale(float scale);

    int GetFlags() const { return flags; }
    void SetFlags(int newFlags) { flags = newFlags; }
    bool IsPaused() const { return paused; }

    static AbstractApp* s_application;

protected:
    int flags;

private:
    enum class TouchKind { Down, Move, Up };
    void DispatchTouch(TouchKind kind, int x, int y, int id);

    SmartPtr<Display> display;
    bool paused = false;
    SmartPtr<BatcherFreeze> freezeToken;
    SmartPtr<MoviePlayerInterface> moviePlayer;
    std::vector<InputArea> inputAreas;
    bool inputAreasMade = false;
};

} // namespace Vorn
