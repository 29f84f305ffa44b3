#pragma once
// The device layer's life and its event pump.
//
// Initialize starts the backend chosen at start (Backend.h) and reads the scripted input (VORN_INPUT); the
// event loop calls PumpEvents once per pass, which moves the backend's pending events (SDL events, scripted
// events due before this frame, the exit after VORN_FRAMES frames, the exit of a close signal: CloseSignals.h)
// into the event queue, then drains the queue.
// Main thread only.

namespace Platform {

struct Event;

// Starts the backend; false (reported on the console) when it cannot start or the input script is refused.
bool Initialize();
// Stops the backend; the event queue is emptied.
void Shutdown();
// Moves due events into the event queue; a pass is one frame. Never waits.
void PumpEvents();
// The same pass for a loop with nothing to draw: first waits until an event is pending (from the backend, the
// input script's next pass, or pushed by another thread) or timeoutMs have passed, so a paused application does
// not spin. A backend that cannot be woken by another thread's push ends its wait at the time-out.
void WaitForEvents(int timeoutMs);
// Answers an orientation check: nothing to do on a device that never turns.
void AnswerOrientationCheck(const Event& event, bool accept);

} // namespace Platform
