/*
 * Throws one gib through the air, bounces it off the floor and fades it once it is nearly still
 * sideways. The ground point (x, y) and the height are separate: the picture is drawn raised by
 * the height, the shadow at the ground point.
 */
#include "game/particle/GibParticle.h"

#include "engine/base/RNG.h"
#include "game/particle/ParticleDraw.h"

#include <cmath>
#include <cstdio>

namespace KrellixAI {

GibParticle::GibParticle(float px, float py, float vx, float vy, float upwardSpeed, Vorn::Surface* picture,
                         Vorn::Surface* shadow, FloorSplats* splats)
    : velocity(0.25f * vx, vy / 6.0f), verticalSpeed(upwardSpeed), image(picture), shadowImage(shadow),
      floorSplats(splats) {
    x = px;
    y = py;
    height = 20.0f + 15.0f * float(Vorn::g_rng.GetFloat());
    spinRate = 20.0f * float(Vorn::g_rng.GetFloat()) - 10.0f;
}

bool GibParticle::Update(float dt) {
    const float speedX = velocity.x;
    angle += dt * spinRate;
    x += dt * velocity.x;
    y += dt * velocity.y;
    height += dt * verticalSpeed;
    // Only the x speed counts here, so a gib thrown almost straight along y starts fading at once.
    if (std::fabs(speedX) < 2)
        alpha -= 512.0f * dt;
    verticalSpeed -= 200.0f * dt;
    // Each landing halves speed and spin and reverses the fall at half strength: -60 becomes 30.
    // The splat test sees the speed before halving, so a gib with x speed 40 paints at 40 and 20,
    // but not at 10.
    if (height < 0) {
        if (std::fabs(speedX) > 10 && floorSplats)
            floorSplats->AddSplats(Vector<float>(x, y), 1);
        height = 0;
        spinRate *= 0.5f;
        verticalSpeed = -0.5f * verticalSpeed;
        velocity = velocity * 0.5f;
    }
    return alpha > 0;
}

void GibParticle::Render(Vorn::Surface* target, const int* camera, float scale) {
    ParticleDraw::BlitCentred(target, image.Get(), scale * x - float(camera[0]), scale * (y - height) - float(camera[1]),
                              angle, 1.0f, alpha);
}

// The shadow weakens with height: at alpha 255 it is 127 on the floor and 67 at height 20. Above
// about 42.7 it turns negative, and RenderOverlay skips it.
int GibParticle::ShadowAlpha() const {
    return int((128.0f - 3.0f * height) * alpha) >> 8;
}

void GibParticle::RenderOverlay(Vorn::Surface* target, const int* camera, float scale) {
    const int shade = ShadowAlpha();
    if (shade <= 0)
        return;
    ParticleDraw::BlitCentred(target, shadowImage.Get(), scale * x - float(camera[0]), scale * y - float(camera[1]), 0,
                              0.5f, float(shade));
}

GibParticleFunctor::GibParticleFunctor() {
    // Files are numbered from 01, the array from 0.
    for (int i = 0; i < kGibPictures; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "gfx/fx/gib_%02i.png@linear", i + 1);
        gibs[i] = ParticleDraw::Picture(name);
    }
    shadow = ParticleDraw::Picture("gfx/shadow.png@linear");
}

Particle* GibParticleFunctor::Create(float x, float y, float vx, float vy) {
    const float r = float(Vorn::g_rng.GetFloat());
    const uint32_t n = Vorn::g_rng.GetInt();
    return new GibParticle(x, y, vx, vy, 40.0f + 60.0f * r, gibs[n % kGibPictures].Get(), shadow.Get(),
                           floorSplats);
}

} // namespace KrellixAI
