// The Lua class "Pickup": GetPos, SetPos, GetType.
#include "game/pickup/Pickup.h"

namespace KrellixAI {

const char Pickup::className[] = "Pickup";

// The pair of nulls marks the end of the table.
const Vorn::Lunar<Pickup>::MethodEntry Pickup::methods[] = {
    {"GetPos", &Pickup::GetPos},
    {"SetPos", &Pickup::SetPos},
    {"GetType", &Pickup::GetType},
    {nullptr, nullptr},
};

// Two results, so a script can write local x, y = pickup:GetPos().
int Pickup::GetPos(lua_State* L) {
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

// The manager's next distance test uses the new place.
int Pickup::SetPos(lua_State* L) {
    x = static_cast<float>(luaL_checknumber(L, 1));
    y = static_cast<float>(luaL_checknumber(L, 2));
    return 0;
}

int Pickup::GetType(lua_State* L) {
    lua_pushnumber(L, type);
    return 1;
}

} // namespace KrellixAI
