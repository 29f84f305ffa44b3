/*
 * Holds the behaviour of a plain shot: Update lengthens the sprite and Render draws it turned
 * along the flight direction. Neither moves the shot or uses up its life.
 */
#include "game/shot/Shot.h"

#include "engine/graphics/surface/Surface.h"

namespace KrellixAI {

Shot::Shot(Entity* shotOwner, const Vector<float>& position, const Vector<float>& flightDirection, float shotSpeed,
           float shotDamage, float shotPush, GfxAsset* shotSprite, int shotKind, int shotLife, int shotSubsteps,
           bool shotBoosted)
    : direction(flightDirection), perpendicular(flightDirection.y, -flightDirection.x), speed(shotSpeed),
      damage(shotDamage), push(shotPush), kind(shotKind), life(shotLife), substeps(shotSubsteps),
      boosted(shotBoosted), sprite(shotSprite), owner(shotOwner) {
    x = position.x;
    y = position.y;
}

void Shot::Update(float dt) {
    if (stretch < 1.0f) {
        // From 0.2 the sprite reaches full length in 0.08 s, and the clamp stops a long frame from
        // overshooting.
        stretch += 10.0f * dt;
        if (stretch > 1.0f)
            stretch = 1.0f;
    }
}

Vorn::Matrix2 ShotMatrix(const Vector<float>& d, float stretchFactor) {
    // Only the second and fourth entries carry the factor, so the width stays constant; direction
    // (1, 0) with factor 0.2 gives 0, -0.2, -1, 0.
    return Vorn::Matrix2{d.y, -stretchFactor * d.x, -d.x, -stretchFactor * d.y};
}

void Shot::Render(Vorn::Surface* target, const int* camera, float scale) {
    if (!sprite || !sprite->image)
        return;
    float ax = scale * x - camera[0];
    float ay = scale * (y - 10.0f) - camera[1];
    Vorn::Surface* image = sprite->image.Get();
    target->BlitTransformed(image, ax, ay, ShotMatrix(direction, stretch), sprite->pivot, 0,
                            Vorn::Rect{0, 0, image->width, image->height});
}

} // namespace KrellixAI
