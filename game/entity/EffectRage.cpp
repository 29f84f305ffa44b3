/*
 * Advances and draws two animations only while switched on, so switching off stops both where they
 * are. Switching on rewinds the face but not the loop. Update returns true in either state, which
 * keeps the effect in its owner's list.
 */
#include "game/entity/EffectRage.h"

namespace KrellixAI {

EffectRage::EffectRage(Entity* entity, Vorn::AnimatedSurface* faceAnimation, Vorn::AnimatedSurface* loopAnimation,
                       float worldScale)
    : face(faceAnimation), loop(loopAnimation), scale(worldScale) {
    owner = entity;
}

void EffectRage::SetActive(bool on) {
    // Without this test, repeated calls with true would hold the face at frame 0.
    if (on == active)
        return;
    active = on;
    if (on && face)
        face->SetFrame(0);
}

bool EffectRage::Update(float dt) {
    if (active) {
        if (face)
            face->Update(dt);
        if (loop)
            loop->Update(dt);
    }
    return true;
}

void EffectRage::RenderBack(Vorn::Surface* target, int x, int y) {
    if (target && active && loop)
        target->Blit(float(x), float(y), loop, loop->clip);
}

void EffectRage::RenderFront(Vorn::Surface* target, int x, int y) {
    if (target && active && face)
        target->Blit(float(x), float(y) - 30.0f * scale, face, face->clip);
}

} // namespace KrellixAI
