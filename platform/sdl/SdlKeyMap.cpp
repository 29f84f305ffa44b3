/*
 * Turns SDL keys into engine key codes and back, letters and digits by their offset within a run,
 * other keys by searching one shared table. Translate uses the first direction for key events;
 * Inject uses the second for scripted keys, whose events then come back through Translate. The two
 * directions must therefore agree.
 */
#include "platform/sdl/SdlKeyMap.h"

#include "platform/KeyCodes.h"

namespace Platform::Sdl {
namespace {

struct KeyPair {
    SDL_Keycode sdl;
    int engine;
};

// Order matters where two SDL keys share an engine code: the reverse search stops at the first
// row, so KEY_SELECT gives SDLK_RETURN, never SDLK_KP_ENTER.
const KeyPair kKeys[] = {
    {SDLK_LEFT, KEY_LEFT},         {SDLK_RIGHT, KEY_RIGHT},
    {SDLK_UP, KEY_UP},             {SDLK_DOWN, KEY_DOWN},
    {SDLK_RETURN, KEY_SELECT},     {SDLK_KP_ENTER, KEY_SELECT},
    {SDLK_ESCAPE, KEY_ESCAPE},     {SDLK_BACKSPACE, KEY_BACK},
    {SDLK_LSHIFT, KEY_SHIFT},      {SDLK_RSHIFT, KEY_SHIFT},
    {SDLK_HASH, KEY_HASH},         {SDLK_KP_MULTIPLY, KEY_ASTERISK},
    {SDLK_ASTERISK, KEY_ASTERISK}, {SDLK_PAGEUP, KEY_VOLUME_UP},
    {SDLK_PAGEDOWN, KEY_VOLUME_DOWN}, {SDLK_SPACE, KEY_SPACE},
    {SDLK_AT, KEY_AT},             {SDLK_BACKQUOTE, KEY_TILDE},
    {SDLK_QUOTE, KEY_QUOTE},       {SDLK_SLASH, KEY_SLASH},
    {SDLK_PERIOD, KEY_PERIOD},     {SDLK_EQUALS, KEY_EQUALS},
    {SDLK_LEFTBRACKET, KEY_LEFT_BRACKET}, {SDLK_RIGHTBRACKET, KEY_RIGHT_BRACKET},
    {SDLK_MENU, KEY_MENU},         {SDLK_APPLICATION, KEY_MENU},
};

} // namespace

int EngineKeyFromSdl(SDL_Keycode key) {
    // Relies on KEY_A to KEY_Z being consecutive, as SDL's letters are: SDLK_c, two past SDLK_a,
    // gives KEY_A + 2.
    if (key >= SDLK_a && key <= SDLK_z)
        return KEY_A + int(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return KEY_0 + int(key - SDLK_0);
    for (const KeyPair& pair : kKeys) {
        if (pair.sdl == key)
            return pair.engine;
    }
    // Translate drops the key on a negative code.
    return -1;
}

SDL_Keycode SdlKeyFromEngine(int code) {
    if (code >= KEY_A && code <= KEY_Z)
        return SDL_Keycode(SDLK_a + (code - KEY_A));
    if (code >= KEY_0 && code <= KEY_9)
        return SDL_Keycode(SDLK_0 + (code - KEY_0));
    for (const KeyPair& pair : kKeys) {
        if (pair.engine == code)
            return pair.sdl;
    }
    // Inject logs this result and pushes no event.
    return SDLK_UNKNOWN;
}

} // namespace Platform::Sdl
