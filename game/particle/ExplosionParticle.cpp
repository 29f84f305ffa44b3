/*
 * Moves, slows and fades one puff, with its size derived from its alpha alone. Update returns
 * false once the alpha is spent; at the functor's 192 per second that takes about 1.33 s.
 */
#include "game/particle/ExplosionParticle.h"

#include "game/particle/ParticleDraw.h"

#include <cmath>

namespace KrellixAI {

ExplosionParticle::ExplosionParticle(float px, float py, float vx, float vy, float rate, Vorn::Surface* picture)
    : velocity(vx, vy), fadeRate(rate), image(picture) {
    x = px;
    y = py;
}

bool ExplosionParticle::Update(float dt) {
    alpha -= dt * fadeRate;
    x += dt * velocity.x;
    y += dt * velocity.y;
    dampTimer += dt;
    // Damped in whole steps, so the slowing does not depend on the frame rate.
    while (dampTimer > 0.066f) {
        // A frame of 0.1 s takes one step and leaves 0.034 s for the next.
        velocity = velocity * 0.85f;
        dampTimer -= 0.066f;
    }
    return alpha > 0;
}

// Alpha 255 maps to a quarter turn, where the cosine is 0, so growth is fast at first and levels
// off near 4.5.
float ExplosionParticle::DrawScale(float alpha) {
    constexpr float kHalfTurnPerAlpha = 3.14159265f / 510.0f;
    return 0.5f + 4.0f * std::cos(alpha * kHalfTurnPerAlpha);
}

void ExplosionParticle::Render(Vorn::Surface* target, const int* camera, float scale) {
    ParticleDraw::BlitCentred(target, image.Get(), scale * x - float(camera[0]), scale * y - float(camera[1]), 0,
                              DrawScale(alpha), alpha);
}

Particle* ExplosionParticleFunctor::Create(float x, float y, float vx, float vy) {
    return new ExplosionParticle(x, y, vx, vy, fadeRate, image.Get());
}

} // namespace KrellixAI
