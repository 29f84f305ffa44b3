/*
 * Counts down a lifetime and draws, but leaves the animation's clock alone: stepping the shared
 * animation here would speed it up with each further stunned entity.
 */
#include "game/entity/EffectStun.h"

namespace KrellixAI {

EffectStun::EffectStun(Entity* entity, Vorn::AnimatedSurface* stunAnimation, float worldScale)
    : animation(stunAnimation), scale(worldScale) {
    owner = entity;
}

bool EffectStun::Update(float dt) {
    lifetime -= dt;
    return lifetime > 0;
}

void EffectStun::RenderFront(Vorn::Surface* target, int x, int y) {
    if (!target || !animation)
        return;
    target->Blit(float(x), float(y) - 30.0f * scale, animation, animation->clip);
}

} // namespace KrellixAI
