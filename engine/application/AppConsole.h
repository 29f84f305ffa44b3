#pragma once
// Vorn::AppConsole: what the application base asks of the developer console. The console (g_debugOverlay)
// implements it and registers itself with SetAppConsole for as long as it lives; without one, input and frames
// go straight to the application. Main thread only.

namespace Vorn {

class Surface;

class AppConsole {
public:
    virtual ~AppConsole() = default;

    virtual void Update(float dt) = 0;                   // every running frame, with the raw dt
    virtual void Draw(Surface* target) = 0;              // after the application's Render
    virtual bool IsOpen() const = 0;                     // the console is shown
    virtual void SetOpen(bool open) = 0;
    virtual bool IsFatalErrorShown() const = 0;          // the fatal-error screen is shown
    virtual void ClearFatalError() = 0;
    virtual void OnTouchDown(int x, int y, int id) = 0;  // while open
    virtual void OnTouchMove(int x, int y, int id) = 0;
    virtual void OnTouchUp(int x, int y, int id) = 0;
    virtual void OnKeyDown(int key) = 0;                 // while open
    virtual void OnKeyUp(int key) = 0;
};

// The registered console, or null.
AppConsole* GetAppConsole();
void SetAppConsole(AppConsole* console);

} // namespace Vorn
