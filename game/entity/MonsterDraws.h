#pragma once
// The random draws of the monster states, all from the game's generator g_rng: RandShort stands in for the C
// library's rand() (0 to 32767) where the states draw durations and directions. Also the attack-sound throttle
// the octopuses, floaters and hounds each share within their kind. Main thread only.

#include "engine/base/RNG.h"
#include "engine/graphics/surface/Vector.h"

#include <cstdint>

namespace KrellixAI {

class AudioManager;

// 0 to 32767, evenly.
inline int RandShort() {
    return int(Vorn::g_rng.GetInt() >> 17);
}

// A uniform float in [0, 1] of the generator.
inline float RandFloat() {
    return float(Vorn::g_rng.GetFloat());
}

// At most one attack sound per 300 to 449 ms for all monsters sharing the throttle.
class AttackSoundThrottle {
public:
    using Clock = uint64_t (*)();   // milliseconds of a monotonic clock

    // Plays one of the six attack sounds at the position when the time allows (on the audio given; null: only
    // the sound probe hears it).
    void Play(AudioManager* audio, const Vector<float>& at);

    uint64_t nextAllowedMs = 0;
    // The clock every throttle reads; tests set their own.
    static Clock s_clock;
};

// The three throttles of the game.
extern AttackSoundThrottle g_octopusAttackSound;
extern AttackSoundThrottle g_floaterAttackSound;
extern AttackSoundThrottle g_houndAttackSound;

} // namespace KrellixAI
