#pragma once
// The sdl backend's vibration: the rumble motors of the first attached game controller. The controller
// subsystem is started at the first request and a controller looked for again whenever none is open or the open
// one was unplugged; without a controller (or one without rumble) requests do nothing. Main thread only.

namespace Platform::Sdl {

// Both motors at the intensity (held to 0..1) for the time (held to 0..kMaxVibrationSeconds).
void Rumble(float seconds, float intensity);
void StopRumble();
// Closes the controller and stops the controller subsystem, if the rumble started it.
void ShutdownRumble();

// The motor strength SDL takes for an intensity, and the milliseconds for a time; exposed for tests.
unsigned short RumbleStrength(float intensity);
unsigned RumbleMilliseconds(float seconds);

} // namespace Platform::Sdl
