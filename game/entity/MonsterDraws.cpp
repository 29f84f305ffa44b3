#include "game/entity/MonsterDraws.h"

#include "game/entity/EntitySound.h"

#include <chrono>

namespace KrellixAI {

namespace {

uint64_t SteadyMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

AttackSoundThrottle::Clock AttackSoundThrottle::s_clock = SteadyMs;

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
