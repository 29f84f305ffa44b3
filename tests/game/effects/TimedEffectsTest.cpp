// The level's timed pictures on their own: the nuke's clock and the moments it hands the level (the flash's start
// and end), and what the player's death puts in the draw list as the teleport's white flash runs.

#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/surface/Surface.h"
#include "game/effects/DeathFlash.h"
#include "game/effects/EffectPictures.h"
#include "game/effects/Nuke.h"
#include "game/world/AnimSurfWrap.h"
#include "game/world/RenderableManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KrellixAI;

namespace {

// One looping frame of 0.1 s on an empty surface is enough here: the tests count draw-list entries
// and read alpha, never pixels.
Vorn::SmartPtr<Vorn::Surface> Animation() {
    std::vector<Vorn::AnimatedSurface::Frame> frames(1);
    frames[0].surface = new Vorn::Surface();
    frames[0].time = 0.1f;
    return new Vorn::AnimatedSurface(frames, true, nullptr);
}

TEST(Nuke, FallsThreeSecondsThenFlashesSixAndSaysWhenEachEnds) {
    // All the picture slots stay null, as the nuke's clock and phases are checked without drawing.
    Vorn::SmartPtr<Vorn::Surface> pictures[EffectPicture::Count];
    Nuke nuke(pictures);
    nuke.time = 7;   // an earlier nuke of this level
    nuke.Launch(Vector<float>(5, 6));
    EXPECT_EQ(nuke.phase, Nuke::kFalling);
    EXPECT_EQ(nuke.time, 0) << "every nuke falls its full time";
    struct Step {
        float dt;
        Nuke::Step answer;
        int phase;
        float time;
    };
    // The rows run in order on one nuke, so each starts from the time the row before it left. 3.0
    // + 0.5 passes 3 s, and the half second over is dropped, not carried into the flash. 6.0 +
    // 0.01 passes 6 s, and there the clock keeps its 6.01.
    const Step steps[] = {
        {3.0f, Nuke::Step::Running, Nuke::kFalling, 3.0f},     // 3 s are not beyond 3 s
        {0.5f, Nuke::Step::FlashStarted, Nuke::kFlash, 0.0f},  // the flash's clock starts at 0, whatever the frame
        {6.0f, Nuke::Step::Running, Nuke::kFlash, 6.0f},
        {0.01f, Nuke::Step::FlashEnded, Nuke::kNone, 6.01f},
        {1.0f, Nuke::Step::Running, Nuke::kNone, 6.01f},       // no nuke: nothing runs
    };
    for (const Step& s : steps) {
        EXPECT_EQ(nuke.Update(s.dt), s.answer) << s.dt;
        EXPECT_EQ(nuke.phase, s.phase) << s.dt;
        EXPECT_FLOAT_EQ(nuke.time, s.time) << s.dt;
    }
    EXPECT_EQ(nuke.position.x, 5);

    // Reuses the nuke that has just ended. A step of 1 ms could not end a three-second fall, so
    // FlashStarted at once shows the fall was skipped.
    nuke.DropNow(Vector<float>(1, 2));
    EXPECT_EQ(nuke.Update(0.001f), Nuke::Step::FlashStarted) << "dropped from the sky: no fall to wait for";
    EXPECT_EQ(nuke.position.y, 2);
}

TEST(DeathFlash, CorpseShowsAfterTheDeathThenGivesWayToTheWhiteFlash) {
    Vorn::SmartPtr<Vorn::Surface> pictures[EffectPicture::Count];
    pictures[EffectPicture::PlayerCorpse] = Animation();
    pictures[EffectPicture::WhiteCorpse] = Animation();
    struct Case {
        const char* name;
        float sinceDeath;
        bool flashing;
        float flashTime;
        bool corpse;
        bool white;
    };
    // Both pictures need more than 1.5 s since the death. Past that, the corpse shows until a
    // running flash reaches 0.5 s, and the white twin shows while flashing. At 2.0 s with the
    // flash at 0.4 both are queued, at 0.5 only the twin.
    const Case cases[] = {
        {"just died", 1.0f, false, 0.0f, false, false},
        {"1.5 s are not beyond 1.5 s", 1.5f, false, 0.0f, false, false},
        {"lying there", 1.6f, false, 0.0f, true, false},
        {"the flash begins over it", 2.0f, true, 0.4f, true, true},
        {"the corpse goes after half a second", 2.0f, true, 0.5f, false, true},
        {"an early teleport waits for the corpse's time", 1.0f, true, 0.6f, false, false},
    };
    for (const Case& c : cases) {
        DeathFlash flash(pictures);
        flash.PlaceCorpse(Vector<float>(10, 20));
        ASSERT_TRUE(flash.corpse && flash.whiteCorpse);
        EXPECT_FLOAT_EQ(flash.whiteCorpse->y, 20.1f) << "the white twin sorts just over the corpse";
        // The clocks are written directly instead of stepped, so the limits 1.5 and 0.5 are hit
        // exactly.
        flash.sinceDeath = c.sinceDeath;
        flash.flashing = c.flashing;
        flash.flashTime = c.flashTime;
        RenderableManager drawList;
        flash.AddToDrawList(drawList);
        // A count of 1 does not say which picture was queued, hence the second pass below.
        EXPECT_EQ(drawList.GetQueuedCount(), std::size_t(c.corpse) + std::size_t(c.white)) << c.name;
        flash.whiteCorpse = nullptr;   // what is left tells the corpse from its twin
        // A fresh list, so the entries of the first pass are not counted again.
        RenderableManager corpseOnly;
        flash.AddToDrawList(corpseOnly);
        EXPECT_EQ(corpseOnly.GetQueuedCount(), std::size_t(c.corpse)) << c.name;
    }
}

TEST(DeathFlash, WhiteCorpsePulsesInAndOutOnceTheFlashStarts) {
    Vorn::SmartPtr<Vorn::Surface> pictures[EffectPicture::Count];
    pictures[EffectPicture::WhiteCorpse] = Animation();
    // 77 is none of the values the pulse is checked for below, so finding it unchanged shows that
    // Update left the picture alone.
    pictures[EffectPicture::WhiteCorpse]->alpha = 77;
    DeathFlash flash(pictures);
    flash.Update(0.5f);
    EXPECT_EQ(pictures[EffectPicture::WhiteCorpse]->alpha, 77) << "no flash before the teleport";
    EXPECT_EQ(flash.flashTime, 0);
    flash.Start();
    // The steps add up to 0.5, 0.75 and 1.25 s. 255 * sin(pi * 0.5) is 255 and 255 * sin(pi *
    // 0.75) is about 180. At 1.25 s the sine would be negative, and the alpha must be 0.
    const struct {
        float dt;
        int alpha;
    } steps[] = {{0.5f, 255}, {0.25f, 180}, {0.5f, 0}};   // a half sine turn a second, then none
    for (const auto& s : steps) {
        flash.Update(s.dt);
        EXPECT_NEAR(pictures[EffectPicture::WhiteCorpse]->alpha, s.alpha, 1) << flash.flashTime;
    }
    Vorn::SmartPtr<Vorn::Surface> none[EffectPicture::Count];
    DeathFlash withoutPicture(none);
    withoutPicture.Start();
    withoutPicture.Update(0.5f);   // nothing to fade, and no crash
    EXPECT_FLOAT_EQ(withoutPicture.flashTime, 0.5f);
}

} // namespace
