#pragma once
// The headless backend: no window system. Input comes from the input script, one pass per frame; after
// VORN_FRAMES frames (or the script's exit) an exit event ends the run and the last frame is written to
// VORN_SCREENSHOT. Main thread only.

#include "platform/Window.h"

#include <memory>

namespace Platform::Headless {

// Starts the run; the audio sink keeps no bytes from here on (a test that reads them sets a capacity after).
bool Initialize();
void Shutdown();
void PumpEvents();
std::unique_ptr<Window> CreateWindow(const char* group);

} // namespace Platform::Headless
