#pragma once
// Particle: one short-lived effect of the world (a spark, a puff, a gib, a floating text) that moves and fades on
// its own. It is a Renderable (its x, y give its depth in the draw list); Update advances it and says whether it
// lives on; RenderOverlay draws what must lie under every sorted sprite (gib shadows), at queueing time.
// ParticleFunctor: a counted maker of particles of one look; Create gives a new particle (or none) that the
// caller hands to the particle system. Main thread only.

#include "engine/base/RefCounter.h"
#include "game/world/Renderable.h"

namespace KrellixAI {

class Particle : public KrellixAI::Renderable {
public:
    ~Particle() override = default;
    // One frame of dt seconds; false once the particle is finished.
    virtual bool Update(float dt) = 0;
    // Drawn at once when the particle is queued (beneath the sorted pass); nothing by default.
    virtual void RenderOverlay(Vorn::Surface* target, const int* camera, float scale) {}
};

class ParticleFunctor : public Vorn::RefCounter {
public:
    ~ParticleFunctor() override = default;
    virtual Particle* Create(float x, float y, float vx, float vy) = 0;
};

} // namespace KrellixAI
