#pragma once
// ParticleSystem: owns the live particles and emitters of a level, updates them once per frame (deleting the
// finished ones, the others keeping their order) and queues the particles into the frame's draw list. Switched
// off on the smallest screen class: then it deletes everything it is given at once.
//
// Emitter (also ParticleEmitter): makes particles over time through a functor into a system.
//
// The update allocates nothing per particle: both lists are vectors compacted in place; only a list that outgrows
// its capacity grows. Particles and emitters added during the update are appended (an emitter's particles are
// drawn in the frame they are made and updated from the next). RemoveEmitter from inside the emitter walk only
// clears the entry; the emitter is deleted when the walk ends. Main thread only (built on the loading thread).

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "game/particle/ParticleFunctor.h"

#include <vector>

namespace KrellixAI {

class ParticleSystem;
class RenderableManager;

class Emitter : public Vorn::WeakRefCounter {
public:
    Emitter() = default;
    Emitter(ParticleFunctor* particleFunctor, ParticleSystem* particleSystem)
        : system(particleSystem), functor(particleFunctor) {}
    ~Emitter() override = default;
    // One frame of dt seconds; false once done.
    virtual bool Update(float dt) = 0;

    ParticleSystem* system = nullptr;
    Vorn::SmartPtr<ParticleFunctor> functor;

protected:
    // Hands the functor's particle for that start to the system (nothing without either).
    void Emit(float x, float y, float vx, float vy);
};
using ParticleEmitter = Emitter;

class ParticleSystem : public Vorn::RefCounter, public Vorn::WeakRefCounter {
public:
    explicit ParticleSystem(bool enabled = true) : enabled(enabled) {}
    ~ParticleSystem() override;
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Takes ownership: appended while enabled, deleted at once otherwise. Null is ignored.
    virtual void AddParticle(Particle* particle);
    virtual void AddEmitter(Emitter* emitter);
    // Deletes the first entry holding emitter; false when there is none.
    bool RemoveEmitter(Emitter* emitter);
    bool IsEnabled() const { return enabled; }

    // Every particle, then every emitter, updated in order; the finished ones are deleted.
    virtual void Update(float dt);
    // Queues every particle into the level's draw list (none: not queued) and draws its overlay at once.
    virtual void Render(Vorn::Surface* target, const int* camera, RenderableManager* drawList);

    const std::vector<Particle*>& GetParticles() const { return particles; }
    const std::vector<Emitter*>& GetEmitters() const { return emitters; }

private:
    std::vector<Particle*> particles;
    std::vector<Emitter*> emitters;
    bool enabled;
    std::vector<Emitter*> removedDuringWalk;
    bool walkingEmitters = false;
};

} // namespace KrellixAI
