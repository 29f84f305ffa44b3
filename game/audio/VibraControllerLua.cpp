// The Lua class "VibraController" (the global object VibraController) and the table "Vfx".
#include "game/audio/VibraController.h"

#include "engine/system/Lua.h"
#include "game/core/FloatToInt.h"

namespace KrellixAI {

const char VibraController::className[] = "VibraController";

// Scripts call these by the names on the left; the null row marks the end of the table.
const Vorn::Lunar<VibraController>::MethodEntry VibraController::methods[] = {
    {"StartLoop", &VibraController::LuaStartLoop},
    {"StartVfx", &VibraController::LuaStartVfx},
    {"Stop", &VibraController::LuaStop},
    {nullptr, nullptr},
};

void VibraController::RegisterLua(VibraController* controller, Vorn::Lua* lua) {
    if (!lua || !lua->IsValid())
        return;
    Vorn::Lunar<VibraController>::Register(lua);
    Vorn::Lunar<VibraController>::Push(lua->state, controller, Vorn::Lunar<VibraController>::kNativeOwned);
    lua->SetGlobal("VibraController");
    Vorn::NarrowString text;
    Vorn::Lua::EnumBegin(text, "Vfx");
    // The values come from the C++ enum, so a script's id is the same row number that PlayVfx
    // looks up in kEffects.
    Vorn::Lua::EnumAdd(text, "VFX_MENU_SELECT_ITEM", VFX_MENU_SELECT_ITEM);
    Vorn::Lua::EnumAdd(text, "VFX_PLAYER_COLLECT_ITEM", VFX_PLAYER_COLLECT_ITEM);
    Vorn::Lua::EnumAdd(text, "VFX_PLAYER_HIT", VFX_PLAYER_HIT);
    lua->EnumEnd(text);
}

// StartLoop(pulse, pause, count): nothing unless all three are numbers.
int VibraController::LuaStartLoop(lua_State* L) {
    for (int i = 1; i <= 3; ++i) {
        // The type test is strict: a numeric string such as "3" also makes the call do nothing,
        // and no Lua error is raised.
        if (lua_type(L, i) != LUA_TNUMBER)
            return 0;
    }
    // The count is cut toward zero: 2.9 gives two pulses, while 0.5 or NaN gives 0, which starts
    // no loop.
    StartVibrationLoop(float(lua_tonumber(L, 1)), float(lua_tonumber(L, 2)),
                       KrellixAI::TruncateToInt(float(lua_tonumber(L, 3))));
    return 0;
}

// StartVfx(id): ids outside the table are ignored.
int VibraController::LuaStartVfx(lua_State* L) {
    lua_Number id = luaL_checknumber(L, 1);
    // The range is tested before the cast, so NaN and huge numbers never reach int(). 2.9 plays
    // effect 2 and -0.5 plays effect 0.
    if (id > -1.0 && id < lua_Number(kVfxCount))
        PlayVfx(int(id));
    return 0;
}

// Stop().
int VibraController::LuaStop(lua_State*) {
    StopVibration();
    return 0;
}

} // namespace KrellixAI
