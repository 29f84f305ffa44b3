// The Lua classes "Obstacle", "ObstacleCircle" and "ObstacleRectangle".
#include "game/obstacle/Obstacle.h"

namespace KrellixAI {

// The names scripts see; each pairs with the method table of the same class below.
const char Obstacle::className[] = "Obstacle";
const char ObstacleCircle::className[] = "ObstacleCircle";
const char ObstacleRectangle::className[] = "ObstacleRectangle";

// A table carries no count, so the pair of nulls marks its end and new entries go above it.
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

// GetPos and GetType are listed again here, beside the two methods that only rectangles offer.
const Vorn::Lunar<ObstacleRectangle>::MethodEntry ObstacleRectangle::methods[] = {
    {"GetPos", &ObstacleRectangle::GetPos},
    {"GetType", &ObstacleRectangle::GetType},
    {"GetEdge", &ObstacleRectangle::GetEdge},
    {"GetPerpendicular", &ObstacleRectangle::GetPerpendicular},
    {nullptr, nullptr},
};

// The base type comes first, then the two derived kinds. A null obstacle, which a refused Add
// produces, is handed on unchecked.
void Obstacle::Push(lua_State* L, Obstacle* obstacle) {
    Scene::PushPlaced<Obstacle, ObstacleCircle, ObstacleRectangle>(L, obstacle);
}

} // namespace KrellixAI
