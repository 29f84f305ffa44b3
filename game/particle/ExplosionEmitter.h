#pragma once
// ExplosionEmitter: a short burst of particles thrown in all directions from (x, y): for `remaining` seconds it
// makes `rate` particles per second through its functor, each at 0.9 to 1.1 times the burst speeds along a
// random direction (unequal speeds give an elliptic burst). Emission stops exactly at the end of the duration;
// the fraction of a particle owed is carried from frame to frame. Main thread only.

#include "game/particle/ParticleSystem.h"

namespace KrellixAI {

class ExplosionEmitter : public Emitter {
public:
    ExplosionEmitter(ParticleFunctor* particleFunctor, ParticleSystem* particleSystem, float px, float py,
                     float speedXValue, float speedYValue, float durationSeconds, float ratePerSecond)
        : Emitter(particleFunctor, particleSystem), x(px), y(py), speedX(speedXValue), speedY(speedYValue),
          remaining(durationSeconds), rate(ratePerSecond) {}

    bool Update(float dt) override;

    float x, y;             // where the particles start
    float speedX, speedY;   // burst speed along each axis
    float remaining;        // seconds of emission left
    float rate;             // particles per second
    float carry = 0;        // fraction of a particle owed from earlier frames
};

} // namespace KrellixAI
