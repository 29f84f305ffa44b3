/*
 * Moves one ball of a spiral shot sideways across its flight path on a sine wave and draws it. The
 * constructor fixes the weaving axis and starting phase, and UpdateSpiral advances both phase and
 * position.
 */
#include "game/shot/SpiralShot.h"

#include <cmath>

namespace KrellixAI {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kPhaseStart = 1.0f / 120.0f;
} // namespace

// Turning the direction by 90 degrees gives the axis. Adding kPi negates the sine, so balls with
// different flags step to opposite sides.
SpiralShot::SpiralShot(Entity* owner, const Vector<float>& position, const Vector<float>& direction, float speed,
                       float damage, float push, GfxAsset* sprite, int kind, int life, bool phaseFlag,
                       bool straightFlag)
    : Shot(owner, position, direction, speed, damage, push, sprite, kind, life, 1, false),
      side(direction.y, -direction.x), phase(phaseFlag ? kPi + kPhaseStart : kPhaseStart), straight(straightFlag) {}

void SpiralShot::UpdateSpiral(float dt) {
    if (straight)
        return;
    phase += 20.0f * dt;
    // The step is at most 4 units per call along side when the direction has unit length.
    float w = 4.0f * std::sin(phase);
    x += w * side.x;
    y += w * side.y;
}

void SpiralShot::Render(Vorn::Surface* target, const int* camera, float scale) {
    if (sprite)
        sprite->BlitAdditive(target, scale * x - camera[0], scale * (y - 10.0f) - camera[1]);
}

} // namespace KrellixAI
