// The Lua class "Map" (the global object Map of the gameplay state) and the table "MapType".
#include "game/world/Map.h"

namespace KrellixAI {

namespace {

// A script number as float, the way the map takes its coordinates and types (NaN and infinities clamped later).
float Number(lua_State* L, int index) { return float(luaL_checknumber(L, index)); }

} // namespace

const char Map::className[] = "Map";

const Vorn::Lunar<Map>::MethodEntry Map::methods[] = {
    {"MoveCamera", &Map::LuaMoveCamera},
    {"GetSpawnData", &Map::LuaGetSpawnData},
    {"SetType", &Map::LuaSetType},
    {nullptr, nullptr},
};

void Map::RegisterLua() {
    if (!lua || !lua->IsValid())
        return;
    Vorn::Lunar<Map>::Register(lua);
    Vorn::Lunar<Map>::Push(lua->state, this, Vorn::Lunar<Map>::kNativeOwned);
    lua->SetGlobal("Map");
    Vorn::NarrowString text;
    Vorn::Lua::EnumBegin(text, "MapType");
    Vorn::Lua::EnumAdd(text, "Map::Mars", Mars);
    Vorn::Lua::EnumAdd(text, "Map::Moon", Moon);
    Vorn::Lua::EnumAdd(text, "Map::Spaceship", Spaceship);
    Vorn::Lua::EnumAdd(text, "Map::Ice", Ice);
    lua->EnumEnd(text);
}

// MoveCamera(x, y): centres the camera on the world point.
int Map::LuaMoveCamera(lua_State* L) {
    MoveCamera(Number(L, 1), Number(L, 2));
    return 0;
}

// GetSpawnData(name) -> x, y, r; nothing for an unknown name.
int Map::LuaGetSpawnData(lua_State* L) {
    SpawnPoint point;
    if (!GetSpawnData(luaL_checkstring(L, 1), &point))
        return 0;
    lua_pushnumber(L, point.x);
    lua_pushnumber(L, point.y);
    lua_pushnumber(L, point.r);
    return 3;
}

// SetType(type): a MapType value, truncated.
int Map::LuaSetType(lua_State* L) {
    double value = luaL_checknumber(L, 1);
    SetType(value >= -1e9 && value <= 1e9 ? int(value) : kNoType - 1);
    return 0;
}

} // namespace KrellixAI
