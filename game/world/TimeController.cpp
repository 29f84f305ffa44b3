/*
 * Turns elapsed frame time into an eased scale: Start flips the direction, Update advances until
 * the length is used up.
 */
#include "game/world/TimeController.h"

namespace KrellixAI {

void TimeController::Start(float length) {
    duration = length;
    elapsed = 0.0f;
    towardZero = !towardZero;
}

void TimeController::Update(float dt) {
    if (!(elapsed < duration))
        return;
    elapsed += dt;
    if (elapsed > duration) {
        scale = towardZero ? 0.0f : 1.0f;
        return;
    }
    // Falling mirrors rising: 0.5 s into 2 s gives s = 0.75, scale 0.84375.
    float s = towardZero ? (elapsed - duration) / -duration : elapsed / duration;
    s = s < 0.0f ? 0.0f : s;
    s = s > 1.0f ? 1.0f : s;
    scale = s * s * (3.0f - 2.0f * s);
}

} // namespace KrellixAI
