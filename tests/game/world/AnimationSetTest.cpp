// Animation sets: the pictures a set loads and the frame a facing picks.
#include "game/world/AnimationSet.h"
#include "game/core/Direction.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KrellixAI;

TEST(AnimationSet, FrameNamesCarryTheDirectionNameAndCountFromOne) {
    EXPECT_EQ(AnimationSet::FrameName("gfx/player/Walk", "011", 0), "gfx/player/Walk_011_001.png.pivot@linear");
    EXPECT_EQ(AnimationSet::FrameName("gfx/player/Walk", "011", 9), "gfx/player/Walk_011_010.png.pivot@linear");
    // The finished name has 145 characters here, so one cut to a shorter buffer would show.
    std::string longBase(120, 'a');
    EXPECT_EQ(AnimationSet::FrameName(longBase.c_str(), "000", 0), longBase + "_000_001.png.pivot@linear");
}

TEST(AnimationSet, LoadsEveryFrameOfEveryDirection) {
    for (int directions : {1, 8, 16, 32}) {
        AnimationSet set(directions, 2, "gfx/none/Walk");
        for (int i = 0; i < 64; ++i) {
            // The 64 facings lie 5.625 degrees apart, twice as fine as the 11.25 degrees between
            // the directions of a 32-direction set.
            float v[2] = {float(std::sin(i * M_PI / 32)), float(std::cos(i * M_PI / 32))};
            // Asks only that a frame object is there; whether it has a picture is not checked.
            EXPECT_NE(set.GetFrame(v, 0), nullptr);
            EXPECT_NE(set.GetFrame(v, 1), nullptr);
        }
    }
    AnimationSet odd(5, 2, "gfx/none/Walk");
    EXPECT_EQ(odd.GetFrame(Vector<float>(0, 1), 0), nullptr) << "only 1, 8, 16 and 32 directions load";
}

TEST(AnimationSet, GetFramePicksTheQuantizedDirectionAndClampsTheFrame) {
    struct Case {
        int directions;
        int (*quantize)(const float*);
    } cases[] = {{8, GetDirection8}, {16, GetDirection16}, {32, GetDirection32}, {1, nullptr}};
    for (const Case& c : cases) {
        AnimationSet set(c.directions, 3);
        std::vector<Vorn::SmartPtr<GfxAsset>> assets;
        for (int d = 0; d < c.directions; ++d) {
            for (int f = 0; f < 3; ++f) {
                assets.push_back(new GfxAsset("none.png.pivot"));
                // Assets go in direction by direction, so frame f of direction d lies at d * 3 +
                // f, the index the checks below use.
                set.SetFrame(d, f, assets.back());
            }
        }
        for (int i = 0; i < 100; ++i) {
            // Steps of 0.0628 take the 100 facings once round the circle, since 6.28 is just under
            // two pi.
            float v[2] = {float(std::sin(i * 0.0628)), float(std::cos(i * 0.0628))};
            int direction = c.quantize ? c.quantize(v) : 0;   // a one-direction set ignores the facing
            EXPECT_EQ(set.GetFrame(v, 1), assets[std::size_t(direction * 3 + 1)].Get()) << c.directions;
            // Three frames have the indexes 0 to 2, so 7 is brought down to 2, and -1 in the next
            // check is brought up to 0.
            EXPECT_EQ(set.GetFrame(v, 7), assets[std::size_t(direction * 3 + 2)].Get());
            EXPECT_EQ(set.GetFrame(v, -1), assets[std::size_t(direction * 3)].Get());
        }
    }
}
