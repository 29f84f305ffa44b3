#include "game/entity/MonsterDraws.h"

#include "game/entity/EntitySound.h"
#include "platform/EngineClock.h"

namespace KrellixAI {

// The engine's clock: the monotonic one, which in a headless run driven by its frames follows the frames, so the
// draws the throttle makes come at the same frames on every machine.
AttackSoundThrottle::Clock AttackSoundThrottle::s_clock = Vorn::GetTimeMs;

AttackSoundThrottle g_octopusAttackSound;
AttackSoundThrottle g_floaterAttackSound;
AttackSoundThrottle g_houndAttackSound;

void AttackSoundThrottle::Play(AudioManager* audio, const Vector<float>& at) {
    uint64_t now = s_clock();
    if (now <= nextAllowedMs)
        return;
    PlayEntitySound(audio, Sfx::OCTOPUS_ATTACK1 + int(Vorn::g_rng.GetInt() % 6u), at);
    nextAllowedMs = now + 300u + Vorn::g_rng.GetInt() % 150u;
}

} // namespace KrellixAI
