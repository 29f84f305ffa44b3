/*
 * Animates a saw blade and turns its direction at each contact. Bounce and OnHit each work out an
 * axis, from the monster's position or the obstacle's shape, and pass it to BounceAbout, which
 * reflects the flight, weakens the saw and reports whether it goes on. Blood stage and frame
 * together select the image, both for drawing and for the final decal.
 */
#include "game/shot/RipperShot.h"

#include "engine/base/RNG.h"
#include "game/audio/AudioManager.h"
#include "game/entity/EntitySound.h"
#include "game/obstacle/Obstacle.h"
#include "game/services/Services.h"

#include <cmath>

namespace KrellixAI {

namespace {

Vector<float> Normalised(const Vector<float>& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Coinciding points give a zero axis, which makes BounceAbout simply reverse the direction.
    return length > 0 ? v / length : Vector<float>(0, 0);
}

float Dot(const Vector<float>& a, const Vector<float>& b) { return a.x * b.x + a.y * b.y; }

} // namespace

RipperShot::RipperShot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed,
                       float damage, float push, int kind, int life, const Vorn::SmartPtr<Vorn::Surface>* blades)
    : Shot(owner, position, direction, speed, damage, push, nullptr, kind, life, 1, false), images(blades) {}

void RipperShot::Update(float dt) {
    frameTimer += dt;
    while (frameTimer > kFrameTime) {
        frameTimer -= kFrameTime;
        frame = (frame + 1) % 3;
    }
}

void RipperShot::Render(Vorn::Surface* target, const int* camera, float scale) {
    Vorn::Surface* image = CurrentImage();
    if (!image)
        return;
    // The blade images are shared, so the alpha is set before each draw.
    image->alpha = 255;
    target->Blit(scale * x - camera[0] - image->width / 2, scale * (y - 10.0f) - camera[1] - image->height / 2,
                 image, image->clip);
}

bool RipperShot::BounceAbout(const Vector<float>& axis) {
    Vector<float> p = GetPosition();
    float v = speed;
    p -= direction * v;
    // Keeps the part along the axis and flips the part across it: (0.6, 0.8) about (1, 0) becomes
    // (0.6, -0.8). An axis parallel to the flight leaves the direction unchanged, which is how a
    // head-on saw cuts through.
    direction = Normalised(axis * (2.0f * Dot(direction, axis)) - direction);
    // Tested before the decrement, so five bounces give four true results and then false.
    bool more = bouncesLeft >= 2;
    --bouncesLeft;
    p += direction * v;
    SetPosition(p);
    speed = 0.9f * v;
    damage = 0.9f * damage;
    if (more)
        return true;
    if (level)
        level->AddDecal(p, CurrentImage());
    return false;
}

bool RipperShot::Bounce(Entity* entity) {
    Vector<float> axis = entity ? Normalised(Vector<float>(entity->x - x, entity->y - y)) : Vector<float>(0, 0);
    // The cap keeps the image index at 8 or below, and raising the stage before the bounce lets
    // the decal show the new blood.
    if (bloodStage < 2)
        ++bloodStage;
    return BounceAbout(axis);
}

bool RipperShot::OnHit(Obstacle* obstacle) {
    if (level && level->CanPlayRicochetSound()) {
        // Picks one of four consecutive sounds; the random draw happens even without audio, so the
        // generator's sequence does not depend on it.
        int sfx = Sfx::RICOCHET1 + int(Vorn::g_rng.GetInt() & 3u);
        if (AudioManager* audio = level->GetServices().audio)
            audio->PlaySoundAt(sfx, GetPosition());
    }
    SetLastHit(nullptr);
    Vector<float> axis(0, 0);
    if (obstacle && obstacle->GetType() == Obstacle::Circle) {
        axis = Normalised(obstacle->GetPosition() - GetPosition());
    } else if (obstacle && obstacle->GetType() == Obstacle::Rectangle) {
        const auto* rectangle = static_cast<const ObstacleRectangle*>(obstacle);
        Vector<float> edge = rectangle->GetEdgeVector();
        Vector<float> across = rectangle->GetPerpendicularVector();
        Vector<float> stepped = GetPosition() - direction * speed;
        // Uses the point one step back, before contact. The edge is not normalised, so the range
        // ends at its squared length: an edge 10 long accepts 0 to 100. Inside it the saw mirrors
        // about the edge, outside about the perpendicular side.
        float m = Dot(stepped - obstacle->GetPosition(), edge);
        axis = (m >= 0 && m <= Dot(edge, edge)) ? Normalised(edge) : Normalised(across);
    }
    return BounceAbout(axis);
}

} // namespace KrellixAI
