#pragma once
// EffectHealth: the healing glow. For 2 s it heals the owner at cap x fraction / 2 per second (never above cap)
// and sends up small plus signs; a glow pulses beneath the entity, fading in over 0.25 s and out from 1.85 s;
// the health animation plays once above it. The effect ends at 2.25 s, when the last plus sign has gone.
// Main thread only.

#include "engine/base/SmartPtr.h"
#include "game/entity/AnimationCursor.h"
#include "game/entity/EntityEffect.h"

#include <vector>

namespace KrellixAI {

class EffectHealth : public EntityEffect {
public:
    static constexpr float kHealTime = 2.0f;
    static constexpr float kLifetime = 2.25f;
    static constexpr float kPlusLife = 0.25f;

    struct PlusSign {
        float x, y;    // offset from the entity, world units
        float life;
        int image;     // 0 to 2
    };

    // plusImages: the three plus-sign pictures (counted here like the rest).
    EffectHealth(Entity* owner, Vorn::AnimatedSurface* animation, Vorn::Surface* glow,
                 const Vorn::SmartPtr<Vorn::Surface> plusImages[3], float scale, float cap, float fraction);

    bool Update(float dt) override;
    void RenderBack(Vorn::Surface* target, int x, int y) override;
    void RenderFront(Vorn::Surface* target, int x, int y) override;

    uint8_t GlowAlpha() const;
    float GetAge() const { return age; }
    const std::vector<PlusSign>& GetPlusSigns() const { return plusSigns; }

private:
    Vorn::SmartPtr<Vorn::AnimatedSurface> animation;   // released after its last frame
    AnimationCursor cursor;
    Vorn::SmartPtr<Vorn::Surface> glow;
    Vorn::SmartPtr<Vorn::Surface> plus[3];
    std::vector<PlusSign> plusSigns;
    float scale;
    float cap;
    float healRate;
    float age = 0;
    float spawnTimer;
};

} // namespace KrellixAI
