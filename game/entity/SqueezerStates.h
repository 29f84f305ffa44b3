#pragma once
// SqueezerStates: the squeezers. Both wait in place ("SqueezerSeek") and then move. The simple squeezer picks a
// destination toward the living player (a random one without), checks the way with a ray through the obstacles,
// tries up to three detours when it is blocked, and rolls there ("SqueezerMove"); touching the player on the way
// knocks it aside ("SqueezerAttack"). The turning squeezer chases the player for a few seconds and bites within
// 30. An obstacle or ram contact bounces a squeezer ("SqueezerBump") and stuns it ("SqueezerShocked").
// Durations are whole milliseconds. Main thread only (the entity's step).

#include "engine/graphics/surface/Vector.h"
#include "game/entity/EntityState.h"

namespace KrellixAI {
namespace SqueezerStates {

// The waiting base of the seek states.
class Seek : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    // The living player's position, or a random point 100 to 200 away.
    virtual Vector<float> PickTarget(Entity* entity);

    int NewWait() const;
    float RollLength() const;

    int remaining = 0;
    float minDistance = 100.0f;
    float maxDistance = 350.0f;
    int minWait = 500;
    int maxWait = 2000;
};

// The turning squeezer: waits, then chases.
class SeekIdle : public Seek {
public:
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;
};

// The simple squeezer: waits, then picks a clear dash or a detour.
class SeekAndBypass : public Seek {
public:
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;
    // Up to three tries at 45 degrees and more off dir; false when each is blocked by the entity's world.
    bool FindDetour(const Entity* entity, const Vector<float>& position, const Vector<float>& dir,
                    Vector<float>* destination) const;
};

class MoveStraight : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;
};

class MoveAndTurn : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    int remaining = 0;
};

class AttackRolling : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;
};

class AttackWalking : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;
};

class Bump : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    int lastBumpFrame = 11;
};

class Shocked : public EntityState {
public:
    void OnEnter(Entity* entity, StateMachine* machine, const Vorn::NarrowString& previous) override;
    void Update(Entity* entity, StateMachine* machine, unsigned elapsedMs) override;

    unsigned remaining = 0;
    int lastFrame = 0;
};

} // namespace SqueezerStates
} // namespace KrellixAI
