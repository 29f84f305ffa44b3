// The Lua classes "Obstacle", "ObstacleCircle" and "ObstacleRectangle".
#include "game/obstacle/Obstacle.h"

namespace KrellixAI {

const char Obstacle::className[] = "Obstacle";
const char ObstacleCircle::className[] = "ObstacleCircle";
const char ObstacleRectangle::className[] = "ObstacleRectangle";

const Vorn::Lunar<Obstacle>::MethodEntry Obstacle::methods[] = {
    {"GetPos", &Obstacle::GetPos},
    {"GetType", &Obstacle::GetType},
    {nullptr, nullptr},
};

const Vorn::Lunar<ObstacleCircle>::MethodEntry ObstacleCircle::methods[] = {
    {"GetPos", &ObstacleCircle::GetPos},
    {"GetType", &ObstacleCircle::GetType},
    {"GetRadius", &ObstacleCircle::GetRadius},
    {nullptr, nullptr},
};

const Vorn::Lunar<ObstacleRectangle>::MethodEntry ObstacleRectangle::methods[] = {
    {"GetPos", &ObstacleRectangle::GetPos},
    {"GetType", &ObstacleRectangle::GetType},
    {"GetEdge", &ObstacleRectangle::GetEdge},
    {"GetPerpendicular", &ObstacleRectangle::GetPerpendicular},
    {nullptr, nullptr},
};

void Obstacle::Push(lua_State* L, Obstacle* obstacle) {
    if (obstacle && obstacle->type == Circle)
        Vorn::Lunar<ObstacleCircle>::Push(L, static_cast<ObstacleCircle*>(obstacle));
    else if (obstacle && obstacle->type == Rectangle)
        Vorn::Lunar<ObstacleRectangle>::Push(L, static_cast<ObstacleRectangle*>(obstacle));
    else
        Vorn::Lunar<Obstacle>::Push(L, obstacle);
}

int Obstacle::GetPos(lua_State* L) {
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    return 2;
}

int Obstacle::GetType(lua_State* L) {
    lua_pushnumber(L, type);
    return 1;
}

int ObstacleCircle::GetRadius(lua_State* L) {
    lua_pushnumber(L, radius);
    return 1;
}

int ObstacleRectangle::GetEdge(lua_State* L) {
    lua_pushnumber(L, edge.x);
    lua_pushnumber(L, edge.y);
    lua_pushnumber(L, edgeLength);
    return 3;
}

int ObstacleRectangle::GetPerpendicular(lua_State* L) {
    lua_pushnumber(L, perpendicular.x);
    lua_pushnumber(L, perpendicular.y);
    lua_pushnumber(L, width);
    return 3;
}

} // namespace KrellixAI
