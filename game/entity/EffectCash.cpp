/*
 * Steps its own cursor through the cash animation until Play returns false, or ends at the first
 * update without an animation; drawing selects the cursor's frame before the blit.
 */
#include "game/entity/EffectCash.h"

namespace KrellixAI {

EffectCash::EffectCash(Entity* entity, Vorn::AnimatedSurface* cashAnimation, float worldScale)
    : animation(cashAnimation), scale(worldScale) {
    owner = entity;
    cursor.Start(animation);
}

bool EffectCash::Update(float dt) {
    return animation && cursor.Play(animation, dt);
}

void EffectCash::RenderFront(Vorn::Surface* target, int x, int y) {
    if (!target || !animation)
        return;
    cursor.Select(animation);
    target->Blit(float(x), float(y) - 20.0f * scale, animation, animation->clip);
}

} // namespace KrellixAI
