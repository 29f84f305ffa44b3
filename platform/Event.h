#pragma once
// One event of the device, as the event loop reads it: a domain and a code, with the few values the codes carry.
//
// Domains and codes follow the tablet's services: the navigator (application life: exit, window state,
// orientation, active/inactive), the screen (touches and keys), the media renderer (movie state changes, with
// the player as user data) and the audio device. Plain data; copied freely between threads.

#include <cstdint>

namespace Platform {

enum class EventDomain : std::uint8_t { Navigator, Screen, MediaRenderer, AudioDevice };

// Navigator codes.
enum NavigatorCode : int {
    NAVIGATOR_EXIT = 2,              // the user or the system asks the program to end
    NAVIGATOR_WINDOW_STATE = 3,      // value: 0 full screen, 1 thumbnail, 2 invisible
    NAVIGATOR_ORIENTATION_CHECK = 7, // value: the angle the device asks to turn to
    NAVIGATOR_ORIENTATION = 8,       // value: the angle the device has turned to
    NAVIGATOR_WINDOW_ACTIVE = 10,
    NAVIGATOR_WINDOW_INACTIVE = 11,
};

// Window states carried by NAVIGATOR_WINDOW_STATE.
enum WindowState : int { WINDOW_FULLSCREEN = 0, WINDOW_THUMBNAIL = 1, WINDOW_INVISIBLE = 2 };

// Screen codes: touches carry x, y (window pixels) and id; keys carry the engine key code (KeyCodes.h) in value.
enum ScreenCode : int {
    SCREEN_TOUCH_DOWN = 100,
    SCREEN_TOUCH_MOVE = 101,
    SCREEN_TOUCH_UP = 102,
    SCREEN_KEY_DOWN = 200,
    SCREEN_KEY_UP = 201,
};

// Media renderer codes: the renderer's new state, with the movie player that asked for events in userData.
enum MediaRendererCode : int { MEDIA_IDLE = 0, MEDIA_PLAYING = 1, MEDIA_STOPPED = 2 };

struct Event {
    EventDomain domain = EventDomain::Navigator;
    int code = 0;
    int x = 0;
    int y = 0;
    int id = 0;
    int value = 0;
    void* userData = nullptr;
};

} // namespace Platform
