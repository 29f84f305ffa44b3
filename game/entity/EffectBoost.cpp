/*
 * Plays an overhead and a body animation, either of which may be null, for a set duration. Update
 * advances a cursor for each and answers whether time is left; RenderFront draws the frames those
 * cursors stand on.
 */
#include "game/entity/EffectBoost.h"

namespace KrellixAI {

EffectBoost::EffectBoost(Entity* entity, Vorn::AnimatedSurface* overheadAnimation, Vorn::AnimatedSurface* bodyAnimation,
                         float duration, float worldScale)
    : overhead(overheadAnimation), body(bodyAnimation), remaining(duration), scale(worldScale) {
    owner = entity;
    overheadCursor.Start(overhead);
    bodyCursor.Start(body);
}

bool EffectBoost::Update(float dt) {
    // An overhead animation that has run out is dropped, but the boost itself lasts until its
    // duration ends.
    if (overhead && !overheadCursor.Play(overhead, dt))
        overhead = nullptr;
    if (body)
        bodyCursor.Play(body, dt);   // a body that cannot loop stays on its last frame
    remaining -= dt;
    return remaining > 0;
}

void EffectBoost::RenderFront(Vorn::Surface* target, int x, int y) {
    if (!target)
        return;
    if (body) {
        bodyCursor.Select(body);
        body->alpha = BodyAlpha();
        target->Blit(float(x), float(y), body, body->clip);
    }
    if (overhead) {
        overheadCursor.Select(overhead);
        // The lift follows the world scale: at 1.5 the picture is drawn 30 pixels above y.
        target->Blit(float(x), float(y) - 20.0f * scale, overhead, overhead->clip);
    }
}

} // namespace KrellixAI
