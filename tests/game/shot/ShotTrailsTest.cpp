/*
 * Calls AddShotTrail directly, without flying a shot, and checks the segments in GetTrails for
 * count, colour, place and lifetime.
 */
#include "tests/game/shot/ShotTestSupport.h"

#include <cmath>

using namespace KrellixAI;

namespace ShotTests {

using Trails = Level;

TEST_F(Trails, RailgunLaysAHelixAroundAWhiteCore) {
    shots->AddShotTrail(ShotType::Railgun, Vector<float>(0, 0), Vector<float>(70, 0), false);
    const auto& trails = shots->GetTrails();
    // 21 helix pieces and one core. Each piece advances 10 along a path of 70, so seven pieces
    // span it and 21 cover it three times; the core comes last.
    ASSERT_EQ(trails.size(), 22u);
    int index = 0;
    for (const KrellixAI::TrailSegment& segment : trails) {
        if (index < 21) {
            EXPECT_NEAR(segment.to.x - segment.from.x, 10.0f, 1e-4f);
            EXPECT_LE(std::fabs(segment.from.y), 4.0001f);
            EXPECT_EQ(segment.colour, (Vorn::Color{0, 255, 255, 255}));
            EXPECT_FLOAT_EQ(segment.life, 2.0f);
        } else {
            EXPECT_EQ(segment.colour, (Vorn::Color{255, 255, 255, 255}));
            EXPECT_FLOAT_EQ(segment.life, 2.5f);
        }
        ++index;
    }
    EXPECT_NEAR(trails.front().from.y, 0, 1e-5f);   // the first strand starts on the axis
}

TEST_F(Trails, LooksByKindAndBoost) {
    struct Case {
        int kind;
        bool boosted;
        float boostTimer;
        std::size_t segments;
        Vorn::Color colour;
    };
    const Vorn::Color red{192, 0, 0, 255}, white{255, 255, 255, 255};
    const Case cases[] = {
        {ShotType::Bullet, false, 0, 1, white},
        {ShotType::Bullet, true, 0, 1, red},
        {ShotType::Saw, false, 2, 1, red},   // the weapon boost gives every trail the boosted look
        {ShotType::Railgun, true, 0, 22, red},
        {ShotType::Rocket, false, 0, 0, white},
    };
    for (const Case& c : cases) {
        // Restarting the fixture by hand gives each case an empty trail list, so the counts do not
        // add up across cases.
        Trails::TearDown();
        Trails::SetUp();
        game->state.weaponBoostTimer = c.boostTimer;
        shots->AddShotTrail(c.kind, Vector<float>(0, 0), Vector<float>(10, 0), c.boosted);
        ASSERT_EQ(shots->GetTrails().size(), c.segments) << c.kind;
        if (c.segments) {
            EXPECT_EQ(shots->GetTrails().front().colour, c.colour) << c.kind;
        }
    }
    // The recorder is a member of the fixture and survives the restarts, so this one particle is
    // the total of all the cases.
    EXPECT_EQ(particles.particles.size(), 1u);   // the rocket's puff
}

TEST_F(Trails, StillRailgunAndFading) {
    shots->AddShotTrail(ShotType::Railgun, Vector<float>(5, 5), Vector<float>(5, 5), false);
    // A path without length has no direction to build the helix on; the pieces must collapse onto
    // the point, since a NaN would fail these comparisons.
    for (const KrellixAI::TrailSegment& segment : shots->GetTrails()) {
        EXPECT_EQ(segment.from, Vector<float>(5, 5));
        EXPECT_EQ(segment.to, Vector<float>(5, 5));
    }
    shots->AddShotTrail(ShotType::Bullet, Vector<float>(0, 0), Vector<float>(1, 0), false);
    shots->Update(0.1f);
    EXPECT_EQ(shots->GetTrails().size(), 23u);
    shots->Update(0.15f);   // tracers gone
    EXPECT_EQ(shots->GetTrails().size(), 22u);
    // The railgun trail outlives 0.25 s but is gone after 0.55 s in total although its life starts
    // at 2 to 2.5, so life runs down faster than one per second.
    shots->Update(0.3f);
    EXPECT_EQ(shots->GetTrails().size(), 0u);
}

} // namespace ShotTests
