#pragma once
// The X server's errors about the game's window. Xlib's own handler prints such an error and ends the process with
// exit() from inside whichever call met it, so static destructors run under the live game and nothing is saved.
// A window destroyed by another client (the window manager, "xdotool windowclose") makes the requests that still
// name it fail: those errors mark the window gone, and the device turns the mark into the exit a close gives.
// Every other error goes on to the handler that was there before.
//
// A lost connection (the server gone, or the program's client killed: xkill, "xdotool windowkill") is another
// handler's: Xlib ends the process when it returns, so it never does. On the main thread it ends the run as a close
// that saves (WindowSystemLoss.h); another thread that meets the loss waits there for good, since the main thread
// meets it at its next call to the server.
//
// Threads: Xlib calls the handlers on the thread whose request failed; the mark is atomic. The calls below on the
// main thread.

namespace Platform {

struct SdlLibrary;

// Installs the handlers (once for the process) and watches the window of the display from now on.
void WatchXErrorsOf(const SdlLibrary* sdl, unsigned long window);
// True once after an error said the watched window is gone.
bool TakeWindowGone();
// Waits for the server's answers to every request made so far, so that the errors of the window's last requests
// (its own destruction among them) reach the handler: SDL puts Xlib's handler back when it closes the display.
void SettleXErrors(const SdlLibrary* sdl, void* display);

} // namespace Platform
