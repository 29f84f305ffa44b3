#pragma once
// FishStates: the fish. A fish runs at the player (intercepting its movement) and attacks within 40. One that
// stays far from the living player long enough stops and rages ("FishRage"); the throwing fish then has the game
// script fire its projectile ("EntityFireWeapon") when the line to the player is clear. Durations are whole
// milliseconds. Main thread only (the entity's step).

#include "game/entity/EntityState.h"

namespace KrellixAI {
namespace FishStates {

class Move : public EntityState {
public:
    Move(int minimumMs, int maximumMs, float rageDistance2)
        : minimum(minimumMs), maximum(maximumMs), rageDistanceSquared(rageDistance2) {}
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    unsigned remaining = 0;
    int minimum;
    int maximum;
    float rageDistanceSquared;
};

// The throwing fish's move: the same with its own values.
class MoveAndThrow : public Move {
public:
    MoveAndThrow() : Move(5000, 5000, 2500.0f) {}
};

class Attack : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;
};

class Rage : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    unsigned remaining = 0;
};

class RageAndThrow : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    unsigned remaining = 0;
    int8_t attemptsLeft = 0;
    bool throwing = false;
};

// Farther than 50 and a clear line: faces the target, has the script fire, starts the throw animation.
bool ThrowAt(Entity* fish, Entity* target);

} // namespace FishStates
} // namespace KrellixAI
