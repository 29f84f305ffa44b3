// The Lua classes "Explosion", "ExplosionIterator" and "ExplosionManager", and the global "ExplosionManager".
#include "game/effects/ExplosionManager.h"

namespace KrellixAI {

const char Explosion::className[] = "Explosion";
const char ExplosionIterator::className[] = "ExplosionIterator";
const char ExplosionManager::className[] = "ExplosionManager";

const Vorn::Lunar<Explosion>::MethodEntry Explosion::methods[] = {
    {"GetPos", &Explosion::GetPos},
    {"SetPos", &Explosion::SetPos},
    {nullptr, nullptr},
};

const Vorn::Lunar<ExplosionIterator>::MethodEntry ExplosionIterator::methods[] = {
    {"GetNext", &ExplosionIterator::GetNext},
    {nullptr, nullptr},
};

const Vorn::Lunar<ExplosionManager>::MethodEntry ExplosionManager::methods[] = {
    {"Add", &ExplosionManager::Add},
    {"Remove", &ExplosionManager::Remove},
    {"GetIterator", &ExplosionManager::GetIterator},
    {nullptr, nullptr},
};

void ExplosionManager::RegisterLua() {
    if (!lua || !lua->IsValid())
        return;
    Vorn::Lunar<Explosion>::Register(lua);
    Vorn::Lunar<ExplosionIterator>::Register(lua);
    Vorn::Lunar<ExplosionManager>::Register(lua);
    Vorn::Lunar<ExplosionManager>::Push(lua->state, this, Vorn::Lunar<ExplosionManager>::kNativeOwned);
    lua->SetGlobal(className);
}

int Explosion::GetPos(lua_State* L) {
    lua_pushnumber(L, position.x);
    lua_pushnumber(L, position.y);
    return 2;
}

int Explosion::SetPos(lua_State* L) {
    position.x = static_cast<float>(luaL_checknumber(L, 1));
    position.y = static_cast<float>(luaL_checknumber(L, 2));
    return 0;
}

// Scripts add explosions through the shots; Add makes none. It answers its last argument (nil without one), so a
// script that reads a result gets back what it handed in rather than an error.
int ExplosionManager::Add(lua_State* L) {
    if (lua_gettop(L) > 0)
        lua_pushvalue(L, -1);
    else
        lua_pushnil(L);
    return 1;
}

// Anything that is not a live explosion of this manager changes nothing.
int ExplosionManager::Remove(lua_State* L) {
    Explosion* explosion = Vorn::Lunar<Explosion>::Check(L, 1);
    if (explosion)
        explosions.Remove(explosion);
    return 0;
}

int ExplosionManager::GetIterator(lua_State* L) {
    Vorn::Lunar<ExplosionIterator>::Push(L, new ExplosionIterator(&explosions),
                                         Vorn::Lunar<ExplosionIterator>::kLuaOwned);
    return 1;
}

int ExplosionIterator::GetNext(lua_State* L) {
    Explosion* explosion = cursor.Next();
    if (!explosion)
        return 0;
    Vorn::Lunar<Explosion>::Push(L, explosion);
    return 1;
}

} // namespace KrellixAI
