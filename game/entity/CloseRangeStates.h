#pragma once
// CloseRangeStates: the walk-and-bite pair the octopuses, floaters and simple hounds share. ChaseMove walks under
// a steering behaviour and changes to an attack once the player is within 40; CloseAttack plays its animation
// and a throttled attack sound while the player stays within 40 and changes back beyond it. Without a player
// neither changes state. Main thread only (the entity's step).

#include "game/entity/EntityState.h"

namespace KrellixAI {

class AttackSoundThrottle;

namespace CloseRangeStates {

constexpr float kAttackRange2 = 1600.0f;   // distance 40

class ChaseMove : public EntityState {
public:
    ChaseMove(int behaviorIndex, const char* attackState) : behavior(behaviorIndex), attackName(attackState) {}
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;
    // The attack to change to (drawn afresh each time by kinds with two).
    virtual const char* PickAttack() { return attackName; }

    int behavior;
    const char* attackName;
};

class CloseAttack : public EntityState {
public:
    CloseAttack(const char* moveState, AttackSoundThrottle* sound, int animationIndex = 1)
        : moveName(moveState), throttle(sound), animation(animationIndex) {}
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    const char* moveName;
    AttackSoundThrottle* throttle;
    int animation;
};

} // namespace CloseRangeStates
} // namespace KrellixAI
