// Entity::Die: the death effects that belong to the entity itself (the simple fish's burst, the shooting
// hound's gibs) and death state 2.
#include "game/entity/Entity.h"

#include "game/ExplosionManager.h"
#include "game/GameManager.h"
#include "game/particle/ExplosionEmitter.h"
#include "game/particle/ParticleSystem.h"

namespace KrellixAI {

namespace {

constexpr int kExplosionNumbers = 6;

// The script's six explosion numbers; false (the stack as it was) when the call fails or any is not a number.
bool AskSelfExplosion(Vorn::Lua* lua, ExplosionParams* params) {
    lua_State* L = lua->state;
    int top = lua_gettop(L);
    bool ok = lua->Call("CheckSelfExplosion", 0, kExplosionNumbers) == nullptr;
    float values[kExplosionNumbers] = {};
    for (int i = 0; ok && i < kExplosionNumbers; ++i) {
        ok = lua_type(L, top + 1 + i) == LUA_TNUMBER;
        if (ok)
            values[i] = static_cast<float>(lua_tonumber(L, top + 1 + i));
    }
    // A failed call leaves one error text, a successful one six values: either way back to where it was.
    lua_settop(L, top);
    if (!ok)
        return false;
    *params = ExplosionParams{values[0], values[1], values[2], values[3], values[4], values[5]};
    return true;
}

struct GibBurst {
    float speedX, speedY, duration, rate;
};
const GibBurst kHoundGibs[] = {{150, 300, 0.25f, 25}, {300, 300, 0.25f, 50}, {400, 400, 0.25f, 50},
                               {500, 500, 0.25f, 50}};

} // namespace

void Entity::Die() {
    GameManager* game = GameManager::s_instance;
    Vector<float> position(x, y);
    if (game && type == FishSimple && game->lua && game->lua->IsValid()) {
        // A script without a usable "CheckSelfExplosion" gives no explosion.
        ExplosionParams params;
        if (AskSelfExplosion(game->lua, &params)) {
            if (game->explosionManager)
                game->explosionManager->AddExplosion(position, params, true, kDamageFishGlop);
            game->AddExplosionMark(position);
        }
    }
    if (game && type == HoundShooting && game->particleSystem && game->explosionManager) {
        for (const GibBurst& burst : kHoundGibs) {
            game->particleSystem->AddEmitter(new ExplosionEmitter(game->explosionManager->gibFunctor.Get(),
                                                                  game->particleSystem, x, y, burst.speedX,
                                                                  burst.speedY, burst.duration, burst.rate));
        }
    }
    deathState = 2;
}

} // namespace KrellixAI
