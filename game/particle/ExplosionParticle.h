#pragma once
// ExplosionParticle: the expanding, fading puff of an explosion; it flies off at its velocity, slowing to 0.85
// of it every 0.066 s, and grows from half to 4.5 times its picture as its alpha runs out.
// ExplosionParticleFunctor: the explosion manager's maker of them (fade 192 per second, the steam picture).
// Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "game/particle/ParticleFunctor.h"

namespace KrellixAI {

class ExplosionParticle : public Particle {
public:
    ExplosionParticle(float px, float py, float vx, float vy, float rate, Vorn::Surface* picture);
    bool Update(float dt) override;
    void Render(Vorn::Surface* target, const int* camera, float scale) override;
    // The drawn size factor for an alpha: 0.5 at 255, 4.5 at 0.
    static float DrawScale(float alpha);

    Vector<float> velocity;
    float fadeRate;
    float alpha = 255;
    float dampTimer = 0;
    Vorn::SmartPtr<Vorn::Surface> image;
};

class ExplosionParticleFunctor : public ParticleFunctor {
public:
    explicit ExplosionParticleFunctor(Vorn::Surface* picture) : image(picture) {}
    Particle* Create(float x, float y, float vx, float vy) override;

    float fadeRate = 192.0f;
    Vorn::SmartPtr<Vorn::Surface> image;
};

} // namespace KrellixAI
