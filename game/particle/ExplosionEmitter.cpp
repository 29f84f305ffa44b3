/*
 * Turns elapsed time into whole particles and throws each in a random direction, until the
 * duration runs out.
 */
#include "game/particle/ExplosionEmitter.h"

#include "engine/base/RNG.h"

#include <cmath>

namespace KrellixAI {

bool ExplosionEmitter::Update(float dt) {
    // With 0.01 s left and a frame of 0.03 s, only 0.01 s is counted.
    const float before = remaining;
    remaining -= dt;
    // The last frame counts only the time that was left.
    carry += rate * (remaining >= 0 ? dt : before);
    const int count = int(carry);
    carry -= float(count);
    for (int i = 0; i < count; ++i) {
        const float factor = 0.9f + 0.2f * float(Vorn::g_rng.GetFloat());
        const float angle = 6.2831853f * float(Vorn::g_rng.GetFloat());
        Emit(x, y, factor * speedX * std::cos(angle), factor * speedY * std::sin(angle));
    }
    return remaining > 0;
}

} // namespace KrellixAI
