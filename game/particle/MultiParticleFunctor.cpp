/*
 * Forwards each request to one functor picked at random; an empty list or a null entry gives no
 * particle.
 */
#include "game/particle/MultiParticleFunctor.h"

#include "engine/base/RNG.h"

namespace KrellixAI {

Particle* MultiParticleFunctor::Create(float x, float y, float vx, float vy) {
    if (functors.empty())
        return nullptr;
    ParticleFunctor* chosen = functors[Vorn::g_rng.GetInt() % functors.size()].Get();
    return chosen ? chosen->Create(x, y, vx, vy) : nullptr;
}

} // namespace KrellixAI
