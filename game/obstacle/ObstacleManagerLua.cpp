// The Lua classes "ObstacleManager" and "ObstacleIterator", the global "ObstacleManager" and "ObstacleType".
#include "game/obstacle/ObstacleManager.h"

#include "game/core/FloatToInt.h"

namespace KrellixAI {

// Also the name of the global that RegisterLua sets.
const char ObstacleManager::className[] = "ObstacleManager";
const char ObstacleIterator::className[] = "ObstacleIterator";

const Vorn::Lunar<ObstacleManager>::MethodEntry ObstacleManager::methods[] = {
    {"Add", &ObstacleManager::Add},
    {"GetIterator", &ObstacleManager::GetIterator},
    {nullptr, nullptr},
};

const Vorn::Lunar<ObstacleIterator>::MethodEntry ObstacleIterator::methods[] = {
    {"GetNext", &ObstacleIterator::GetNext},
    {nullptr, nullptr},
};

// Registers the classes before any object is pushed, then publishes this manager and the enum
// table. Without a usable Lua state it does nothing, and native queries still work.
void ObstacleManager::RegisterLua() {
    if (!lua || !lua->IsValid())
        return;
    Vorn::Lunar<Obstacle>::Register(lua);
    Vorn::Lunar<ObstacleCircle>::Register(lua);
    Vorn::Lunar<ObstacleRectangle>::Register(lua);
    Vorn::Lunar<ObstacleIterator>::Register(lua);
    Vorn::Lunar<ObstacleManager>::Register(lua);
    // Scripts call the manager itself through the global of its class name.
    Vorn::Lunar<ObstacleManager>::Push(lua->state, this, Vorn::Lunar<ObstacleManager>::kNativeOwned);
    // Names the object just pushed.
    lua->SetGlobal(className);

    // The enum's source is collected in this text and handed to Lua by EnumEnd.
    Vorn::NarrowString text;
    Vorn::Lua::EnumBegin(text, "ObstacleType");
    Vorn::Lua::EnumAdd(text, "Obstacle::Circle", Obstacle::Circle);
    Vorn::Lua::EnumAdd(text, "Obstacle::Rectangle", Obstacle::Rectangle);
    lua->EnumEnd(text);
}

// Add(kind, x, y, radius, ground) for kind 0; Add(kind, x, y, ex, ey, width, ground) for any other kind.
int ObstacleManager::Add(lua_State* L) {
    // The luaL_checknumber calls raise a Lua error on a bad argument, and they all finish before
    // an obstacle is created, so a faulty call adds nothing.
    int kind = KrellixAI::KindFromNumber(luaL_checknumber(L, 1));
    float x = static_cast<float>(luaL_checknumber(L, 2));
    float y = static_cast<float>(luaL_checknumber(L, 3));
    if (kind == Obstacle::Circle) {
        float radius = static_cast<float>(luaL_checknumber(L, 4));
        // A missing ground argument reads as false. One value is returned even when the obstacle
        // was refused.
        Obstacle::Push(L, AddCircle(x, y, radius, lua_toboolean(L, 5)));
        return 1;
    }
    Vector<float> edge(static_cast<float>(luaL_checknumber(L, 4)), static_cast<float>(luaL_checknumber(L, 5)));
    float width = static_cast<float>(luaL_checknumber(L, 6));
    Obstacle::Push(L, AddRectangle(x, y, edge, width, lua_toboolean(L, 7)));
    return 1;
}

// Lua owns the iterator and frees it when collected; the obstacles it walks stay with the manager.
int ObstacleManager::GetIterator(lua_State* L) {
    Vorn::Lunar<ObstacleIterator>::Push(L, new ObstacleIterator(&obstacles), Vorn::Lunar<ObstacleIterator>::kLuaOwned);
    return 1;
}

int ObstacleIterator::GetNext(lua_State* L) {
    Obstacle* obstacle = cursor.Next();
    // Returning no values reads as nil in a script, which can end its loop.
    if (!obstacle)
        return 0;
    Obstacle::Push(L, obstacle);
    return 1;
}

} // namespace KrellixAI
