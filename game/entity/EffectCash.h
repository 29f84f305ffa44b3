#pragma once
// EffectCash: the cash flash above an entity, played once; the effect ends when the animation does.
// Main thread only.

#include "engine/base/SmartPtr.h"
#include "game/entity/AnimationCursor.h"
#include "game/entity/EntityEffect.h"

namespace KrellixAI {

class EffectCash : public EntityEffect {
public:
    EffectCash(Entity* owner, Vorn::AnimatedSurface* animation, float scale);

    bool Update(float dt) override;
    void RenderFront(Vorn::Surface* target, int x, int y) override;

private:
    Vorn::SmartPtr<Vorn::AnimatedSurface> animation;
    AnimationCursor cursor;
    float scale;
};

} // namespace KrellixAI
