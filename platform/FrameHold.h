#pragma once
// What a run driven by its frames (VORN_CLOCK=frames) waits for before it starts a frame: work of the program's
// other threads (a loader) that the frame would otherwise race with. The headless pump waits, in real time, until
// the program says that work is done, so frame n sees the same progress of a loader on a quiet machine and on a
// busy one. A run on the real clock never waits: its loading screen keeps drawing while a loader works.
//
// Main thread only; the probe is asked on the main thread too.

namespace Platform {

// True while work that the next frame must come after is still going on.
using FrameHoldProbe = bool (*)(void* context);

// The program's probe (null: nothing to wait for).
void SetFrameHold(FrameHoldProbe probe, void* context);
// Returns once the probe says the work is done, or a close signal came (CloseSignals.h); at once without a probe.
void WaitForFrameHold();

} // namespace Platform
