// The Lua classes "Trigger", "TriggerCircle" and "TriggerRectangle".
#include "game/trigger/Trigger.h"

namespace KrellixAI {

const char Trigger::className[] = "Trigger";
const char TriggerCircle::className[] = "TriggerCircle";
const char TriggerRectangle::className[] = "TriggerRectangle";

const Vorn::Lunar<Trigger>::MethodEntry Trigger::methods[] = {
    {"GetPos", &Trigger::GetPos},
    {"GetType", &Trigger::GetType},
    {nullptr, nullptr},
};

const Vorn::Lunar<TriggerCircle>::MethodEntry TriggerCircle::methods[] = {
    {"GetPos", &TriggerCircle::GetPos},
    {"GetType", &TriggerCircle::GetType},
    {"GetRadius", &TriggerCircle::GetRadius},
    {nullptr, nullptr},
};

const Vorn::Lunar<TriggerRectangle>::MethodEntry TriggerRectangle::methods[] = {
    {"GetPos", &TriggerRectangle::GetPos},
    {"GetType", &TriggerRectangle::GetType},
    {"GetEdge", &TriggerRectangle::GetEdge},
    {"GetPerpendicular", &TriggerRectangle::GetPerpendicular},
    {nullptr, nullptr},
};

void Trigger::Push(lua_State* L, Trigger* trigger) {
    if (trigger && trigger->kind == Circle)
        Vorn::Lunar<TriggerCircle>::Push(L, static_cast<TriggerCircle*>(trigger));
    else if (trigger && trigger->kind == Rectangle)
        Vorn::Lunar<TriggerRectangle>::Push(L, static_cast<TriggerRectangle*>(trigger));
    else
        Vorn::Lunar<Trigger>::Push(L, trigger);
}

int Trigger::GetPos(lua_State* L) {
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    return 2;
}

int Trigger::GetType(lua_State* L) {
    lua_pushnumber(L, kind);
    return 1;
}

int TriggerCircle::GetRadius(lua_State* L) {
    lua_pushnumber(L, radius);
    return 1;
}

int TriggerRectangle::GetEdge(lua_State* L) {
    lua_pushnumber(L, edge.x);
    lua_pushnumber(L, edge.y);
    lua_pushnumber(L, edgeLength);
    return 3;
}

int TriggerRectangle::GetPerpendicular(lua_State* L) {
    lua_pushnumber(L, perpendicular.x);
    lua_pushnumber(L, perpendicular.y);
    lua_pushnumber(L, width);
    return 3;
}

} // namespace KrellixAI
