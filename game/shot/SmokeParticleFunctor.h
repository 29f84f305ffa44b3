#pragma once
// KrellixAI::SmokeParticleFunctor: makes the puffs rockets leave behind, one per tick (the shot manager's
// trails). SmokeParticle: a drifting puff that fades at the functor's rate; it is drawn once the particle
// system draws particles. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "game/particle/ParticleFunctor.h"

namespace KrellixAI {

class SmokeParticle : public Particle {
public:
    SmokeParticle(float px, float py, float vx, float vy, float rate, Vorn::Surface* picture)
        : position(px, py), velocity(vx, vy), fadeRate(rate), image(picture) {}

    Vector<float> position;
    Vector<float> velocity;
    float fadeRate;
    Vorn::SmartPtr<Vorn::Surface> image;
};

class SmokeParticleFunctor : public ParticleFunctor {
public:
    Particle* Create(float x, float y, float vx, float vy) override {
        return new SmokeParticle(x, y, vx, vy, fadeRate, image.Get());
    }

    float fadeRate = 256.0f;
    Vorn::SmartPtr<Vorn::Surface> image;
};

} // namespace KrellixAI
