/*
 * Drifts, lifts and fades one puff of steam. The lift is kept apart from y, so rising changes
 * where the puff is drawn but not its ground position.
 */
#include "game/particle/GeiserParticle.h"

#include "engine/base/RNG.h"
#include "game/particle/ParticleDraw.h"

namespace KrellixAI {

GeiserParticle::GeiserParticle(float px, float py, float vx, float vy, float riseSpeed, float rate,
                               Vorn::Surface* picture)
    : velocity(vx, vy), rise(riseSpeed), fadeRate(rate), image(picture) {
    x = px;
    y = py;
}

bool GeiserParticle::Update(float dt) {
    alpha -= dt * fadeRate;
    x += dt * velocity.x;
    y += dt * velocity.y;
    lift -= dt * rise;
    dampTimer += dt;
    // Drift and rise are damped in fixed steps, the rise more gently, so the puff soon climbs
    // almost straight up.
    while (dampTimer > 0.066f) {
        velocity = velocity * 0.75f;
        rise *= 0.95f;
        dampTimer -= 0.066f;
    }
    return alpha > 0;
}

void GeiserParticle::Render(Vorn::Surface* target, const int* camera, float scale) {
    // Linear in alpha: 0.5 at 255, 2.5 at half, 4.5 at 0.
    const float size = 0.5f + (255.0f - alpha) * 4.0f / 255.0f;
    ParticleDraw::BlitCentred(target, image.Get(), scale * x - float(camera[0]), scale * (y + lift) - float(camera[1]),
                              0, size, alpha);
}

Particle* GeiserParticleFunctor::Create(float x, float y, float vx, float vy) {
    const float r = float(Vorn::g_rng.GetFloat());
    return new GeiserParticle(x, y, vx, vy, 70.0f + 30.0f * r, fadeRate, image.Get());
}

} // namespace KrellixAI
