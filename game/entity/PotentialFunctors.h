#pragma once
// The terms of the steering field. Each adds one vector to a behaviour's sum and keeps no state; all quantities
// are per fixed step (the steering pass runs with dt = 1). The player is the player of the entity's world: a term
// that needs it adds nothing while there is none. A term never divides by a zero length (an entity standing on the
// player, a zero direction): such a term adds nothing or a zero vector. Main thread only.

#include "game/entity/EntityBehavior.h"

namespace KrellixAI {

class EntityManager;

using PotentialFunctor = EntityBehavior::PotentialFunctor;

// 0.5 x the entity's friend-avoidance vector.
class AvoidFriends : public PotentialFunctor {
public:
    void Compute(Entity* entity, float dt, Vector<float>& sum) override;
};

// The entity's obstacle-avoidance vector.
class AvoidObstacles : public PotentialFunctor {
public:
    void Compute(Entity* entity, float dt, Vector<float>& sum) override;
};

// 0.1 x the obstacle-avoidance vector (the player slides past obstacles).
class SoftAvoidObstacles : public AvoidObstacles {
public:
    void Compute(Entity* entity, float dt, Vector<float>& sum) override;
};

// The entity's shot-avoidance vector.
class AvoidShots : public PotentialFunctor {
public:
    void Compute(Entity* entity, float dt, Vector<float>& sum) override;
};

// Per axis, a push growing linearly from 0 at 20 units inside the map's edge to 50 at the edge, uncapped beyond.
class AvoidMapBorders : public PotentialFunctor {
public:
    static constexpr float kMargin = 20.0f;
    static constexpr float kStrength = 50.0f;
    // The map's width and height; (10, 10) until a map is loaded.
    static Vector<float> s_mapSize;

    void Compute(Entity* entity, float dt, Vector<float>& sum) override;
};

// Out of the player's forward cone (half-angle pi/4), away from the line of fire, 100 / distance from it.
class AvoidLineOfSight : public PotentialFunctor {
public:
    static constexpr float kStrength = 100.0f;
    static const float s_coneCosine;

    void Compute(Entity* entity, float dt, Vector<float>& sum) override;
};

// A unit pull toward the player, a unit push away closer than 35.
class TargetPlayer : public PotentialFunctor {
public:
    static constexpr float kNear = 35.0f;
    void Compute(Entity* entity, float dt, Vector<float>& sum) override;
};

// The same with 150: holds the entity about 150 from the player.
class KeepDistanceToPlayer : public PotentialFunctor {
public:
    static constexpr float kNear = 150.0f;
    void Compute(Entity* entity, float dt, Vector<float>& sum) override;
};

// A unit vector toward where the player will be once the entity has closed the distance at their relative speed.
class InterceptPlayer : public PotentialFunctor {
public:
    void Compute(Entity* entity, float dt, Vector<float>& sum) override;
};

// A unit vector toward the entity's target point.
class TargetAim : public PotentialFunctor {
public:
    void Compute(Entity* entity, float dt, Vector<float>& sum) override;
};

// The player's stick and direction keys (length at most 1), from the manager's PlayerInput; the aim stick sets the
// player's aim (held for the manager's aimHoldSteps) and calls the script's "Shot" with whether to fire. Nothing
// while the manager has no input.
class UserControl : public PotentialFunctor {
public:
    static constexpr float kFireThreshold = 0.3f;
    static constexpr int kAimHoldSteps = 60;

    explicit UserControl(EntityManager* manager) : manager(manager) {}
    void Compute(Entity* entity, float dt, Vector<float>& sum) override;

private:
    EntityManager* manager;
};

} // namespace KrellixAI
