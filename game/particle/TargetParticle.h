#pragma once
// TargetParticle: the landing marker of a hound shot: a pulsing ring and steady cross lines on the ground with
// four arrows circling it, for the 1.5 s the shell falls, fading over the last quarter second. Its position is
// the marked point moved 50 units up, so that it sorts behind what stands near the point; it is drawn around the
// point itself. TargetParticleFunctor: the game manager's maker of them (ring, lines, arrow). Main thread only.

#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "game/particle/ParticleFunctor.h"

namespace KrellixAI {

class TargetParticle : public Particle {
public:
    static constexpr float kLifetime = 1.5f;
    static constexpr float kDepthOffset = 50.0f;

    TargetParticle(float px, float py, float vx, float vy, Vorn::Surface* circle, Vorn::Surface* lines,
                   Vorn::Surface* arrow);
    bool Update(float dt) override;
    void Render(Vorn::Surface* target, const int* camera, float scale) override;
    // 255 until 1.25 s, then falling to 0 at 1.5 s.
    static float Fade(float age);

    Vector<float> velocity;   // kept, never applied
    Vorn::SmartPtr<Vorn::Surface> circleImage;
    Vorn::SmartPtr<Vorn::Surface> linesImage;
    Vorn::SmartPtr<Vorn::Surface> arrowImage;
    float age = 0;
};

class TargetParticleFunctor : public ParticleFunctor {
public:
    TargetParticleFunctor(Vorn::Surface* circle, Vorn::Surface* lines, Vorn::Surface* arrow)
        : circleImage(circle), linesImage(lines), arrowImage(arrow) {}
    Particle* Create(float x, float y, float vx, float vy) override;

    Vorn::SmartPtr<Vorn::Surface> circleImage;
    Vorn::SmartPtr<Vorn::Surface> linesImage;
    Vorn::SmartPtr<Vorn::Surface> arrowImage;
};

} // namespace KrellixAI
