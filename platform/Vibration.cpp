/*
 * Routes each vibrate or stop request by the current backend, asked anew on every call: recorded
 * when headless, otherwise handed to the controller rumble, with seconds and intensity passed on
 * unclamped.
 */
#include "platform/Vibration.h"

#include "platform/Backend.h"
#include "platform/headless/HeadlessVibration.h"
#include "platform/sdl/SdlVibration.h"

namespace Platform {

void Vibrate(float seconds, float intensity) {
    if (CurrentBackend() == Backend::Headless)
        HeadlessVibration::Record({VibrationRequest::Vibrate, seconds, intensity});
    else
        Sdl::Rumble(seconds, intensity);
}

void StopVibration() {
    if (CurrentBackend() == Backend::Headless)
        HeadlessVibration::Record({VibrationRequest::Stop, 0.0f, 0.0f});
    else
        Sdl::StopRumble();
}

} // namespace Platform
