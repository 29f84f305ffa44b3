#pragma once
// EffectBoost: the weapon-boost glow: a looping body animation over the entity, fading out over the last
// 0.25 s of the boost, and an overhead animation played once above it (optional). Main thread only.

#include "engine/base/SmartPtr.h"
#include "game/entity/AnimationCursor.h"
#include "game/entity/EntityEffect.h"

namespace KrellixAI {

class EffectBoost : public EntityEffect {
public:
    EffectBoost(Entity* owner, Vorn::AnimatedSurface* overhead, Vorn::AnimatedSurface* body, float duration,
                float scale);

    bool Update(float dt) override;
    void RenderFront(Vorn::Surface* target, int x, int y) override;

    uint8_t BodyAlpha() const { return remaining < 0.25f ? AlphaByte(remaining * 1020.0f) : 255; }
    bool HasOverhead() const { return overhead; }

private:
    Vorn::SmartPtr<Vorn::AnimatedSurface> overhead;   // released after its last frame
    Vorn::SmartPtr<Vorn::AnimatedSurface> body;
    AnimationCursor overheadCursor;
    AnimationCursor bodyCursor;
    float remaining;
    float scale;
};

} // namespace KrellixAI
