/*
 * Turns gathered forces and impulses into a velocity, one fixed step at a time. A push clears
 * RESTING, and Integrate sets it again once the speed has dropped far enough.
 */
#include "game/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

RigidBody::RigidBody() : flags(RESTING), inverseMass(1.0f), friction(std::sqrt(50.0f)) {}

RigidBody::RigidBody(float mass, float frictionArgument) : friction(std::sqrt(frictionArgument)) {
    if (mass > 0.0f) {
        flags = RESTING;
        inverseMass = 1.0f / mass;
    } else {
        flags = STATIC | RESTING;
        inverseMass = 0.0f;
    }
}

void RigidBody::ApplyForce(const Vector<float>& f) {
    if (flags & STATIC)
        return;
    flags &= ~RESTING;
    force += f;
}

void RigidBody::ApplyImpulse(const Vector<float>& j) {
    if (flags & STATIC)
        return;
    flags &= ~RESTING;
    velocity += j * inverseMass;
}

void RigidBody::Integrate(float dt) {
    float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
    if (speed > 0.0f) {
        // With the default friction this is about 1039 units/s^2, or 17 units/s in a step of 1/60
        // s. The min below stops a slower body dead instead of reversing it.
        float slowdown = std::max(kFrictionScale * friction * dt, 0.0f);
        velocity -= velocity * (std::min(speed, slowdown) / speed);
    }
    Vector<float> push = force;
    // Cleared once taken, so a lasting force must be applied again before each step.
    force = Vector<float>();
    float damping = std::clamp(1.0f - kDampingRate * dt, 0.0f, 1.0f);
    velocity = (velocity + push * (inverseMass * dt)) * damping;

    float q = velocity.x * velocity.x + velocity.y * velocity.y;
    // Compared in float: 0.2 x 0.2 rounds just above 0.04, so a speed of exactly 0.2 keeps moving.
    const float restSquared = kRestSpeed * kRestSpeed;
    if (q < restSquared) {
        velocity = Vector<float>();
        flags |= RESTING;
    } else if (q > kMaxSpeed * kMaxSpeed) {
        // Scales both axes alike to keep the direction: (600, 800) becomes (300, 400).
        velocity *= kMaxSpeed / std::sqrt(q);
    }
}

} // namespace KrellixAI
