#pragma once
// Test doubles for the application base: an application and a console that write every call into one log,
// and a headless window with a display around it.

#include "engine/application/AppConsole.h"
#include "engine/application/playbook/PlaybookApplication.h"
#include "engine/graphics/playbook/PlaybookDisplay.h"
#include "engine/graphics/playbook/PlaybookSurface.h"
#include "platform/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace VornTest {

using Log = std::vector<std::string>;

std::string Call(const char* name, int a);
std::string Call(const char* name, int x, int y, int id);
// Three decimals hide the rounding error of float arithmetic: 0.1f is written as 0.100, and 0.1f *
// 2 as 0.200.
std::string Call(const char* name, float value);

// Rendering only logs and draws nothing; a test that needs pixels derives from this class and
// overrides Render.
class RecordingApp : public Vorn::PlaybookApplication {
public:
    explicit RecordingApp(Log& log, int flags = 0) : PlaybookApplication(flags), log(log) {}

    void OnKeyDown(int key) override { log.push_back(Call("app.keydown", key)); }
    void OnKeyUp(int key) override { log.push_back(Call("app.keyup", key)); }
    void OnFocusChanged(bool focused) override { log.push_back(Call("app.focus", int(focused))); }
    void Update(float dt) override { log.push_back(Call("app.update", dt)); }
    void Render(Vorn::Surface*) override { log.push_back("app.render"); }
    void PostRender(Vorn::Surface*) override { log.push_back("app.postrender"); }
    void OnTouchDown(int x, int y, int id) override { log.push_back(Call("app.down", x, y, id)); }
    void OnTouchMove(int x, int y, int id) override { log.push_back(Call("app.move", x, y, id)); }
    void OnTouchUp(int x, int y, int id) override { log.push_back(Call("app.up", x, y, id)); }
    // Borrows the overload for touches, so the line ends in a fixed zero: 640 by 480 gives
    // app.resize(640,480,0).
    void OnResize(int width, int height) override { log.push_back(Call("app.resize", width, height, 0)); }

    Log& log;
};

// Registers itself for as long as it lives. Keep one at a time: the destructor clears the
// registration without checking whose it is, so an older console would unregister a newer one.
class RecordingConsole : public Vorn::AppConsole {
public:
    explicit RecordingConsole(Log& log) : log(log) { Vorn::SetAppConsole(this); }
    ~RecordingConsole() override { Vorn::SetAppConsole(nullptr); }

    void Update(float dt) override { log.push_back(Call("console.update", dt)); }
    void Draw(Vorn::Surface*) override { log.push_back("console.draw"); }
    bool IsOpen() const override { return open; }
    // Not logged; tests read the flag instead.
    void SetOpen(bool o) override { open = o; }
    bool IsFatalErrorShown() const override { return fatal; }
    void ClearFatalError() override {
        // Resetting the flag lets the next input through, as after a real dismissal.
        fatal = false;
        log.push_back("console.clearfatal");
    }
    void OnTouchDown(int x, int y, int id) override { log.push_back(Call("console.down", x, y, id)); }
    void OnTouchMove(int x, int y, int id) override { log.push_back(Call("console.move", x, y, id)); }
    void OnTouchUp(int x, int y, int id) override { log.push_back(Call("console.up", x, y, id)); }
    void OnKeyDown(int key) override { log.push_back(Call("console.keydown", key)); }
    void OnKeyUp(int key) override { log.push_back(Call("console.keyup", key)); }

    bool open = false;
    bool fatal = false;
    Log& log;
};

// A movie player whose state the test sets.
class FakeMoviePlayer : public Vorn::MoviePlayerInterface {
public:
    explicit FakeMoviePlayer(Log& log) : log(log) {}
    // This line is how a test sees that the application has let go of the player.
    ~FakeMoviePlayer() override { log.push_back("movie.released"); }
    bool IsDone() override { return done; }
    // The movie counts as done at once, whatever the request value.
    void Stop(bool request) override {
        log.push_back(Call("movie.stop", int(request)));
        done = true;
    }
    void Pause() override { log.push_back("movie.pause"); }
    void Resume() override { log.push_back("movie.resume"); }

    bool done = false;
    Log& log;
};

// A headless window (the test programs run on the headless backend) and the main surface on it.
struct HeadlessScreen {
    HeadlessScreen();
    ~HeadlessScreen();
    std::unique_ptr<Platform::Window> window;
};

} // namespace VornTest
