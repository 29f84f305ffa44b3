#pragma once
// MultiParticleFunctor: makes each particle through one of its functors, chosen at random from the game's
// generator. With no functors it makes nothing. Main thread only.

#include "engine/base/SmartPtr.h"
#include "game/particle/ParticleFunctor.h"

#include <vector>

namespace KrellixAI {

class MultiParticleFunctor : public ParticleFunctor {
public:
    Particle* Create(float x, float y, float vx, float vy) override;

    std::vector<Vorn::SmartPtr<ParticleFunctor>> functors;
};

} // namespace KrellixAI
