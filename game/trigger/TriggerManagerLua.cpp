// The Lua classes "TriggerManager" and "TriggerIterator", the global "TriggerManager" and "TriggerType".
#include "game/trigger/TriggerManager.h"

#include "game/core/FloatToInt.h"

namespace KrellixAI {

const char TriggerManager::className[] = "TriggerManager";
const char TriggerIterator::className[] = "TriggerIterator";

const Vorn::Lunar<TriggerManager>::MethodEntry TriggerManager::methods[] = {
    {"Add", &TriggerManager::Add},
    {"GetIterator", &TriggerManager::GetIterator},
    {nullptr, nullptr},
};

const Vorn::Lunar<TriggerIterator>::MethodEntry TriggerIterator::methods[] = {
    {"GetNext", &TriggerIterator::GetNext},
    {nullptr, nullptr},
};

// Called from the constructor. Without a usable state nothing is registered and the manager works
// without script access.
void TriggerManager::RegisterLua() {
    if (!lua || !lua->IsValid())
        return;
    // The classes are registered before the manager is pushed as an object of one of them.
    Vorn::Lunar<Trigger>::Register(lua);
    Vorn::Lunar<TriggerCircle>::Register(lua);
    Vorn::Lunar<TriggerRectangle>::Register(lua);
    Vorn::Lunar<TriggerIterator>::Register(lua);
    Vorn::Lunar<TriggerManager>::Register(lua);
    // Scripts call the manager itself through the global of its class name.
    Vorn::Lunar<TriggerManager>::Push(lua->state, this, Vorn::Lunar<TriggerManager>::kNativeOwned);
    // Names the object just pushed, so the global and the class share one name.
    lua->SetGlobal(className);

    Vorn::NarrowString text;
    Vorn::Lua::EnumBegin(text, "TriggerType");
    Vorn::Lua::EnumAdd(text, "Trigger::Circle", Trigger::Circle);
    Vorn::Lua::EnumAdd(text, "Trigger::Rectangle", Trigger::Rectangle);
    Vorn::Lua::EnumAdd(text, "Trigger::Custom", Trigger::Custom);
    lua->EnumEnd(text);
}

// Add(kind, name, x, y, radius) for kind 0; Add(kind, name, x, y, ex, ey, width) for kind 1; nil otherwise.
int TriggerManager::Add(lua_State* L) {
    int kind = KrellixAI::KindFromNumber(luaL_checknumber(L, 1));
    // Checked before the other arguments are read, so an unsupported kind, such as Trigger::Custom
    // (2), gives nil rather than an argument error.
    if (kind != Trigger::Circle && kind != Trigger::Rectangle) {
        lua_pushnil(L);
        return 1;
    }
    std::size_t length;
    const char* name = luaL_checklstring(L, 2, &length);
    Vorn::NarrowString functionName(name, length);
    float x = static_cast<float>(luaL_checknumber(L, 3));
    float y = static_cast<float>(luaL_checknumber(L, 4));
    if (kind == Trigger::Circle) {
        // The radius is checked before AddCircle runs, so a bad argument raises its error with
        // nothing added. A shape that is not finite comes back as null and reaches the script as
        // nil.
        Trigger::Push(L, AddCircle(functionName, x, y, static_cast<float>(luaL_checknumber(L, 5))));
        return 1;
    }
    // Arguments 5 and 6 are a vector from the start corner, not a second point: x 100, y 50 with
    // edge (40, 0) ends at (140, 50).
    Vector<float> edge(static_cast<float>(luaL_checknumber(L, 5)), static_cast<float>(luaL_checknumber(L, 6)));
    Trigger::Push(L, AddRectangle(functionName, x, y, edge, static_cast<float>(luaL_checknumber(L, 7))));
    return 1;
}

// Each call makes a new iterator that Lua owns and frees. It refers to the manager's list rather
// than to a copy.
int TriggerManager::GetIterator(lua_State* L) {
    Vorn::Lunar<TriggerIterator>::Push(L, new TriggerIterator(&triggers), Vorn::Lunar<TriggerIterator>::kLuaOwned);
    return 1;
}

int TriggerIterator::GetNext(lua_State* L) {
    Trigger* trigger = cursor.Next();
    // No result reads as nil in a script's assignment, which can end its loop. Each call moves on,
    // so the script must keep the trigger it was given.
    if (!trigger)
        return 0;
    Trigger::Push(L, trigger);
    return 1;
}

} // namespace KrellixAI
