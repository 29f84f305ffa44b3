#pragma once
// The device's vibration motor, as the tablet's haptics service was: a request to vibrate for a time at an
// intensity, and a request to stop.
//
// The sdl backend rumbles the first attached game controller (none attached: nothing happens); the headless
// backend records every request in HeadlessVibration so that tests can read them. Intensity 1 is the motor's
// full strength; larger values are held at 1, negative ones (and NaN) count as 0. Main thread only.

namespace Platform {

// Vibrates for `seconds` (at most kMaxVibrationSeconds; less than a millisecond does nothing on a controller).
void Vibrate(float seconds, float intensity);
// Stops a vibration in progress; harmless when none runs.
void StopVibration();

// No single request runs longer than this: a nonsense duration must not leave a controller rumbling.
constexpr float kMaxVibrationSeconds = 10.0f;

} // namespace Platform
