/*
 * Emits steam at a steady rate, carrying the fractional particle between frames.
 */
#include "game/particle/GeiserEmitter.h"

#include "engine/base/RNG.h"

namespace KrellixAI {

bool GeiserEmitter::Update(float dt) {
    carry += dt * rate;
    const int count = int(carry);
    carry -= float(count);
    for (int i = 0; i < count; ++i) {
        // Maps a random 0 to 1 onto -1 to 1, then scales it.
        const float vx = (2.0f * float(Vorn::g_rng.GetFloat()) - 1.0f) * spread.x;
        const float vy = (2.0f * float(Vorn::g_rng.GetFloat()) - 1.0f) * spread.y;
        Emit(origin.x, origin.y, vx, vy);
    }
    return true;
}

} // namespace KrellixAI
