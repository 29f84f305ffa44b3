// Entity::Die: the death effects that belong to the entity itself (a burst of glop, gibs: as its type's row says)
// and death state 2.
#include "game/entity/Entity.h"

#include "game/entity/EntityWorld.h"
#include "game/entity/MonsterKinds.h"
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
bool AskSelfExplosion(Vorn::Lua* lua, float (&params)[kExplosionNumbers]) {
    // A result that is no number stays NaN, and then the whole answer is refused.
    double values[kExplosionNumbers];
    std::fill(std::begin(values), std::end(values), std::numeric_limits<double>::quiet_NaN());
    if (!CallScriptForNumbers(lua, ScriptFunction::CheckSelfExplosion, values))
        return false;
    for (double value : values) {
        if (std::isnan(value))
            return false;
    }
    for (int i = 0; i < kExplosionNumbers; ++i)
        params[i] = float(values[i]);
    return true;
}

struct GibBurst {
    float speedX, speedY, duration, rate;
};
const GibBurst kGibs[] = {{150, 300, 0.25f, 25}, {300, 300, 0.25f, 50}, {400, 400, 0.25f, 50},
                               {500, 500, 0.25f, 50}};

} // namespace

void Entity::Die() {
    EntityWorld* world = World();
    Vector<float> position(x, y);
    Vorn::Lua* lua = world ? world->GetLua() : nullptr;
    const MonsterKinds::TypeFacts& facts = MonsterKinds::Of(type);
    if (facts.selfExplodes && lua && lua->IsValid()) {
        // A script without a usable "CheckSelfExplosion" gives no explosion.
        float params[kExplosionNumbers];
        if (AskSelfExplosion(lua, params))
            world->AddSelfExplosion(position, params);
    }
    ParticleSystem* particles = world && facts.leavesGibs ? world->GetParticles() : nullptr;
    ParticleFunctor* gibs = particles ? world->GetGibFunctor() : nullptr;
    if (gibs) {
        for (const GibBurst& burst : kGibs) {
            particles->AddEmitter(new ExplosionEmitter(gibs, particles, x, y, burst.speedX, burst.speedY,
                                                       burst.duration, burst.rate));
        }
    }
    deathState = 2;
}

} // namespace KrellixAI
