#pragma once
// GeiserParticle: a puff of steam from a geyser of the map: it drifts over the ground, rises (drawn above its
// ground point, where it keeps its depth) and grows from half to 4.5 times its picture as it fades.
// GeiserParticleFunctor: the game manager's maker of them, each rising at 70 to 100 units per second at first.
// Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "game/particle/ParticleFunctor.h"

namespace KrellixAI {

class GeiserParticle : public Particle {
public:
    GeiserParticle(float px, float py, float vx, float vy, float riseSpeed, float rate, Vorn::Surface* picture);
    bool Update(float dt) override;
    void Render(Vorn::Surface* target, const int* camera, float scale) override;

    Vector<float> velocity;
    float rise;
    float fadeRate;
    float alpha = 255;
    float dampTimer = 0;
    float lift = 0;   // drawing offset; negative is up on the screen
    Vorn::SmartPtr<Vorn::Surface> image;
};

class GeiserParticleFunctor : public ParticleFunctor {
public:
    GeiserParticleFunctor(float rate, Vorn::Surface* picture) : fadeRate(rate), image(picture) {}
    Particle* Create(float x, float y, float vx, float vy) override;

    float fadeRate;
    Vorn::SmartPtr<Vorn::Surface> image;
};

} // namespace KrellixAI
