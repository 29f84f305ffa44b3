/*
 * Fades a motionless picture out: Update spends alpha through FadeResting, and Render draws with
 * what is left.
 */
#include "game/particle/SmokeParticle.h"

#include "engine/base/RNG.h"
#include "game/particle/ParticleDraw.h"

namespace KrellixAI {

bool FadeResting(float& alpha, float& dampTimer, float fadeRate, float dt) {
    alpha -= dt * fadeRate;
    // The damping clock runs as for the moving particles, though nothing here is damped.
    dampTimer += dt;
    // A loop, since a long frame can span several periods: 0.2 s takes off three and leaves about
    // 0.002.
    while (dampTimer > 0.066f)
        dampTimer -= 0.066f;
    return alpha > 0;
}

SmokeParticle::SmokeParticle(float px, float py, float vx, float vy, float rate, Vorn::Surface* picture)
    : velocity(vx, vy), fadeRate(rate), angle(6.2831853f * float(Vorn::g_rng.GetFloat())), image(picture) {
    x = px;
    y = py;
}

bool SmokeParticle::Update(float dt) {
    return FadeResting(alpha, dampTimer, fadeRate, dt);
}

// The game scale moves the puff and its 10-unit lift but not its size, which stays at 1.
void SmokeParticle::Render(Vorn::Surface* target, const int* camera, float scale) {
    ParticleDraw::BlitCentred(target, image.Get(), scale * x - float(camera[0]), scale * (y - 10) - float(camera[1]),
                              angle, 1.0f, alpha);
}

} // namespace KrellixAI
