// Eased slow motion: the smoothstep transitions, their direction and their ends.

#include "game/world/TimeController.h"

#include <gtest/gtest.h>

using namespace KrellixAI;

using KrellixAI::TimeController;

// Steps a fresh controller through transitions and checks its scale between 1 and 0. Start takes a
// duration and flips the direction, and Update adds elapsed time and recomputes the scale from the
// whole elapsed share, ending exactly on 0 or 1.
TEST(TimeController, StartsAtFullSpeedAndFirstEasesDown) {
    TimeController t;
    EXPECT_EQ(t.scale, 1.0f);
    t.Start(0.25f);
    t.Update(0.125f);
    EXPECT_FLOAT_EQ(t.scale, 0.5f);
    t.Update(0.125f);
    EXPECT_EQ(t.scale, 0.0f) << "elapsed equals the duration: s = 0";
    t.Update(0.5f);
    EXPECT_EQ(t.scale, 0.0f) << "idle afterwards";
}

TEST(TimeController, OneLongUpdateEndsTheTransitionExactly) {
    TimeController t;
    t.Start(0.25f);
    t.Update(1.0f);
    EXPECT_EQ(t.scale, 0.0f);
    t.Start(0.25f);
    t.Update(1.0f);
    EXPECT_EQ(t.scale, 1.0f);
}

TEST(TimeController, EasingUpFollowsSmoothstep) {
    TimeController t;
    t.Start(0.0f); // now heading up at the next Start
    t.Start(1.0f);
    // With elapsed share s the scale is 3s² - 2s³: 0.25 gives 0.1875 - 0.03125 = 0.15625.
    const float steps[][2] = {{0.25f, 0.15625f}, {0.25f, 0.5f}, {0.25f, 0.84375f}};
    for (const auto& s : steps) {
        t.Update(s[0]);
        EXPECT_FLOAT_EQ(t.scale, s[1]);
    }
    t.Update(0.0f);
    EXPECT_FLOAT_EQ(t.scale, 0.84375f) << "Update(0) recomputes the same scale";
}

TEST(TimeController, StartDuringATransitionJumpsOntoTheNewCurve) {
    TimeController t;
    t.Start(0.25f);
    t.Update(0.2f);
    // 0.2 of 0.25 leaves s = 0.2, so the scale is 0.12 - 0.016 = 0.104. The new curve starts from
    // 0, not from there.
    ASSERT_LT(t.scale, 0.2f);
    t.Start(0.25f);
    t.Update(0.001f);
    EXPECT_LT(t.scale, 0.01f) << "easing up starts near 0";
}

TEST(TimeController, StartZeroFlipsTheDirectionOnly) {
    TimeController t;
    t.Start(0.0f);
    t.Update(0.1f);
    EXPECT_EQ(t.scale, 1.0f);
    EXPECT_TRUE(t.towardZero);
    t.Start(0.25f);
    EXPECT_FALSE(t.towardZero) << "the next transition eases up";
}
