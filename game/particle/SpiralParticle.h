#pragma once
// SpiralParticle: a glowing spark of the spiral gun's trail, at rest, centred on its point, drawn additively and
// fading at its rate (the spiral functor's 1024 per second: an eighth of a second).
// SpiralParticleFunctor: the game manager's maker of them. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "game/particle/ParticleFunctor.h"

namespace KrellixAI {

class SpiralParticle : public Particle {
public:
    SpiralParticle(float px, float py, float vx, float vy, float rate, Vorn::Surface* picture);
    bool Update(float dt) override;
    void Render(Vorn::Surface* target, const int* camera, float scale) override;

    Vector<float> velocity;   // kept, never applied
    float fadeRate;
    float alpha = 128;
    float dampTimer = 0;
    Vorn::SmartPtr<Vorn::Surface> image;
};

class SpiralParticleFunctor : public ParticleFunctor {
public:
    SpiralParticleFunctor(float rate, Vorn::Surface* picture) : fadeRate(rate), image(picture) {}
    Particle* Create(float x, float y, float vx, float vy) override;

    float fadeRate;
    Vorn::SmartPtr<Vorn::Surface> image;
};

} // namespace KrellixAI
