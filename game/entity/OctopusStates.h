#pragma once
// OctopusStates and FloaterStates: the tentacled monsters and the floaters. They walk at the player under their
// steering behaviour and switch to a close-range attack animation (within 40) with throttled attack sounds; the
// floater picks one of two attacks at random each time. The electric floater, with the player in front of it
// between 20 and 160, faces it and queues electricity shots during frames 4 to 7 of its attack. They deal no
// damage themselves. Main thread only (the entity's step).

#include "game/entity/CloseRangeStates.h"
#include "game/entity/MonsterDraws.h"

namespace KrellixAI {
namespace OctopusStates {

// "OctopusMove": behaviour 2, 3 or 4 by type.
class Move : public CloseRangeStates::ChaseMove {
public:
    explicit Move(int behaviorIndex) : ChaseMove(behaviorIndex, "OctopusAttack") {}
};

class Attack : public CloseRangeStates::CloseAttack {
public:
    Attack() : CloseAttack("OctopusMove", &g_octopusAttackSound) {}
};

} // namespace OctopusStates

namespace FloaterStates {

class Move : public CloseRangeStates::ChaseMove {
public:
    explicit Move(int behaviorIndex) : ChaseMove(behaviorIndex, "FloaterAttack") {}
    // One draw of the game's generator: below 0.5 the first attack, otherwise the second.
    const char* PickAttack() override;
};

class Attack : public CloseRangeStates::CloseAttack {
public:
    Attack() : CloseAttack("FloaterMove", &g_floaterAttackSound) {}

protected:
    explicit Attack(int animationIndex) : CloseAttack("FloaterMove", &g_floaterAttackSound, animationIndex) {}
};

// The second attack animation.
class Attack2 : public Attack {
public:
    Attack2() : Attack(3) {}
};

class EMove : public EntityState {
public:
    explicit EMove(int behaviorIndex) : behavior(behaviorIndex) {}
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    int behavior;
};

class EAttack : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    bool soundPlayed = false;
};

} // namespace FloaterStates
} // namespace KrellixAI
