#pragma once
// ExplosionEmitter: for a duration, emits particles through a functor at a rate, each from (x, y) in a random
// direction at 0.9 to 1.1 times the given speeds. Only its construction exists yet; emitting comes with the
// particle system. Main thread only.

#include "engine/base/SmartPtr.h"
#include "game/particle/ParticleFunctor.h"
#include "game/particle/ParticleSystem.h"

class ExplosionEmitter : public ParticleEmitter {
public:
    ExplosionEmitter(ParticleFunctor* particleFunctor, ParticleSystem* particleSystem, float px, float py,
                     float speedXValue, float speedYValue, float durationSeconds, float ratePerSecond)
        : functor(particleFunctor), system(particleSystem), x(px), y(py), speedX(speedXValue),
          speedY(speedYValue), remaining(durationSeconds), rate(ratePerSecond) {}

    bool Update(float dt) override {
        remaining -= dt;
        return remaining > 0;
    }

    Vorn::SmartPtr<ParticleFunctor> functor;
    ParticleSystem* system;
    float x, y;
    float speedX, speedY;
    float remaining;
    float rate;
};
