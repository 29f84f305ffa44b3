#pragma once
// GeiserEmitter: the steam of a map geyser, `rate` particles per second from `origin` for the whole level, each
// with a random velocity of at most `spread` along each axis. It never finishes. Main thread only.

#include "engine/graphics/surface/Vector.h"
#include "game/particle/ParticleSystem.h"

namespace KrellixAI {

class GeiserEmitter : public Emitter {
public:
    GeiserEmitter(ParticleFunctor* particleFunctor, ParticleSystem* particleSystem, float x, float y,
                  float spreadX, float spreadY, float ratePerSecond)
        : Emitter(particleFunctor, particleSystem), origin(x, y), spread(spreadX, spreadY), rate(ratePerSecond) {}

    bool Update(float dt) override;

    Vector<float> origin;
    Vector<float> spread;
    float rate;
    float carry = 0;
};

} // namespace KrellixAI
