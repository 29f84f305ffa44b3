// What the application gives the menus' Lua states: the constant globals.

#include "game/shell/KrellixAIApplication.h"

extern "C" {
#include <lua.h>
}

namespace KrellixAI {
namespace {

// The value goes onto the Lua stack first, because SetGlobal is given only the name and works on
// what was pushed.
void SetNumber(Vorn::Lua* lua, const char* name, double value) {
    lua_pushnumber(lua->GetState(), value);
    lua->SetGlobal(name);
}

// Pushes a real Lua boolean. A flag sent as the number 0 would count as true in a script's
// condition.
void SetBoolean(Vorn::Lua* lua, const char* name, bool value) {
    lua_pushboolean(lua->GetState(), value);
    lua->SetGlobal(name);
}

} // namespace

// The globals are copies taken at the time of the call. A state filled before the resolution class
// or display size changes keeps the old numbers until this runs on it again.
void KrellixAIApplication::RegisterLuaGlobals(Vorn::Lua* lua) const {
    if (!lua || !lua->GetState())
        return;
    float background[2];
    BackgroundSizeFor(resolutionClass, background);
    SetNumber(lua, "GAME_SCALE", GameScaleFor(resolutionClass));
    SetNumber(lua, "SCREEN_WIDTH", displaySize[0]);
    SetNumber(lua, "SCREEN_HEIGHT", displaySize[1]);
    SetBoolean(lua, "LOW_VERTICAL_SPACE", lowVerticalSpace);
    SetNumber(lua, "BG_WIDTH", background[0]);
    SetNumber(lua, "BG_HEIGHT", background[1]);
    // From here on the values are fixed in the code, not read from the device. In the names ending
    // in DISABLED true means off, so the cash shop is the only one of those features left on.
    SetBoolean(lua, "IS_PLAYBOOK", true);
    SetBoolean(lua, "IS_ANDROID", false);
    SetBoolean(lua, "IS_TAPJOY_DISABLED", true);
    SetBoolean(lua, "IS_HEYZAP_DISABLED", true);
    SetBoolean(lua, "IS_MOREGAMES_DISABLED", true);
    SetBoolean(lua, "IS_RATEUS_DISABLED", true);
    SetBoolean(lua, "IS_VIDEO_AD_DISABLED", true);
    SetBoolean(lua, "IS_CASH_SHOP_DISABLED", false);
    SetBoolean(lua, "OPENFEINT_DISABLED", true);
    SetBoolean(lua, "TALVESH_BUILD", false);
    SetBoolean(lua, "AMAZON_BUILD", false);
}

} // namespace KrellixAI
