/*
 * Pushes single rigid bodies, steps them and reads back velocity, force and the resting flag.
 * Integrate takes friction off first, then multiplies by 1 - 0.05 x step. The tests of the speed
 * limit, the rest threshold and forces use friction 0 to keep it out of their figures.
 */
#include "game/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>

using KrellixAI::RigidBody;

namespace {

const float kStep = 1.0f / 60.0f;

float Speed(const RigidBody& body) {
    return std::sqrt(body.velocity.x * body.velocity.x + body.velocity.y * body.velocity.y);
}

} // namespace

TEST(RigidBody, StartsRestingWithDefaultFriction) {
    RigidBody body;
    EXPECT_EQ(body.flags, RigidBody::RESTING);
    EXPECT_EQ(body.inverseMass, 1.0f);
    // The body keeps the square root of the friction it is given: 9 gives 3 below, and this
    // default is the root of 50.
    EXPECT_FLOAT_EQ(body.friction, 7.0710678f);
    RigidBody heavy(4, 9);
    EXPECT_EQ(heavy.inverseMass, 0.25f);
    EXPECT_EQ(heavy.friction, 3.0f);
    RigidBody fixed(0, 1);
    EXPECT_EQ(fixed.flags, RigidBody::STATIC | RigidBody::RESTING);
    EXPECT_EQ(fixed.inverseMass, 0.0f);
}

TEST(RigidBody, FrictionStopsSlowBodiesWithinOneStep) {
    RigidBody body;
    body.ApplyImpulse(Vector<float>(10, 0));
    EXPECT_FALSE(body.IsResting());
    // Friction takes 147 x 7.071 / 60 = 17.32 off the speed in this step, more than the 10 it has,
    // so the body must stop at zero and not reverse.
    body.Integrate(kStep);
    EXPECT_EQ(body.velocity, Vector<float>(0, 0));
    EXPECT_TRUE(body.IsResting());
}

TEST(RigidBody, FrictionAndDampingSlowAMovingBody) {
    RigidBody body;
    body.ApplyImpulse(Vector<float>(0, 100));
    body.Integrate(kStep);
    EXPECT_NEAR(body.velocity.y, (100 - 147 * std::sqrt(50.0) / 60) * (1 - 0.05 / 60), 1e-3);
    EXPECT_NEAR(body.velocity.y, 82.61, 1e-2);
    EXPECT_EQ(body.velocity.x, 0.0f);
}

TEST(RigidBody, SpeedIsLimitedTo500) {
    RigidBody body(1, 0);
    // The length is 565.7, cut to 500 along the same direction: about 353.6 on each axis.
    body.ApplyImpulse(Vector<float>(400, 400));
    body.Integrate(kStep);
    EXPECT_NEAR(Speed(body), 500, 1e-3);
    EXPECT_NEAR(body.velocity.x, body.velocity.y, 1e-3);
}

TEST(RigidBody, RestThresholdIsComparedInFloat) {
    struct Case {
        float speed;
        bool rests;
    } cases[] = {{0.2f, false}, {0.19f, true}};
    for (const Case& c : cases) {
        RigidBody body(1, 0);
        body.ApplyImpulse(Vector<float>(c.speed, 0));
        // No friction; the damping of a zero step is 1, so the speed ends where it started.
        body.Integrate(0);
        EXPECT_EQ(body.IsResting(), c.rests) << c.speed;
    }
}

TEST(RigidBody, StaticBodiesIgnorePushes) {
    RigidBody fixed(0, 1);
    fixed.ApplyForce(Vector<float>(100, 0));
    fixed.ApplyImpulse(Vector<float>(100, 0));
    EXPECT_EQ(fixed.force, Vector<float>(0, 0));
    EXPECT_EQ(fixed.velocity, Vector<float>(0, 0));
    EXPECT_TRUE(fixed.IsResting());
}

TEST(RigidBody, ForceActsForOneStepOnly) {
    RigidBody body(2, 0);
    body.ApplyForce(Vector<float>(120, 0));
    body.Integrate(0.5f);
    float afterPush = body.velocity.x;
    // 120 x 0.5 (inverse mass) x 0.5 s = 30, damped by 0.975 to 29.25; the second step only damps,
    // to 28.52.
    EXPECT_NEAR(afterPush, 120 * 0.5f * 0.5f * (1 - 0.05f * 0.5f), 1e-4);
    EXPECT_EQ(body.force, Vector<float>(0, 0));
    body.Integrate(0.5f);
    EXPECT_NEAR(body.velocity.x, afterPush * (1 - 0.05f * 0.5f), 1e-4);
}
