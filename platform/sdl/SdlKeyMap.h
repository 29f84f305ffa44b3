#pragma once
// The keyboard's keys as engine key codes: the key left of 1 (`/~) is KEY_TILDE, which opens the developer
// console; Return is KEY_SELECT, Backspace KEY_BACK, Page Up/Down the volume keys (they scroll the console).

#include <SDL2/SDL_keycode.h>

namespace Platform::Sdl {

// The engine key code of an SDL key, or -1 for keys the engine has no code for.
int EngineKeyFromSdl(SDL_Keycode key);
// The SDL key that gives an engine key code (used to feed scripted keys); SDLK_UNKNOWN when none.
SDL_Keycode SdlKeyFromEngine(int code);

} // namespace Platform::Sdl
