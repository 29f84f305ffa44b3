/*
 * Checks the table between SDL keycodes and engine key codes in both directions: fixed pairs from
 * SDL to the engine, then a round trip from the engine's codes. A key without an engine code gives
 * -1, and a code without a key gives SDLK_UNKNOWN.
 */
#include "platform/KeyCodes.h"
#include "platform/sdl/SdlKeyMap.h"

#include <gtest/gtest.h>

namespace Platform::Sdl {
namespace {

TEST(SdlKeyMap, KeysBecomeEngineCodes) {
    struct Case {
        SDL_Keycode sdl;
        int engine;
    };
    const Case cases[] = {
        {SDLK_BACKQUOTE, KEY_TILDE}, {SDLK_RETURN, KEY_SELECT}, {SDLK_BACKSPACE, KEY_BACK},
        {SDLK_a, KEY_A},             {SDLK_z, KEY_Z},           {SDLK_0, KEY_0},
        {SDLK_9, KEY_9},             {SDLK_LEFT, KEY_LEFT},     {SDLK_DOWN, KEY_DOWN},
        {SDLK_SPACE, KEY_SPACE},     {SDLK_LSHIFT, KEY_SHIFT},  {SDLK_RSHIFT, KEY_SHIFT},
        {SDLK_PAGEUP, KEY_VOLUME_UP}, {SDLK_PAGEDOWN, KEY_VOLUME_DOWN},
        {SDLK_ESCAPE, KEY_ESCAPE},   {SDLK_QUOTE, KEY_QUOTE},   {SDLK_SLASH, KEY_SLASH},
        {SDLK_F1, -1},               {SDLK_TAB, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EngineKeyFromSdl(c.sdl), c.engine) << c.sdl;
}

TEST(SdlKeyMap, EveryMappedEngineCodeComesBackFromItsKey) {
    // Codes without a key are skipped. Only this direction can be a round trip: both shift keys
    // give KEY_SHIFT, which can lead back to just one of them.
    for (int code = 1; code <= KEY_MENU; ++code) {
        SDL_Keycode key = SdlKeyFromEngine(code);
        if (key != SDLK_UNKNOWN) {
            EXPECT_EQ(EngineKeyFromSdl(key), code) << code;
        }
    }
    EXPECT_EQ(SdlKeyFromEngine(KEY_TILDE), SDLK_BACKQUOTE);
    EXPECT_EQ(SdlKeyFromEngine(999), SDLK_UNKNOWN);
}

} // namespace
} // namespace Platform::Sdl
