#pragma once
// RigidBody: the point-mass motion state of every entity. Forces accumulate between steps; Integrate applies a
// constant-deceleration friction, the force, a small proportional damping, a rest threshold and a speed limit.
// The body moves nothing itself: its owner adds velocity x step time to its position, and skips that while
// RESTING is set. A STATIC body (mass <= 0) is never pushed. Main thread only (the fixed-step update).

#include "engine/graphics/surface/Vector.h"

#include <cstdint>

namespace KrellixAI {

class RigidBody {
public:
    static constexpr uint8_t STATIC = 1;    // immovable: nothing may push it
    static constexpr uint8_t RESTING = 2;   // came to rest; the owner skips moving it

    static constexpr float kFrictionScale = 147.0f;    // deceleration per unit of friction, units/s^2
    static constexpr float kDampingRate = 0.05f;       // per second
    static constexpr float kRestSpeed = 0.2f;
    static constexpr float kMaxSpeed = 500.0f;

    RigidBody();                              // mass 1, friction factor sqrt(50), resting
    RigidBody(float mass, float friction);    // friction factor sqrt(friction); static when mass <= 0
    virtual ~RigidBody() = default;

    void Integrate(float dt);                 // one step of dt seconds
    void ApplyForce(const Vector<float>& f);     // acts during the next step only
    void ApplyImpulse(const Vector<float>& j);   // adds j x inverseMass to the velocity

    bool IsStatic() const { return flags & STATIC; }
    bool IsResting() const { return flags & RESTING; }

    uint8_t flags;
    Vector<float> force;
    Vector<float> velocity;
    float inverseMass;
    float friction;
};

} // namespace KrellixAI
