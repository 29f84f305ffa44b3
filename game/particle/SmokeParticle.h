#pragma once
// KrellixAI::SmokeParticle: a puff of rocket smoke left where it was made, turned at random, drawn 10 units above
// its point and fading at its rate (the rocket trail's 256 per second: half a second). Its velocity is kept but
// never applied. Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "game/particle/ParticleFunctor.h"

namespace KrellixAI {

class SmokeParticle : public Particle {
public:
    SmokeParticle(float px, float py, float vx, float vy, float rate, Vorn::Surface* picture);
    bool Update(float dt) override;
    void Render(Vorn::Surface* target, const int* camera, float scale) override;

    Vector<float> velocity;
    float fadeRate;
    float alpha = 128;
    float dampTimer = 0;
    float angle;
    Vorn::SmartPtr<Vorn::Surface> image;
};

// The fade and damping step shared by the resting sparks (smoke and spiral): false once alpha is spent.
bool FadeResting(float& alpha, float& dampTimer, float fadeRate, float dt);

} // namespace KrellixAI
