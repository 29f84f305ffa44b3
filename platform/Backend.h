#pragma once
// Which backend stands for the device in this run, chosen once at start: VORN_PLATFORM (sdl|headless), or sdl
// when a display exists and headless otherwise.

namespace Platform {

enum class Backend { Sdl, Headless };

Backend CurrentBackend();

} // namespace Platform
