/*
 * Simulates a grenade's height in fixed steps, separate from its travel over the ground. Update
 * feeds frame time into Step, which applies the climb, handles landings and calls Explode once
 * bounces have used up the speed. Explode can also be called from outside, so the exploded flag is
 * shared by both routes.
 */
#include "game/shot/GrenadeShot.h"

#include "engine/base/RNG.h"
#include "game/shot/ShotExplosion.h"
#include "game/obstacle/ObstacleManager.h"

#include <cmath>

namespace KrellixAI {

const ExplosionParams GrenadeShot::kExplosion = {0.2f, 1.5f, 300.0f, 0.375f, 90.0f, 400.0f};

GrenadeShot::GrenadeShot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed,
                         float damage, float push, GfxAsset* sprite, int kind, int life, float spin)
    : Shot(owner, position, direction, speed, damage, push, sprite, kind, life, 1, false), spinRate(spin),
      climb(2.75f + 0.5f * float(Vorn::g_rng.GetFloat())) {}

void GrenadeShot::Update(float dt) {
    angle += dt * spinRate;
    stepTimer += dt;
    // A long frame runs several steps and the remainder carries over, so the arc does not depend
    // on the frame rate.
    while (stepTimer > kStep)
        Step();
}

void GrenadeShot::Step() {
    height += climb;
    stepTimer -= kStep;
    climb -= 0.135f;
    if (height < 0) {
        ObstacleManager* obstacles = level ? level->GetObstacles() : nullptr;
        bool inPit = false;
        if (obstacles) {
            ObstacleManager::CircleResult hits = obstacles->QueryCircle(GetPosition(), 1.0f);
            if (hits.Get()) {
                for (auto* hit : hits->results)
                    inPit = inPit || Obstacle::FromCollision(hit)->IsGround();
            }
        }
        // A pit leaves one sub-step of life and skips the bounce, so the speed is not halved
        // towards the explosion below.
        if (inPit) {
            life = 1;
        } else {
            spinRate *= 0.5f;
            // Falling at -4 to a height of -1.5 turns into a climb of 2 from a height of 1.5.
            climb = -0.5f * climb;
            speed *= 0.5f;
            height = -height;
        }
    }
    // A speed of 2 drops to 0.0625 after five bounces and sets off the blast.
    if (speed < 0.1f && !exploded) {
        Explode();
        life = 1;
    }
}

void GrenadeShot::Explode() {
    if (exploded)
        return;
    // Set before the blast, so a further call does nothing.
    exploded = true;
    AddShotExplosion(level, GetPosition(), kExplosion, kind);
}

void GrenadeShot::Render(Vorn::Surface* target, const int* camera, float scale) {
    if (!sprite || !sprite->image)
        return;
    float c = std::cos(angle), s = std::sin(angle);
    Vector<float> r(c * direction.x - s * direction.y, s * direction.x + c * direction.y);
    Vorn::Surface* image = sprite->image.Get();
    target->BlitTransformed(image, scale * x - camera[0], scale * y - camera[1] - scale * height,
                            Vorn::Matrix2{r.y, -r.x, -r.x, -r.y}, sprite->pivot, 0,
                            Vorn::Rect{0, 0, image->width, image->height});
}

} // namespace KrellixAI
