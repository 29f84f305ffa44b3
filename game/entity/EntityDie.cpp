// Entity::Die: the death effects that belong to the entity itself (the simple fish's burst, the shooting
// hound's gibs) and death state 2.
#include "game/entity/Entity.h"

#include "game/effects/ExplosionManager.h"
#include "game/level/GameManager.h"
#include "game/particle/ExplosionEmitter.h"
#include "game/particle/ParticleSystem.h"
#include "game/script/ScriptCatalogue.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace KrellixAI {

namespace {

constexpr int kExplosionNumbers = 6;

// The script's six explosion numbers; false (the stack as it was) when the call fails or any is not a number.
bool AskSelfExplosion(Vorn::Lua* lua, ExplosionParams* params) {
    // A result that is no number stays NaN, and then the whole answer is refused.
    double values[kExplosionNumbers];
    std::fill(std::begin(values), std::end(values), std::numeric_limits<double>::quiet_NaN());
    if (!CallScriptForNumbers(lua, ScriptFunction::CheckSelfExplosion, values))
        return false;
    for (double value : values) {
        if (std::isnan(value))
            return false;
    }
    *params = ExplosionParams{float(values[0]), float(values[1]), float(values[2]),
                              float(values[3]), float(values[4]), float(values[5])};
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
