// One playing of a shared animation: frame stepping by time, looping and the end.
#include "game/world/AnimSurfWrap.h"

#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/pixeldata/MemPixelData.h"

#include <gtest/gtest.h>

using namespace KrellixAI;

using KrellixAI::AnimSurfWrap;

namespace {

// Frame i lasts 0.1 s and carries the offsets (i, -i), so the offsets read back tell which frame
// was given.
Vorn::SmartPtr<Vorn::AnimatedSurface> Animation(int frameCount, bool loop) {
    std::vector<Vorn::AnimatedSurface::Frame> frames;
    for (int i = 0; i < frameCount; ++i) {
        Vorn::SmartPtr<Vorn::MemPixelData> pixels = new Vorn::MemPixelData(4, 4, Vorn::PF_RGBA8888);
        frames.push_back(Vorn::AnimatedSurface::Frame{new Vorn::Surface(pixels.Get()), 0.1f, i, -i});
    }
    return new Vorn::AnimatedSurface(frames, loop, nullptr);
}

} // namespace

TEST(AnimSurfWrap, ALongStepSkipsFramesAndTheEndDependsOnLooping) {
    Vorn::SmartPtr<Vorn::AnimatedSurface> once = Animation(3, false);
    AnimSurfWrap wrap(once.Get(), Vector<float>(5, 6));
    EXPECT_EQ(wrap.x, 5);
    EXPECT_FLOAT_EQ(wrap.GetTimeLeft(), 0.1f);
    // 0.25 s uses up frames 0 and 1 at 0.1 s each and 0.05 s of frame 2, which leaves 0.05 s.
    // Several frames can pass in one update.
    EXPECT_TRUE(wrap.Update(0.25f));
    EXPECT_EQ(wrap.GetFrameIndex(), 2);
    EXPECT_NEAR(wrap.GetTimeLeft(), 0.05f, 1e-6);
    int ox = 0, oy = 0;
    EXPECT_EQ(wrap.GetFrame(ox, oy), once->frames[2].surface.Get());
    EXPECT_EQ(ox, 2);
    EXPECT_EQ(oy, -2);

    AnimSurfWrap ended(once.Get(), Vector<float>());
    // 0.35 s is more than the 0.3 s of all three frames, and without looping that is the end:
    // Update answers false and the index does not move.
    EXPECT_FALSE(ended.Update(0.35f));
    EXPECT_EQ(ended.GetFrameIndex(), 0) << "left as it was";

    Vorn::SmartPtr<Vorn::AnimatedSurface> looping = Animation(3, true);
    AnimSurfWrap again(looping.Get(), Vector<float>());
    // The same 0.35 s comes round here: 0.3 s for the whole cycle, then 0.05 s into frame 0.
    EXPECT_TRUE(again.Update(0.35f));
    EXPECT_EQ(again.GetFrameIndex(), 0);
    EXPECT_NEAR(again.GetTimeLeft(), 0.05f, 1e-6);
}

TEST(AnimSurfWrap, WrappersOfOneAnimationKeepTheirOwnFrames) {
    Vorn::SmartPtr<Vorn::AnimatedSurface> shared = Animation(4, false);
    AnimSurfWrap first(shared.Get(), Vector<float>());
    AnimSurfWrap second(shared.Get(), Vector<float>());
    EXPECT_TRUE(first.Update(0.25f));
    EXPECT_TRUE(second.Update(0.05f));
    // first now stands at 0.35 s, inside frame 3, while second stands at 0.05 s. Were the position
    // kept in the shared animation, updating one would move the other.
    EXPECT_TRUE(first.Update(0.1f));
    EXPECT_EQ(first.GetFrameIndex(), 3);
    EXPECT_EQ(second.GetFrameIndex(), 0);
    EXPECT_TRUE(second.Update(0.1f));
    EXPECT_EQ(second.GetFrameIndex(), 1);
}

TEST(AnimSurfWrap, NoAnimationOrAZeroTimeLoopEndsSafely) {
    AnimSurfWrap none(nullptr, Vector<float>());
    EXPECT_FALSE(none.Update(0.1f));
    int ox = 0, oy = 0;
    EXPECT_EQ(none.GetFrame(ox, oy), nullptr);
    const int camera[2] = {0, 0};
    none.Render(nullptr, camera, 1.0f);

    Vorn::SmartPtr<Vorn::AnimatedSurface> instant = Animation(2, true);
    // With both times at 0 a round uses up nothing, so subtracting frame times alone would not
    // finish the 0.1 s; Update needs another way out.
    for (auto& frame : instant->frames)
        frame.time = 0;
    AnimSurfWrap spin(instant.Get(), Vector<float>());
    EXPECT_TRUE(spin.Update(0.1f)) << "returns instead of looping forever";
}
