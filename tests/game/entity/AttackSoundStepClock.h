#pragma once
// The monsters' attack-sound throttle reads a clock and draws from the game's generator when it lets a sound
// through: on the wall clock the number of draws, and so all that the generator decides after them, would change
// with the machine's speed. While one of these lives, the throttles read a clock of the test's fixed steps and
// start open. Header only.

#include "game/entity/MonsterDraws.h"

#include <cstdint>

namespace EntityTests {

class AttackSoundStepClock {
public:
    AttackSoundStepClock() : saved(KrellixAI::AttackSoundThrottle::s_clock) {
        s_ms = 0;
        KrellixAI::AttackSoundThrottle::s_clock = &Now;
        for (KrellixAI::AttackSoundThrottle* throttle :
             {&KrellixAI::g_octopusAttackSound, &KrellixAI::g_floaterAttackSound, &KrellixAI::g_houndAttackSound})
            throttle->nextAllowedMs = 0;
    }
    ~AttackSoundStepClock() { KrellixAI::AttackSoundThrottle::s_clock = saved; }
    AttackSoundStepClock(const AttackSoundStepClock&) = delete;
    AttackSoundStepClock& operator=(const AttackSoundStepClock&) = delete;

    // One fixed step of the game, a sixtieth of a second.
    void Step() { s_ms += 1000 / 60; }

private:
    static std::uint64_t Now() { return s_ms; }

    static inline std::uint64_t s_ms = 0;
    const KrellixAI::AttackSoundThrottle::Clock saved;
};

} // namespace EntityTests
