/*
 * Heals the owner and drives all its visuals from one age clock. Update advances the animation
 * cursor, the age, the healing and the plus signs, and decides when the effect ends. The render
 * methods only read that state: the back one draws the pulsing glow, the front one the animation
 * and the signs.
 */
#include "game/entity/EffectHealth.h"

#include "engine/base/RNG.h"
#include "game/entity/Entity.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

// With a cap of 100 and a fraction of 0.5 the rate is 25 hit points a second, so about 50 over the
// healing time.
EffectHealth::EffectHealth(Entity* entity, Vorn::AnimatedSurface* healthAnimation, Vorn::Surface* glowImage,
                           const Vorn::SmartPtr<Vorn::Surface> plusImages[3], float worldScale, float healCap,
                           float fraction)
    : animation(healthAnimation), glow(glowImage), scale(worldScale), cap(healCap),
      healRate(healCap * 0.5f * fraction), spawnTimer(0.1f + 0.05f * float(Vorn::g_rng.GetFloat())) {
    owner = entity;
    for (int i = 0; i < 3; ++i)
        plus[i] = plusImages ? plusImages[i] : nullptr;
    cursor.Start(animation);
}

bool EffectHealth::Update(float dt) {
    if (animation && !cursor.Play(animation, dt))
        animation = nullptr;
    age += dt;
    if (age < kHealTime) {
        spawnTimer -= dt;
        // A loop, so that a long step still sends up each sign that fell due: with r1 at 0.5 each
        // adds 0.125 s, and a timer at -0.2 spawns two.
        while (spawnTimer < 0) {
            float r1 = float(Vorn::g_rng.GetFloat());
            float r2 = float(Vorn::g_rng.GetFloat());
            unsigned r3 = Vorn::g_rng.GetInt();
            spawnTimer += 0.05f * r1 + 0.1f;
            plusSigns.push_back(PlusSign{0, -30.0f - 20.0f * r2, kPlusLife, int(r3 % 3u)});
        }
        if (owner)
            owner->hitPoints = std::min(cap, owner->hitPoints + dt * healRate);
    }
    for (PlusSign& sign : plusSigns) {
        sign.life -= dt;
        sign.x -= 120.0f * dt;
    }
    plusSigns.erase(std::remove_if(plusSigns.begin(), plusSigns.end(), [](const PlusSign& s) { return s.life < 0; }),
                    plusSigns.end());
    return age < kLifetime;
}

uint8_t EffectHealth::GlowAlpha() const {
    if (age < 0.25f)
        return AlphaByte(age * 1020.0f);
    // Falls from 255 at 1.85 s through 127.5 at 1.975 s to 0 at 2.1 s, before the effect itself
    // ends.
    if (age > 1.85f)
        return AlphaByte((2.1f - age) * 1020.0f);
    return 255;
}

void EffectHealth::RenderBack(Vorn::Surface* target, int x, int y) {
    if (!target || !glow)
        return;
    glow->alpha = GlowAlpha();
    float size = 0.9f + 0.1f * std::sin(20.0f * age);
    Vector<float> pivot(float(glow->width / 2), float(glow->height / 2));
    target->BlitRotated(glow, float(x), float(y) - 9.0f * scale, 0.0f, Vector<float>(size, size), pivot, 0,
                        glow->clip);
}

void EffectHealth::RenderFront(Vorn::Surface* target, int x, int y) {
    if (!target)
        return;
    if (animation) {
        cursor.Select(animation);
        target->Blit(float(x), float(y) - 20.0f * scale, animation, animation->clip);
    }
    for (const PlusSign& sign : plusSigns) {
        Vorn::Surface* image = plus[sign.image].Get();
        if (!image)
            continue;
        // Life runs from 0.25 to 0, so the sine goes 0, 1 (at 0.125), 0: the sign fades in and
        // out. Signs share three pictures, so alpha is set before each blit.
        image->alpha = AlphaByte(std::sin(4.0f * float(M_PI) * sign.life) * 255.0f);
        target->Blit(float(x) + scale * sign.x, float(y) + scale * sign.y, image, image->clip);
    }
}

} // namespace KrellixAI
