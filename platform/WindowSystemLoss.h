#pragma once
// The window system lost under a running program: the X server ended, or dropped the program's connection (xkill,
// "xdotool windowkill"). No call to it can succeed from then on, and the library that met the loss ends the process
// unless it is kept from returning; so the backend hands the loss here, where the program's hook saves what it
// must, and the process ends as a close would, without the teardown that would speak to the window system again.
//
// Threads: the hook is set and cleared on the main thread; EndForLostWindowSystem is called on the main thread,
// from inside the call that met the loss, and never returns.

namespace Platform {

// Saves the run's progress without touching the window, the display or its surfaces (the hook may release the
// program's own objects; the process ends right after it).
using WindowSystemLossHook = void (*)(void* user);

// The program's hook (null: nothing to save).
void SetWindowSystemLossHook(WindowSystemLossHook hook, void* user);

// Says so on the console, runs the hook once and ends the process with status 0. A loss met again while the hook
// runs ends the process at once.
[[noreturn]] void EndForLostWindowSystem();

} // namespace Platform
