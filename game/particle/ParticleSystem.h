#pragma once
// ParticleSystem: updates and draws the particles and emitters of a level. Only what the entities call exists
// yet: AddEmitter, which owns the emitter (and, until particles exist, deletes it at once, as a disabled system
// does). ParticleEmitter: the base of emitters, updated each frame until done. Main thread only.

#include "engine/base/RefCounter.h"
#include "game/particle/ParticleFunctor.h"

namespace Vorn {
class Surface;
}

class ParticleEmitter {
public:
    virtual ~ParticleEmitter() = default;
    // One frame of dt seconds; false once done.
    virtual bool Update(float dt) = 0;
};

class ParticleSystem : public Vorn::RefCounter {
public:
    virtual void AddEmitter(ParticleEmitter* emitter) { delete emitter; }
    // Owns the particle (null is ignored); until particles are drawn it deletes it at once.
    virtual void AddParticle(Particle* particle) { delete particle; }
    // One frame of the particles and emitters, and their drawing (camera: the map's, in screen pixels); nothing yet.
    virtual void Update(float dt) {}
    virtual void Render(Vorn::Surface* target, const int* camera) {}
};
