#pragma once
// ParticleFunctor: a counted maker of particles of one kind; Create gives a new particle (or none) that the
// caller hands to the particle system. Particle: the base of what the particle system updates and draws.
// Main thread only.

#include "engine/base/RefCounter.h"

class Particle {
public:
    virtual ~Particle() = default;
};

class ParticleFunctor : public Vorn::RefCounter {
public:
    virtual Particle* Create(float x, float y, float vx, float vy) = 0;
};
