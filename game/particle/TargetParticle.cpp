/*
 * Draws a ground marker whose look follows from its age alone: Update advances the age, and Render
 * derives the fade, turn, pulse and arrow distance from it. Ring, lines and arrows use the same
 * flattened turn, so they rotate together.
 */
#include "game/particle/TargetParticle.h"

#include "engine/graphics/surface/Matrix2.h"
#include "game/particle/ParticleDraw.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

TargetParticle::TargetParticle(float px, float py, float vx, float vy, Vorn::Surface* circle, Vorn::Surface* lines,
                               Vorn::Surface* arrow)
    : velocity(vx, vy), circleImage(circle), linesImage(lines), arrowImage(arrow) {
    x = px;
    // Render adds the same offset back, so the two must change together or the marker leaves its
    // point.
    y = py - kDepthOffset;
}

bool TargetParticle::Update(float dt) {
    age += dt;
    return age < kLifetime;
}

float TargetParticle::Fade(float age) {
    // The two parts meet at 1.25 s, where 4 x 0.25 is 1; at 1.375 s the result is 127.5. The max
    // keeps later ages at 0.
    return age <= 1.25f ? 255.0f : 255.0f * std::max(0.0f, 4.0f * (kLifetime - age));
}

namespace {

// A turn by angle flattened to 0.65 vertically: the ground seen at a slant.
Vorn::Matrix2 GroundTurn(float angle) {
    // At angle 0 this keeps the full width and 65% of the height.
    Vorn::Matrix2 m;
    m.m00 = std::cos(angle);
    m.m01 = std::sin(angle);
    m.m10 = -0.65f * std::sin(angle);
    m.m11 = 0.65f * std::cos(angle);
    return m;
}

void Draw(Vorn::Surface* target, Vorn::Surface* image, float x, float y, const Vorn::Matrix2& m, float pivotY) {
    if (!image)
        return;
    const Vorn::Rect whole{0, 0, image->width, image->height};
    target->BlitTransformed(image, x, y, m, Vector<float>(float(image->width / 2), pivotY), 0, whole);
}

} // namespace

void TargetParticle::Render(Vorn::Surface* target, const int* camera, float scale) {
    const float t = age;
    const float fade = Fade(t);
    if (linesImage)
        linesImage->alpha = ParticleDraw::AlphaByte(fade);
    if (arrowImage)
        arrowImage->alpha = ParticleDraw::AlphaByte(fade);
    // The factor swings between 0.2 and 1, so the ring dims to a fifth of the fade but doesn't
    // vanish before it.
    if (circleImage)
        circleImage->alpha = ParticleDraw::AlphaByte((0.6f + 0.4f * std::sin(5.0f * t)) * fade);
    const float qx = scale * x - float(camera[0]);
    const float qy = scale * (y + kDepthOffset) - float(camera[1]);
    const Vorn::Matrix2 turn = GroundTurn(t);
    if (circleImage)
        Draw(target, circleImage.Get(), qx, qy, turn, float(circleImage->height / 2));
    if (linesImage)
        Draw(target, linesImage.Get(), qx, qy, turn, float(linesImage->height / 2));
    if (arrowImage) {
        // The pivot row lies 1 to 1.5 picture heights below the arrow's top, at or past its bottom
        // edge, so each arrow circles the point at a distance that pulses instead of turning on
        // its own centre.
        const float reach = (1.25f + 0.25f * std::cos(7.0f * t)) * float(arrowImage->height);
        for (int quarter = 0; quarter < 4; ++quarter)
            Draw(target, arrowImage.Get(), qx, qy, GroundTurn(t + float(quarter) * 1.5707963f), reach);
    }
}

Particle* TargetParticleFunctor::Create(float x, float y, float vx, float vy) {
    return new TargetParticle(x, y, vx, vy, circleImage.Get(), linesImage.Get(), arrowImage.Get());
}

} // namespace KrellixAI
