/*
 * Counts down a shell's fall, then sets off the same blast parameters as a grenade and leaves one
 * sub-step of life; the exploded flag keeps Update from repeating it.
 */
#include "game/shot/HoundShot.h"

#include "game/shot/ShotExplosion.h"
#include "game/shot/GrenadeShot.h"

namespace KrellixAI {

HoundShot::HoundShot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed,
                     float damage, float push, GfxAsset* sprite, int kind, int life, int substeps, bool boosted)
    : Shot(owner, position, direction, speed, damage, push, sprite, kind, life, substeps, boosted) {}

void HoundShot::Update(float dt) {
    fallTime += dt;
    if (fallTime > kFallTime && !exploded) {
        Explode();
        life = 1;
    }
}

void HoundShot::Explode() {
    exploded = true;
    AddShotExplosion(level, GetPosition(), GrenadeShot::kExplosion, kind);
}

void HoundShot::Render(Vorn::Surface* target, const int* camera, float scale) {
    // Only the picture falls: it starts 450 units above the position, is 300 above after half a
    // second and arrives at 1.5 s.
    if (sprite)
        sprite->Blit(target, scale * x - camera[0], scale * (y - kFallSpeed * (kFallTime - fallTime)) - camera[1]);
}

} // namespace KrellixAI
