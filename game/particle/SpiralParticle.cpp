/*
 * Fades a still spark through the FadeResting step it shares with smoke and adds its picture to
 * the target as light. The functor hands the same picture to each spark, so the spark's own alpha
 * goes into it before the blit.
 */
#include "game/particle/SpiralParticle.h"

#include "game/particle/ParticleDraw.h"
#include "game/particle/SmokeParticle.h"

namespace KrellixAI {

SpiralParticle::SpiralParticle(float px, float py, float vx, float vy, float rate, Vorn::Surface* picture)
    : velocity(vx, vy), fadeRate(rate), image(picture) {
    x = px;
    y = py;
}

bool SpiralParticle::Update(float dt) {
    return KrellixAI::FadeResting(alpha, dampTimer, fadeRate, dt);
}

void SpiralParticle::Render(Vorn::Surface* target, const int* camera, float scale) {
    if (!image)
        return;
    image->alpha = ParticleDraw::AlphaByte(alpha);
    const int w = image->width, h = image->height;
    // Half the size is taken off in whole pixels, so a 15-pixel-wide picture starts 7 to the left
    // of the point.
    target->BlitAdditive(scale * x - float(camera[0]) - float(w / 2), scale * y - float(camera[1]) - float(h / 2),
                         image.Get(), image->clip);
}

Particle* SpiralParticleFunctor::Create(float x, float y, float vx, float vy) {
    return new SpiralParticle(x, y, vx, vy, fadeRate, image.Get());
}

} // namespace KrellixAI
