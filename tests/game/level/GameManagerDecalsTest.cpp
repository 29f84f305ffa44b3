// Floor marks: splats by count and perk, the explosion hole, the 256-slot ring that pushes its oldest mark into
// the fading list, fading and leaving the view, the glop trail of a slowed player, a weak device, and the decal
// pass's view and opacity.
#include "engine/graphics/surface/TriangleEngine.h"
#include "tests/game/level/FrameTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace KrellixAI;

using namespace FrameTests;

// Marks enter a 256-slot ring through AddSplats, AddExplosionMark and AddDecal; once it is full,
// each new mark pushes the oldest into a fading list, while glop spots go straight to that list.
// RenderDecals draws both and stores the view it used in `decalView`; UpdateFadingDecals then
// drops marks that have run out of time or lie outside that view. Tests that update without
// rendering therefore set the view by hand. The fixture supplies still pictures for the marks,
// because a mark without a picture is not added, and a two-frame animation for the explosion.
class GameManagerDecals : public FrameLevel {
protected:
    void SetUp() override {
        FrameLevel::SetUp();
        for (int i = 0; i < LevelState::kSplatPictures; ++i)
            game->state.splatPictures[i] = Picture(0);
        game->state.effectPictures[EffectPicture::GlopSpot1] = Picture(0);
        game->state.effectPictures[EffectPicture::GlopSpot2] = Picture(0);
        game->state.effectPictures[EffectPicture::ExplosionHole] = Picture(0);
        game->state.effectPictures[EffectPicture::Explosion] = Picture(2);
    }
    // A mark is drawn with its stored matrix: it must be the one the rotated blit makes of its angle and scale.
    static void ExpectTurnedBy(const KrellixAI::Decal& mark) {
        Vorn::Matrix2 expected;
        Vorn::TriangleEngine::MakeMatrix(expected, mark.angle, Vector<float>(mark.scale, mark.scale));
        // Compared exactly, without a tolerance: the stored matrix has to come from the same
        // calculation as the blit's, not merely be close to it.
        EXPECT_EQ(mark.turn.m00, expected.m00);
        EXPECT_EQ(mark.turn.m01, expected.m01);
        EXPECT_EQ(mark.turn.m10, expected.m10);
        EXPECT_EQ(mark.turn.m11, expected.m11);
    }
    // The marks in the ring, in slot order up to the first empty slot.
    int RingCount() const {
        int n = 0;
        for (const KrellixAI::Decal& decal : game->state.decals.GetSlots()) {
            // Stops at an empty slot instead of skipping it, so a hole shows up as a low count:
            // three marks, a hole and three more count as 3, not 6.
            if (!decal.picture)
                break;
            ++n;
        }
        return n;
    }
};

TEST_F(GameManagerDecals, SplatsScatterBySizeOfBurstAndPerk) {
    KrellixAI::Renderable::s_gameScale = 2.0f;
    struct Case {
        int count;
        bool slaughter;
        int marks;
        float reach;       // farthest offset per axis in world units
        float minScale, maxScale;
    };
    // The perk doubles the number of marks and multiplies reach and scale by 1.5: six splats give
    // 12 marks within 32 * 1.5 = 48 units. The wide spread starts between 5 and 6 splats, and the
    // factor 0.33 applies to a count of one, with or without the perk.
    const Case cases[] = {
        {1, false, 1, 8, 0.65f * 0.33f, 1.15f * 0.33f},   // a lone splat is a third of the size
        {5, false, 5, 8, 0.65f, 1.15f},
        {6, false, 6, 32, 0.65f, 1.15f},                  // a burst spreads four times as far
        {1, true, 2, 12, 0.65f * 1.5f * 0.33f, 1.15f * 1.5f * 0.33f},
        {6, true, 12, 48, 0.65f * 1.5f, 1.15f * 1.5f},
    };
    for (const Case& c : cases) {
        // A fresh ring puts this case's marks in the slots from 0 on. Ten rounds add at most 12 *
        // 10 = 120 marks, so none of the 256 slots is overwritten before it is examined.
        game->state.decals = KrellixAI::DecalRing();
        game->state.slaughter = c.slaughter;
        float maxReach = 0;
        for (int round = 0; round < 10; ++round) {
            int before = game->state.decals.GetCursor();
            game->AddSplats(Vector<float>(100, 50), c.count);
            // Adding 256 before the remainder keeps the difference positive should the cursor
            // wrap: from 250 to 6 would still count as 12.
            EXPECT_EQ((game->state.decals.GetCursor() - before + 256) % 256, c.marks) << c.count << c.slaughter;
        }
        for (int slot = 0; slot < c.marks * 10; ++slot) {
            const KrellixAI::Decal& mark = game->state.decals.GetSlots()[std::size_t(slot)];
            ASSERT_TRUE(mark.picture);
            // Marks are stored in scaled coordinates, so they are divided by the game scale of 2
            // before being compared with the world position (100, 50).
            float dx = std::fabs(mark.x / 2.0f - 100), dy = std::fabs(mark.y / 2.0f - 50);
            EXPECT_LE(dx, c.reach + 1e-3f) << c.count << c.slaughter;
            EXPECT_LE(dy, c.reach + 1e-3f) << c.count << c.slaughter;
            maxReach = std::max(maxReach, std::max(dx, dy));
            EXPECT_GE(mark.scale, c.minScale - 1e-6f) << c.count << c.slaughter;
            EXPECT_LT(mark.scale, c.maxScale + 1e-6f) << c.count << c.slaughter;
            EXPECT_GE(mark.variant, 0);
            EXPECT_LE(mark.variant, 2);
            EXPECT_GE(mark.angle, 0.0f);
            EXPECT_LT(mark.angle, 6.2832f);
            ExpectTurnedBy(mark);
        }
        // The limits above would also hold if every splat fell on the centre; this one needs at
        // least one offset beyond half the reach.
        EXPECT_GT(maxReach, c.reach * 0.5f) << "the spread is used, not just its centre";
    }
}

TEST_F(GameManagerDecals, RingOverwritesItsOldestMarkWhichFadesWithinASecond) {
    // The hole goes in first and has a picture of its own, so it can be recognised later as the
    // oldest mark.
    game->AddExplosionMark(Vector<float>(1, 1));
    Vorn::Surface* first = game->state.decals.GetSlots()[0].picture;
    const Vorn::SmartPtr<Vorn::Surface> splatPicture = Picture(0);
    for (Vorn::SmartPtr<Vorn::Surface>& splat : game->state.splatPictures)
        splat = splatPicture;
    for (int i = 0; i < 255; ++i)
        game->AddSplats(Vector<float>(float(i), 0), 2);   // 510 splats: the ring wraps twice
    EXPECT_EQ(RingCount(), 256);
    // One hole and 510 splats make 511 marks, and 511 % 256 leaves the cursor at 255. The ring
    // keeps 256 of them, so 255 have moved to the fading list.
    EXPECT_EQ(game->state.decals.GetCursor(), (1 + 510) % 256);
    ASSERT_EQ(game->state.decals.GetFading().Size(), 1u + 510 - 256);
    EXPECT_EQ(game->state.decals.GetFading().Front().picture, first);

    // Inside the last drawn view the pushed-out marks fade over 1 s.
    game->effects.decalView[0] = -1000;
    game->effects.decalView[1] = -1000;
    game->effects.decalView[2] = 4000;
    game->effects.decalView[3] = 4000;
    // Half a second leaves every mark with time to go. The second half brings them to exactly
    // zero, which already counts as finished.
    game->effects.UpdateFadingDecals(0.5f);
    EXPECT_EQ(game->state.decals.GetFading().Size(), 1u + 510 - 256);
    game->effects.UpdateFadingDecals(0.5f);
    EXPECT_TRUE(game->state.decals.GetFading().Empty());
}

// A busy level fades thousands of marks at once: the list fills the room it took at the start and never copies
// itself into a bigger one on the way, which would leave the copy's pages resident for the rest of the level.
TEST_F(GameManagerDecals, ThousandsOfFadingMarksStayInTheRoomTakenAtTheStart) {
    KrellixAI::DecalRing& ring = game->state.decals;
    // Read before any mark is added, so it is the room reserved when the level was set up.
    const std::size_t room = ring.GetFading().Capacity();
    // The first kSlots marks only fill the ring; each later one pushes one out. The fading list
    // thus ends exactly full, the largest size it can have without growing.
    const std::size_t marks = KrellixAI::DecalRing::kSlots + KrellixAI::DecalRing::kFadingRoom;
    for (std::size_t i = 0; i < marks; ++i)
        ring.Add(float(i), 0, Picture(0));
    ASSERT_EQ(ring.GetFading().Size(), KrellixAI::DecalRing::kFadingRoom);
    EXPECT_EQ(ring.GetFading().Capacity(), room);
    // Each mark's x is its index, so x = 0 at the front identifies the very first one.
    EXPECT_EQ(ring.GetFading().Front().x, 0) << "the first mark left the ring first";
}

TEST_F(GameManagerDecals, FadingMarksOutsideTheViewGoAtOnce) {
    Vorn::SmartPtr<Vorn::Surface> picture = Picture(0);
    KrellixAI::Decal inside, outside, edge;
    inside.picture = outside.picture = edge.picture = picture.Get();
    inside.x = 50;
    inside.y = 50;
    outside.x = 250;
    outside.y = 50;
    edge.x = 200;   // on the far edge: still inside
    edge.y = 100;
    // Added to the fading list directly, so the ring need not be filled first to push them out.
    for (const KrellixAI::Decal& mark : {inside, outside, edge})
        game->state.decals.GetFading().Add(mark);
    game->effects.decalView[0] = 0;
    game->effects.decalView[1] = 0;
    game->effects.decalView[2] = 200;
    game->effects.decalView[3] = 100;
    game->effects.UpdateFadingDecals(0.1f);
    ASSERT_EQ(game->state.decals.GetFading().Size(), 2u);
    EXPECT_EQ(game->state.decals.GetFading().Front().x, 50);
    // A mark has one second by default, and the update took 0.1 of it. The mark outside still had
    // as much time left, so it was the view that removed it.
    EXPECT_FLOAT_EQ(game->state.decals.GetFading().Front().fadeTime, 0.9f);
    // Removing the middle mark keeps the others in order. The one at (200, 100) lies on both far
    // edges, so the bounds are inclusive on each axis.
    EXPECT_EQ(game->state.decals.GetFading().Back().x, 200);
}

TEST_F(GameManagerDecals, WeakDeviceKeepsNoMarksButStillExplodes) {
    game->state.lowEnd = true;
    // The three calls cover the different ways in: splats and the explosion hole go to the ring,
    // the trail spot to the fading list.
    game->AddSplats(Vector<float>(), 10);
    game->AddExplosionMark(Vector<float>(3, 4));
    game->effects.AddTrailDecal(Vector<float>(3, 4));
    EXPECT_EQ(RingCount(), 0);
    EXPECT_TRUE(game->state.decals.GetFading().Empty());
    ASSERT_EQ(game->state.animations.size(), 1u) << "the explosion still plays";
    EXPECT_EQ(game->state.animations.front().animation.Get(),
              game->state.effectPictures[EffectPicture::Explosion].Get());
    // The explosion's animation must not be flagged to stay as a mark either, or the device would
    // gather marks that way.
    EXPECT_FALSE(game->state.animations.front().keepAsDecal);
}

TEST_F(GameManagerDecals, MissingSplatPictureLeavesNoHoleInTheRing) {
    game->AddSplats(Vector<float>(), 3);
    for (Vorn::SmartPtr<Vorn::Surface>& picture : game->state.splatPictures)
        picture = nullptr;
    // These three find no picture and must not use up slots. Had they done so, RingCount would
    // stop at the first empty one and give 3 instead of 6.
    game->AddSplats(Vector<float>(), 3);
    const Vorn::SmartPtr<Vorn::Surface> splatPicture = Picture(0);
    for (Vorn::SmartPtr<Vorn::Surface>& splat : game->state.splatPictures)
        splat = splatPicture;
    game->AddSplats(Vector<float>(), 3);
    EXPECT_EQ(RingCount(), 6) << "the ring's marks stay a prefix, so all of them are drawn";
}

TEST_F(GameManagerDecals, SlowedPlayerDropsGlopSpotsAlongTheWay) {
    Entity* player = Player(1, 0);
    game->effects.UpdateTrail();
    EXPECT_TRUE(game->state.decals.GetFading().Empty()) << "not slowed";

    player->slowDownTimer = 4;
    game->effects.UpdateTrail();
    ASSERT_EQ(game->state.decals.GetFading().Size(), 1u);
    const KrellixAI::Decal& spot = game->state.decals.GetFading().Back();
    EXPECT_GE(spot.fadeTime, 2.16f - 1e-5f);
    EXPECT_LE(spot.fadeTime, 5.04f + 1e-5f);
    // Opacity is fadeTime * fadeFactor, so the factor has to be the reciprocal of whatever
    // lifetime was drawn. A spot lasting 4 s needs 0.25 to start at 1.
    EXPECT_NEAR(spot.fadeTime * spot.fadeFactor, 1.0f, 1e-6f) << "from full opacity";
    ExpectTurnedBy(spot);
    EXPECT_EQ(RingCount(), 0) << "glop never enters the ring";
    EXPECT_GE(game->effects.trailStep, 80.0f);
    EXPECT_LE(game->effects.trailStep, 140.0f);

    // The step is a squared distance: 9 to 12 units of walking at scale 1.
    float step = 1 + std::sqrt(game->effects.trailStep);   // from the first spot at x = 1
    // Just short of the step, then just past it: 0.01 either way pins the distance at which the
    // next spot falls.
    player->x = step - 0.01f;
    game->effects.UpdateTrail();
    EXPECT_EQ(game->state.decals.GetFading().Size(), 1u);
    player->x = step + 0.01f;
    game->effects.UpdateTrail();
    EXPECT_EQ(game->state.decals.GetFading().Size(), 2u);
    // Dropping a spot moves the reference point to the player, so the next step is measured from
    // here and not from the trail's start.
    EXPECT_EQ(game->effects.trailLast.x, player->x);

    game->state.player = nullptr;
    // No squared distance is below -1, so the step cannot be what holds the trail back; only the
    // missing player can.
    game->effects.trailStep = -1;
    game->effects.UpdateTrail();
    EXPECT_EQ(game->state.decals.GetFading().Size(), 2u) << "no player, no trail";
}

TEST_F(GameManagerDecals, DecalPassDrawsInViewAndRemembersAGrownView) {
    KrellixAI::Renderable::s_gameScale = 2.0f;
    Vorn::SmartPtr<Vorn::Surface> target = Picture(0, false, 64);
    const int camera[2] = {100, 40};

    Vorn::SmartPtr<Vorn::Surface> fadingPicture = Picture(0), awayPicture = Picture(0);
    KrellixAI::Decal fading;
    fading.picture = fadingPicture.Get();
    fading.x = 120;
    fading.y = 60;
    // Half a second at factor 1 is an opacity of 0.5; 0.5 * 255 = 127.5 is cut to the 127 expected
    // below.
    fading.fadeTime = 0.5f;
    fading.fadeFactor = 1.0f;
    KrellixAI::Decal away = fading;
    away.picture = awayPicture.Get();
    away.x = 500;
    game->state.decals.GetFading().Add(fading);
    game->state.decals.GetFading().Add(away);
    game->state.decals.Add(130, 70, Picture(0).Get());
    Vorn::Surface* ringPicture = game->state.decals.GetSlots()[0].picture;
    // Drawing a mark sets its picture's alpha, so odd values put in beforehand tell a drawn mark
    // from a skipped one: 7 must become 255, while 9 must stay.
    ringPicture->alpha = 7;
    game->state.decals.GetFading().Back().picture->alpha = 9;

    game->effects.RenderDecals(target.Get(), camera);
    EXPECT_EQ(game->state.decals.GetFading().Front().picture->alpha, 127) << "half faded";
    EXPECT_EQ(game->state.decals.GetFading().Back().picture->alpha, 9) << "out of view: not drawn";
    EXPECT_EQ(ringPicture->alpha, 255);
    EXPECT_EQ(game->effects.decalView[0], 100 - 50);
    EXPECT_EQ(game->effects.decalView[1], 40 - 50);
    // The last two entries are a width and a height, not a far corner: 64 pixels of target plus 50
    // on either side, equal on both axes although the camera's x and y differ. The view thus spans
    // x from 50 to 214, and the mark at 500 is well outside.
    EXPECT_EQ(game->effects.decalView[2], 64 + 100);
    EXPECT_EQ(game->effects.decalView[3], 64 + 100);
}

TEST_F(GameManagerDecals, AMarkWithoutAPictureLeavesNoHoleInTheRing) {
    Vorn::SmartPtr<Vorn::Surface> before = Picture(0), after = Picture(0);
    game->AddDecal(Vector<float>(10, 10), before.Get());
    game->AddDecal(Vector<float>(12, 10), nullptr);   // a ripper whose picture is missing
    game->AddDecal(Vector<float>(14, 10), after.Get());
    EXPECT_EQ(RingCount(), 2);

    Vorn::SmartPtr<Vorn::Surface> target = Picture(0, false, 64);
    const int camera[2] = {0, 0};
    // Any value but 255 would do; it shows whether the pass got as far as the second mark.
    after->alpha = 7;
    game->effects.RenderDecals(target.Get(), camera);
    EXPECT_EQ(after->alpha, 255) << "the mark after the missing one is drawn";
}

// Marks at places no script should make (NaN, infinities, the ends of the float range) are neither drawn nor kept
// longer than their fade, and the marks in view are drawn as ever.
TEST_F(GameManagerDecals, MarksFarOffOrNowhereAreSkipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Vorn::SmartPtr<Vorn::Surface> target = Picture(0, false, 64);
    const int camera[2] = {0, 0};
    std::vector<Vorn::SmartPtr<Vorn::Surface>> wild;
    // NaN fails every ordered comparison, so a test that only asks whether a mark lies beyond an
    // edge would let it through. 2.2e9 is finite but above 2147483647, the largest 32-bit int, so
    // it has to be rejected before any conversion to int.
    const float places[][2] = {{nan, 10}, {10, inf}, {-inf, 10}, {3.4e38f, 3.4e38f}, {-3.4e38f, 10}, {2.2e9f, 10}};
    for (const auto& p : places) {
        // Each place gets its own picture, shared by its ring mark and its fading mark, so a
        // changed alpha shows that one of those two was drawn.
        wild.push_back(Picture(0));
        wild.back()->alpha = 7;
        game->state.decals.Add(p[0], p[1], wild.back().Get());
        KrellixAI::Decal fading;
        fading.picture = wild.back();
        fading.x = p[0];
        fading.y = p[1];
        game->state.decals.GetFading().Add(fading);
    }
    Vorn::SmartPtr<Vorn::Surface> ordinary = Picture(0);
    ordinary->alpha = 7;
    // Added after the six wild marks, so it is drawn only if the pass skips them and carries on
    // instead of stopping at the first.
    game->state.decals.Add(20, 20, ordinary.Get());

    game->effects.RenderDecals(target.Get(), camera);
    for (const Vorn::SmartPtr<Vorn::Surface>& picture : wild)
        EXPECT_EQ(picture->alpha, 7);
    EXPECT_EQ(ordinary->alpha, 255);
    game->effects.UpdateFadingDecals(0.5f);
    // The two updates add up to 1.1 s, more than the one-second fade, so a mark goes by time even
    // if its position never compares as outside the view.
    game->effects.UpdateFadingDecals(0.6f);
    EXPECT_TRUE(game->state.decals.GetFading().Empty());
}
