#pragma once
// KrellixAI::SmokeParticleFunctor: makes the puffs rockets leave behind, one per tick (the shot manager's
// trails), fading at 256 per second. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "game/particle/ParticleFunctor.h"
#include "game/particle/SmokeParticle.h"

namespace KrellixAI {

class SmokeParticleFunctor : public ParticleFunctor {
public:
    Particle* Create(float x, float y, float vx, float vy) override {
        return new SmokeParticle(x, y, vx, vy, fadeRate, image.Get());
    }

    float fadeRate = 256.0f;
    Vorn::SmartPtr<Vorn::Surface> image;
};

} // namespace KrellixAI
