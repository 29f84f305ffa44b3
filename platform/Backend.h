#pragma once
// Which backend stands for the device in this run, chosen once at start: VORN_PLATFORM (sdl|headless), or sdl
// when a display exists and headless otherwise. Any other value is reported on the console and the choice made
// as if it were unset. The sdl backend opens SDL when it is chosen; when SDL cannot be opened, one console line
// says why and the run is headless.

namespace Platform {

enum class Backend { Sdl, Headless };

Backend CurrentBackend();

// The choice for a VORN_PLATFORM value (null or empty: unset) on a machine with or without a display; known
// tells whether the value was one of the names.
Backend ChooseBackend(const char* asked, bool hasDisplay, bool& known);

} // namespace Platform
