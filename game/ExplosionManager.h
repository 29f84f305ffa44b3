#pragma once
// ExplosionManager: the growing blasts of rockets, grenades, mines, hound shots and bursting fish. Only what the
// entities call exists yet: AddExplosion (makes nothing until explosions exist) and the gib particle functor
// that dying shooting hounds scatter gibs with. Main thread only.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Vector.h"
#include "game/particle/ParticleFunctor.h"

namespace Vorn {
class Surface;
}

// The six numbers of an explosion.
struct ExplosionParams {
    float startRadius = 0;
    float damage = 0;
    float growthRate = 0;
    float duration = 0;
    float blastRadius = 0;
    float push = 0;
};

class ExplosionManager : public Vorn::RefCounter {
public:
    // An explosion at position with those numbers, with gibs or not, attributed to a damage kind.
    virtual void AddExplosion(const Vector<float>& position, const ExplosionParams& params, bool gibs, int kind) {}
    // One frame of the explosions, and their drawing (camera: the map's, in screen pixels); nothing yet.
    virtual void Update(float dt) {}
    virtual void Render(Vorn::Surface* target, const int* camera) {}

    Vorn::SmartPtr<ParticleFunctor> gibFunctor;   // flying gibs; null until explosions exist
};
