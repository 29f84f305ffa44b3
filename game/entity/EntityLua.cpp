// The Lua class "Entity".
#include "game/entity/Entity.h"

#include "game/core/FloatToInt.h"

#include <cmath>

namespace KrellixAI {

const char Entity::className[] = "Entity";

// Each method goes through the Live wrapper, so a new one should be added the same way, ahead of
// the null pair that ends the table.
const Vorn::Lunar<Entity>::MethodEntry Entity::methods[] = {
    {"GetType", &Entity::Live<&Entity::GetType>},
    {"GetBehavior", &Entity::Live<&Entity::GetBehavior>},
    {"GetPos", &Entity::Live<&Entity::GetPos>},
    {"SetPos", &Entity::Live<&Entity::SetPos>},
    {"GetLook", &Entity::Live<&Entity::GetLook>},
    {"SetLook", &Entity::Live<&Entity::SetLook>},
    {"GetTarget", &Entity::Live<&Entity::GetTarget>},
    {"SetTarget", &Entity::Live<&Entity::SetTarget>},
    {"GetDir", &Entity::Live<&Entity::GetDir>},
    {"GetHitPoints", &Entity::Live<&Entity::GetHitPoints>},
    {"SetHitPoints", &Entity::Live<&Entity::SetHitPoints>},
    {"GetAvoidance", &Entity::Live<&Entity::GetAvoidance>},
    {"GetObstacleAvoidance", &Entity::Live<&Entity::GetObstacleAvoidance>},
    {"GetShotAvoidance", &Entity::Live<&Entity::GetShotAvoidance>},
    {"SetFrame", &Entity::Live<&Entity::SetFrame>},
    {"ApplyImpulse", &Entity::Live<&Entity::ApplyImpulse>},
    {"ApplyForce", &Entity::Live<&Entity::ApplyForce>},
    {nullptr, nullptr},
};

namespace {

// Leaves two separate numbers on the stack, not a table. The returned 2 is Lua's result count, so
// a getter can return this call directly.
int PushVector(lua_State* L, const Vector<float>& v) {
    lua_pushnumber(L, v.x);
    lua_pushnumber(L, v.y);
    return 2;
}

// luaL_checknumber raises a Lua error instead of returning when an argument is not a number. The
// setters call this before they write a field, so a bad argument leaves the entity unchanged.
Vector<float> CheckVector(lua_State* L) {
    return Vector<float>(static_cast<float>(luaL_checknumber(L, 1)), static_cast<float>(luaL_checknumber(L, 2)));
}

// Scales to length 1: (3, 4) has length 5 and becomes (0.6, 0.8). A zero vector stays zero, which
// avoids dividing by zero.
Vector<float> Normalized(const Vector<float>& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0 ? v / length : Vector<float>();
}

} // namespace

// An entity already marked removed can still be in memory until the running walk ends; it is
// pushed as null so that scripts get no new handle to it.
void Entity::Push(lua_State* L, Entity* entity) {
    Vorn::Lunar<Entity>::Push(L, entity && !entity->removed ? entity : nullptr, Vorn::Lunar<Entity>::kNativeOwned);
}

int Entity::GetType(lua_State* L) {
    lua_pushnumber(L, type);
    return 1;
}

int Entity::GetBehavior(lua_State* L) {
    lua_pushnumber(L, behavior);
    return 1;
}

int Entity::GetPos(lua_State* L) {
    return PushVector(L, Vector<float>(x, y));
}

int Entity::SetPos(lua_State* L) {
    Vector<float> p = CheckVector(L);
    x = p.x;
    y = p.y;
    return 0;
}

int Entity::GetLook(lua_State* L) {
    return PushVector(L, look);
}

// Only the direction is kept: after SetLook(3, 4), GetLook answers 0.6, 0.8.
int Entity::SetLook(lua_State* L) {
    look = Normalized(CheckVector(L));
    return 0;
}

int Entity::GetTarget(lua_State* L) {
    return PushVector(L, target);
}

int Entity::SetTarget(lua_State* L) {
    target = Normalized(CheckVector(L));
    return 0;
}

int Entity::GetDir(lua_State* L) {
    return PushVector(L, movementDirection);
}

int Entity::GetHitPoints(lua_State* L) {
    lua_pushnumber(L, hitPoints);
    return 1;
}

// Returns the number as the script passed it, while the field holds it rounded to float, so a
// later GetHitPoints may differ slightly.
int Entity::SetHitPoints(lua_State* L) {
    lua_Number value = luaL_checknumber(L, 1);
    hitPoints = static_cast<float>(value);
    lua_pushnumber(L, value);
    return 1;
}

int Entity::GetAvoidance(lua_State* L) {
    return PushVector(L, friendAvoidance);
}

int Entity::GetObstacleAvoidance(lua_State* L) {
    return PushVector(L, obstacleAvoidance);
}

int Entity::GetShotAvoidance(lua_State* L) {
    return PushVector(L, shotAvoidance);
}

// The fraction is cut off, so 2.9 selects frame 2. The index is not range-checked here.
int Entity::SetFrame(lua_State* L) {
    frameIndex = TruncateToInt(static_cast<float>(luaL_checknumber(L, 1)));
    return 0;
}

// The qualified name selects the base class's overload, which takes a vector; this method has the
// same name but takes the Lua state.
int Entity::ApplyImpulse(lua_State* L) {
    RigidBody::ApplyImpulse(CheckVector(L));
    return 0;
}

int Entity::ApplyForce(lua_State* L) {
    RigidBody::ApplyForce(CheckVector(L));
    return 0;
}

} // namespace KrellixAI
