// The Lua class "Mission" (the global object Mission) and the table "MissionType".
#include "game/progression/Mission.h"

#include "engine/system/Lua.h"
#include "game/progression/MissionCatalogue.h"
#include "game/progression/ScriptNumber.h"

namespace KrellixAI {

const char Mission::className[] = "Mission";

// The null pair marks the end, since Register is given no count; new bindings go above it.
const Vorn::Lunar<Mission>::MethodEntry Mission::methods[] = {
    {"Accomplished", &Mission::LuaAccomplished},
    {"IsActive", &Mission::LuaIsActive},
    {"GetMissions", &Mission::LuaGetMissions},
    {"GetDone", &Mission::LuaGetDone},
    {"Generate", &Mission::LuaGenerate},
    {"Reset", &Mission::LuaReset},
    {nullptr, nullptr},
};

void Mission::RegisterLua(Mission* missions, Vorn::Lua* lua) {
    if (!missions || !lua || !lua->IsValid())
        return;
    Vorn::Lunar<Mission>::Register(lua);
    Vorn::Lunar<Mission>::Push(lua->GetState(), missions, Vorn::Lunar<Mission>::kNativeOwned);
    lua->SetGlobal("Mission");
    Vorn::NarrowString text;
    // Names and values only gather in text here; the script state is not touched until EnumEnd.
    // The loop stops at 100, so the empty slot's 101 gets no name and scripts have to compare with
    // the number.
    Vorn::Lua::EnumBegin(text, "MissionType");
    for (int type = 0; type < MissionCatalogue::kTypeCount; ++type)
        Vorn::Lua::EnumAdd(text, MissionCatalogue::TypeName(type), type);
    lua->EnumEnd(text);
}

// Accomplished(type)
int Mission::LuaAccomplished(lua_State* L) {
    // A script's 2.9 arrives as 2, and 1e10 as INT_MIN, which matches no slot and so marks
    // nothing.
    Accomplish(CheckScriptInt(L, 1));
    return 0;
}

// IsActive(type) -> boolean
int Mission::LuaIsActive(lua_State* L) {
    lua_pushboolean(L, IsTypeActive(CheckScriptInt(L, 1)));
    return 1;
}

// GetMissions() -> the types of slots 1, 2, 3 (101 for an empty slot)
int Mission::LuaGetMissions(lua_State* L) {
    // Pushed in slot order, so slot 1 is the first result; the count returned must equal the
    // number of pushes.
    for (int type : types)
        lua_pushinteger(L, type);
    return kSlots;
}

// GetDone() -> the done flags of slots 1, 2, 3
int Mission::LuaGetDone(lua_State* L) {
    for (bool flag : done)
        lua_pushboolean(L, flag);
    return kSlots;
}

int Mission::LuaGenerate(lua_State*) {
    Generate();
    return 0;
}

// Reset leaves the registry alone, so the saved slots and cursor change only when a script calls
// Generate afterwards.
int Mission::LuaReset(lua_State*) {
    Reset();
    return 0;
}

} // namespace KrellixAI
