#pragma once
// HoundStates: the hounds. The simple hound runs at the player and attacks within 40 ("HoundMove",
// "HoundAttack"). The shooting hound keeps about 150 from the player ("HoundMoveAvoid"); after a second of moving,
// once inside the band 137.5 to 162.5 it stops and faces the player for half a second ("HoundIdleBefore"), fires
// five shots over about 1.5 s through the game manager ("HoundShoot"), waits a second ("HoundIdleAfter") and
// moves on. Timers are float seconds. Main thread only (the entity's step).

#include "game/entity/CloseRangeStates.h"
#include "game/entity/MonsterDraws.h"

namespace KrellixAI {
namespace HoundStates {

class Move : public CloseRangeStates::ChaseMove {
public:
    explicit Move(int behaviorIndex) : ChaseMove(behaviorIndex, "HoundAttack") {}
};

class Attack : public CloseRangeStates::CloseAttack {
public:
    Attack() : CloseAttack("HoundMove", &g_houndAttackSound) {}
};

class MoveAvoid : public EntityState {
public:
    static constexpr float kSettle = 1.0f;
    static constexpr float kBandMin2 = 18900.0f;
    static constexpr float kBandMax2 = 26400.0f;
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    float timer = 0;
};

class IdleBefore : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    float timer = 0;
};

class Shoot : public EntityState {
public:
    static constexpr float kShotSpacing = 0.033f;
    static constexpr float kDuration = 1.485f;
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    float timer = 0;
    int shotsFired = 0;
};

class IdleAfter : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    float timer = 0;
};

} // namespace HoundStates
} // namespace KrellixAI
