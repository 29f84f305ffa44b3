/*
 * Plays rumble requests on a game controller, starting SDL's controller support on demand. Rumble
 * turns seconds and intensity into SDL's units and gets its handle from Controller, which keeps
 * one open between calls. The handle and the subsystem flags are plain globals without a lock, so
 * calls must not overlap. ShutdownRumble puts them back to their initial state, and a later Rumble
 * starts afresh.
 */
#include "platform/sdl/SdlVibration.h"

#include "platform/Log.h"
#include "platform/Vibration.h"
#include "platform/sdl/SdlLibrary.h"

namespace Platform::Sdl {
namespace {

bool g_subsystemStarted = false;
bool g_subsystemFailed = false;
SDL_GameController* g_controller = nullptr;
// SDL, once the subsystem is started (a controller is open only then).
const SdlLibrary* sdl = nullptr;

// Returns the open controller while it is attached; otherwise closes it and scans for another.
// Null means there is none now, and the next call scans again unless the subsystem failed to
// start.
SDL_GameController* Controller() {
    if (g_controller && sdl->SDL_GameControllerGetAttached(g_controller))
        return g_controller;
    if (g_controller) {
        sdl->SDL_GameControllerClose(g_controller);
        g_controller = nullptr;
    }
    if (!g_subsystemStarted) {
        // One failure is reported once; the desktop without controller support simply never rumbles.
        if (g_subsystemFailed)
            return nullptr;
        sdl = SdlLibrary::Get();
        if (!sdl) {
            g_subsystemFailed = true;
            Platform::Log("vibration: no game controller support (%s)", SdlLibrary::Failure());
            return nullptr;
        }
        if (sdl->SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            g_subsystemFailed = true;
            Platform::Log("vibration: no game controller support (%s)", sdl->SDL_GetError());
            return nullptr;
        }
        g_subsystemStarted = true;
    }
    for (int i = 0; i < sdl->SDL_NumJoysticks(); ++i) {
        if (sdl->SDL_IsGameController(i)) {
            // A controller that fails to open leaves null here, and the scan moves on to the next
            // joystick.
            g_controller = sdl->SDL_GameControllerOpen(i);
            if (g_controller)
                break;
        }
    }
    return g_controller;
}

} // namespace

unsigned short RumbleStrength(float intensity) {
    // Written as a negated comparison so that NaN also gives 0. In between, 0.5 becomes 32767.5 +
    // 0.5 = 32768.
    if (!(intensity > 0.0f))
        return 0;
    if (intensity >= 1.0f)
        return 0xffff;
    return static_cast<unsigned short>(intensity * 65535.0f + 0.5f);
}

unsigned RumbleMilliseconds(float seconds) {
    if (!(seconds > 0.0f))
        return 0;
    // The limit is tested before multiplying, so even infinity never reaches the conversion. Below
    // it, 0.25 s gives 250 and 0.0004 s rounds to 0.
    if (seconds >= kMaxVibrationSeconds)
        return static_cast<unsigned>(kMaxVibrationSeconds * 1000.0f);
    return static_cast<unsigned>(seconds * 1000.0f + 0.5f);
}

void Rumble(float seconds, float intensity) {
    unsigned ms = RumbleMilliseconds(seconds);
    // A time that rounds to 0 returns before Controller, so it does not start the subsystem.
    if (ms == 0)
        return;
    if (SDL_GameController* controller = Controller()) {
        unsigned short strength = RumbleStrength(intensity);
        sdl->SDL_GameControllerRumble(controller, strength, strength, ms);
    }
}

void StopRumble() {
    // Stopping never starts the subsystem: without an open controller nothing can be rumbling.
    if (g_controller && sdl->SDL_GameControllerGetAttached(g_controller))
        sdl->SDL_GameControllerRumble(g_controller, 0, 0, 0);
}

void ShutdownRumble() {
    // The controller is closed while its subsystem still runs.
    if (g_controller) {
        sdl->SDL_GameControllerClose(g_controller);
        g_controller = nullptr;
    }
    if (g_subsystemStarted) {
        sdl->SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        g_subsystemStarted = false;
    }
    // Forgetting the failure lets the next Rumble try to start the subsystem again.
    g_subsystemFailed = false;
}

} // namespace Platform::Sdl
