#pragma once
// The sdl backend: an SDL2 window on X11. The mouse (left button) and touch fingers become touches with small
// ids from 0, keys become engine key codes (SdlKeyMap.h), window focus gives active/inactive, minimising gives
// the thumbnail window state, and closing the window gives exit. F11 is the window's own: full screen and back
// (SdlWindow.h); pointer positions are the game's screen pixels even when the window is larger. The input
// script, when there is one, is fed in as SDL events, so scripted runs take the same road as a person's input.
// Main thread only.

#include "platform/Window.h"

#include <memory>

namespace Platform::Sdl {

bool Initialize();
void Shutdown();
void PumpEvents();
// Waits until SDL has an event or timeoutMs have passed; takes nothing (PumpEvents does).
void WaitForEvent(int timeoutMs);
// The window, titled so.
std::unique_ptr<Window> CreateWindow(const char* title);

} // namespace Platform::Sdl
