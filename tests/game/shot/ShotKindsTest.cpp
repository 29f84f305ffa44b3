// Each kind flown over a small scene by the stand-in processing: where it is after some ticks, what it hit and
// with which kind, how it ends.
#include "tests/game/shot/ShotTestSupport.h"

#include "engine/graphics/anim/AnimatedSurface.h"
#include "game/shot/FlamerShot.h"
#include "game/shot/HoundShot.h"

#include <cmath>

using namespace KrellixAI;

namespace ShotTests {

using Kinds = Level;

// Bullets, minigun shots and flames stop at the first monster in their path, so the second one
// stays unhit; only the railgun flies on and stays alive. From x = 960 at 6 a tick, 20 ticks reach
// about 1080, past both monsters at 1000 and 1040.
TEST_F(Kinds, PlainShotsEndAtTheFirstTargetRailgunPassesThrough) {
    struct Case {
        int kind;
        int hitsExpected;
        bool aliveAfter;   // after the monsters, before the wall
    };
    const Case cases[] = {
        {ShotType::Bullet, 1, false},
        {ShotType::Minigun, 1, false},
        {ShotType::Railgun, 2, true},
        {ShotType::Flamer, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Entity* near = Monster(1000, 990);
        Entity* far = Monster(1040, 990);
        // The recorded hits are shared by all cases, so they are emptied before each shot;
        // otherwise hits[0] would still be the one from the case before.
        hits.clear();
        Shot* shot = Fire(c.kind, Vector<float>(900, 980), Vector<float>(1, 0), 6, 100);
        shot->SetPosition(Vector<float>(960, 990));   // past the jitter: every case starts the same
        Ticks(20);
        // A fatal check, since the lines below index into hits and would read past its end if
        // nothing had been hit.
        ASSERT_EQ(int(hits.size()), c.hitsExpected);
        EXPECT_EQ(hits[0].entity, near);
        EXPECT_EQ(hits[0].kind, c.kind);
        if (c.hitsExpected == 2) {
            EXPECT_EQ(hits[1].entity, far);
        }
        EXPECT_EQ(shots->GetLiveShotCount() == 1, c.aliveAfter);
        if (c.aliveAfter) {
            EXPECT_EQ(shots->GetShots()[0]->hitCount, 2);
        }
        entities->RemoveEntity(near);
        entities->RemoveEntity(far);
        // RemoveShot only marks a shot; the list gets shorter in Sweep. Without the Sweep in the
        // loop body the list would never become empty and the loop would not end.
        while (!shots->GetShots().empty())
            shots->RemoveShot(0), shots->Sweep();
    }
}

// Each tick uses up as many units of life as the shot has sub-steps. Life 8 is gone in tick 8 with
// one sub-step and in tick 4 with two. Life 0 means no limit, and with 0 sub-steps life 5 is not
// used up within the 40 ticks watched.
TEST_F(Kinds, LifeCountsSubStepsAndEndsTheShot) {
    struct Case {
        int life;
        int substeps;
        int ticksAlive;   // -1: never ends by life
    };
    const Case cases[] = {{8, 1, 7}, {8, 2, 3}, {0, 1, -1}, {5, 0, -1}};
    for (const Case& c : cases) {
        shots->AddShot(nullptr, Vector<float>(0, 0), Vector<float>(0, 1), 0.5f, 1, 0, ShotType::Bullet, c.life,
                       c.substeps, false, false);
        int ticks = 0;
        while (shots->GetLiveShotCount() == 1 && ticks < 40) {
            Tick();
            ++ticks;
        }
        // ticksAlive counts the ticks the shot survives, while the loop also counts the one that
        // ends it, hence the + 1. A shot that never ends is stopped by the cap of 40.
        EXPECT_EQ(c.ticksAlive < 0 ? 40 : c.ticksAlive + 1, ticks) << c.life << "/" << c.substeps;
        while (!shots->GetShots().empty())
            shots->RemoveShot(0), shots->Sweep();
    }
}

TEST_F(Kinds, SawBouncesOffWallsAndMonstersThenBecomesADecal) {
    // A wall along y from x = 1200: a rectangle with the edge (0, 400) and 20 units across.
    obstacles->AddRectangle(1200, 800, Vector<float>(0, 400), 20, false);
    Shot* shot = Fire(ShotType::Saw, Vector<float>(1100, 990), Vector<float>(1, 0), 10, 1000);
    auto* saw = static_cast<KrellixAI::RipperShot*>(shot);
    saw->SetPosition(Vector<float>(1150, 1000));
    // The wall is 50 units away, five ticks at speed 10, so the sixth tick leaves time for exactly
    // one bounce. That bounce reverses the flight, takes one of the five bounces and lowers the
    // speed from 10 to 9.
    Ticks(6);
    EXPECT_EQ(saw->direction, Vector<float>(-1, 0));
    EXPECT_EQ(saw->bouncesLeft, 4);
    EXPECT_FLOAT_EQ(saw->speed, 9);
    EXPECT_FLOAT_EQ(saw->damage, 9);

    // Head-on through a monster: it keeps its course and is bloodied.
    Entity* ahead = Monster(saw->x - 30, 1000);
    // At the reduced speed of 9, four ticks cover 36 units, enough to meet the monster placed 30
    // units ahead on the flight line. A head-on meeting still costs a bounce, though the course
    // does not change.
    Ticks(4);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].entity, ahead);
    EXPECT_EQ(hits[0].kind, ShotType::Saw);
    EXPECT_EQ(saw->direction, Vector<float>(-1, 0));
    EXPECT_EQ(saw->bloodStage, 1);
    EXPECT_EQ(saw->bouncesLeft, 3);
    EXPECT_EQ(saw->GetLastHit(), ahead);

    // A monster exactly sideways turns it back; twice bloodied is the last stage.
    Entity side;
    side.x = saw->x;
    side.y = saw->y + 5;
    saw->direction = Vector<float>(1, 0);
    EXPECT_TRUE(saw->Bounce(&side));
    EXPECT_EQ(saw->direction, Vector<float>(-1, 0));
    EXPECT_TRUE(saw->Bounce(&side));
    // Three monster bounces have happened by now, one head-on and two sideways, yet the stage
    // stops at 2. With the wall that makes four bounces, so one is left.
    EXPECT_EQ(saw->bloodStage, 2);
    EXPECT_TRUE(game->decals.empty());
    // Bounce returns false when the last bounce is spent, and in that same call the saw leaves its
    // decal. The check just before shows that no earlier bounce left one.
    EXPECT_FALSE(saw->Bounce(&side));   // the fifth
    EXPECT_EQ(game->decals.size(), 1u);
}

TEST_F(Kinds, SawOffTheEndOfARectangleAndOffACircle) {
    auto* end = obstacles->AddRectangle(1300, 1000, Vector<float>(0, 100), 20, false);
    Shot* shot = Fire(ShotType::Saw, Vector<float>(0, 0), Vector<float>(0, 1), 4, 1000);
    auto* saw = static_cast<KrellixAI::RipperShot*>(shot);
    saw->SetPosition(Vector<float>(1290, 998));   // projects before the start corner along the edge
    // OnHit is called directly, so no flight or collision search is involved. The saw's y of 998
    // lies 2 before the rectangle's start at 1000, so it bounces off the short end: the y
    // direction flips. Off the long side, a flight parallel to the edge would have kept its
    // direction.
    EXPECT_TRUE(saw->OnHit(end));
    EXPECT_EQ(saw->direction, Vector<float>(0, -1));
    auto* circle = obstacles->AddCircle(1500, 1000, 10, false);
    saw->direction = Vector<float>(1, 0);
    // The saw stands 15 to the left of the circle's centre at the same height, flying straight at
    // it. As with a monster met head-on, the direction is kept.
    saw->SetPosition(Vector<float>(1485, 1000));
    EXPECT_TRUE(saw->OnHit(circle));
    EXPECT_EQ(saw->direction, Vector<float>(1, 0));   // head-on: the axis is the flight line
}

TEST_F(Kinds, SawAnimationAdvancesThreeFramesInATenthOfASecond) {
    auto* saw = static_cast<KrellixAI::RipperShot*>(Fire(ShotType::Saw, Vector<float>(0, 0), Vector<float>(1, 0), 1));
    // Frames last a thirtieth of a second and there are three of them, so 0.1 s goes once round
    // and lands on frame 0 again. The further 0.034 s is just over one frame time and moves on to
    // frame 1.
    saw->Update(0.1f);
    EXPECT_EQ(saw->frame, 0);   // three frames on from 0
    saw->Update(0.034f);
    EXPECT_EQ(saw->frame, 1);
}

TEST_F(Kinds, GrenadeArcsBouncesAndExplodesOnceAtRest) {
    auto* grenade = static_cast<KrellixAI::GrenadeShot*>(
        Fire(ShotType::Grenade, Vector<float>(2000, 2000), Vector<float>(1, 0), 2, 100000));
    // A fixed climb makes the arc computable. Each step adds the climb to the height and then
    // takes 0.135 off the climb, so after n steps the height is 32 + 3n - 0.135 x n(n - 1) / 2.
    // That gives 0.815 after 54 steps and -3.475 after 55: the landing falls in the last step of
    // the loop, and the height is mirrored back above the ground.
    grenade->climb = 3.0f;
    // The small surplus is needed because an update of exactly one step's time runs no step. Over
    // 55 frames it adds up to 0.00055 s, far too little for an extra step.
    for (int i = 0; i < 55; ++i)
        grenade->Update(1.0f / 60.0f + 1e-5f);   // one step a frame
    EXPECT_NEAR(grenade->height, 3.475f, 1e-3f);
    EXPECT_FLOAT_EQ(grenade->speed, 1.0f);          // the first landing halved it
    EXPECT_NEAR(grenade->climb, 2.2125f, 1e-3f);   // -0.5 x (3 - 55 x 0.135)
    // The life of 100000 cannot run out in 1200 ticks, so the end seen here comes from the grenade
    // settling and not from its age.
    Ticks(1200);
    ASSERT_EQ(explosions.calls.size(), 1u);
    EXPECT_EQ(explosions.calls[0].kind, ShotType::Grenade);
    EXPECT_FLOAT_EQ(explosions.calls[0].params.blastRadius, 90);
    EXPECT_EQ(shots->GetLiveShotCount(), 0u);
    EXPECT_EQ(game->marks, 1);
}

TEST_F(Kinds, GrenadeEdgeCases) {
    struct Case {
        float speed;
        bool pit;
        int explosions;
    };
    // Slow: explodes in its first step. In a pit with speed: vanishes. In a pit already at rest: explodes.
    const Case cases[] = {{0.05f, false, 1}, {1.0f, true, 0}, {0.15f, true, 0}};
    for (const Case& c : cases) {
        explosions.calls.clear();
        // The pit stays in the level for the rest of the test, at the place where every grenade is
        // fired. The case without a pit therefore has to come first in the table.
        if (c.pit)
            obstacles->AddCircle(3000, 3000, 30, true);
        auto* grenade = static_cast<KrellixAI::GrenadeShot*>(
            Fire(ShotType::Grenade, Vector<float>(3000, 3000), Vector<float>(1, 0), c.speed, 100000));
        grenade->speed = c.speed;
        // Just above the ground and falling by 1, the grenade lands in its very first step. The
        // update of 0.02 s is long enough for one step but not for two.
        grenade->height = 0.01f;
        grenade->climb = -1;
        grenade->Update(0.02f);
        EXPECT_EQ(int(explosions.calls.size()), c.explosions) << c.speed;
        // Exploding and vanishing both cut the life from 100000 to 1 and leave the removal to the
        // processing. Until then the grenade can still be updated, so it must remember that it is
        // finished.
        EXPECT_EQ(grenade->life, 1);
        grenade->Update(0.5f);   // several more steps before the processing removes it
        EXPECT_EQ(int(explosions.calls.size()), c.explosions);
    }
}

TEST_F(Kinds, GrenadeFrameTiming) {
    auto* grenade = static_cast<KrellixAI::GrenadeShot*>(
        Fire(ShotType::Grenade, Vector<float>(0, 0), Vector<float>(1, 0), 2, 100));
    // The starting climb is read from the grenade, so the test does not depend on its value.
    float climb = grenade->climb;
    grenade->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(grenade->height, 32.0f);   // exactly one step's time runs none
    grenade->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(grenade->height, 32.0f + climb);
    auto* fresh = static_cast<KrellixAI::GrenadeShot*>(
        Fire(ShotType::Grenade, Vector<float>(0, 0), Vector<float>(1, 0), 2, 100));
    float start = fresh->climb;
    fresh->Update(0.1f);   // six steps
    // The climb is added before it is lowered, so the six steps lose 0, 1, 2, 3, 4 and 5 times
    // 0.135, which is 15 times in all.
    EXPECT_NEAR(fresh->height, 32.0f + 6 * start - 0.135f * 15, 1e-4f);
}

TEST_F(Kinds, MineArmsThenAnyoneNearTriggersItAndItExplodesOnce) {
    Entity* player = Player(4000, 4000);
    player->look = Vector<float>(0, 1);
    Fire(ShotType::Mine, Vector<float>(4000, 4000), Vector<float>(1, 0), 0, 100, player);
    auto* mine = static_cast<KrellixAI::Mine*>(Last());
    EXPECT_EQ(mine->GetPosition(), Vector<float>(4000, 3980));   // laid behind the owner
    player->y = 3980;   // and he stands on it while it unfolds
    int unfolding = 0;
    // The owner stands on the mine all this time without setting it off, because only an armed
    // mine reacts. The cap of 100 keeps a mine that never arms from hanging the test.
    for (; mine->state == KrellixAI::Mine::Unfolding && unfolding < 100; ++unfolding)
        Tick();
    // Half a second is 30 ticks of a sixtieth, and the time has to be exceeded, which makes 31.
    // The tolerance of 1 allows for rounding in the summed time.
    EXPECT_NEAR(unfolding, 31, 1);   // the first update past 0.5 s
    EXPECT_EQ(mine->state, KrellixAI::Mine::Armed);
    Tick();      // its own layer sets it off
    EXPECT_EQ(mine->state, KrellixAI::Mine::Triggered);
    // Being near the mine triggers it without counting as a hit by the shot.
    EXPECT_TRUE(hits.empty());
    int triggered = 0;
    for (; explosions.calls.empty() && triggered < 100; ++triggered)
        Tick();
    // The tick that triggered the mine came before this loop, hence the + 1. 0.4 s is 24 ticks, so
    // the blast comes in the 25th.
    EXPECT_NEAR(triggered + 1, 25, 1);   // updates since the trigger: the first past 0.4 s
    ASSERT_EQ(explosions.calls.size(), 1u);
    EXPECT_EQ(explosions.calls[0].kind, ShotType::Mine);
    EXPECT_FLOAT_EQ(explosions.calls[0].params.blastRadius, 120);
    Ticks(3);
    EXPECT_EQ(explosions.calls.size(), 1u);
    EXPECT_EQ(shots->GetLiveShotCount(), 0u);
}

TEST_F(Kinds, EachMineUnfoldsOnItsOwnClock) {
    std::vector<Vorn::AnimatedSurface::Frame> frames(4);
    for (auto& frame : frames) {
        frame.surface = new Vorn::Surface();
        frame.time = 0.1f;
    }
    Vorn::SmartPtr<Vorn::AnimatedSurface> shared = new Vorn::AnimatedSurface(frames, false, nullptr);
    shots->mineAnimation = shared.Get();
    Fire(ShotType::Mine, Vector<float>(0, 0), Vector<float>(1, 0), 0);
    auto* early = static_cast<KrellixAI::Mine*>(Last());
    // The first mine is moved past its opening frame before the second is laid. A second mine
    // sharing the animation, or copying it from the first, would start part of the way through.
    early->Update(0.25f);
    Fire(ShotType::Mine, Vector<float>(50, 0), Vector<float>(1, 0), 0);
    auto* late = static_cast<KrellixAI::Mine*>(Last());
    EXPECT_NE(early->unfoldAnimation.Get(), late->unfoldAnimation.Get());
    EXPECT_GT(static_cast<Vorn::AnimatedSurface*>(early->unfoldAnimation.Get())->current, 0);
    EXPECT_EQ(static_cast<Vorn::AnimatedSurface*>(late->unfoldAnimation.Get())->current, 0);
    // The manager's own animation stays at its first frame: the mines play copies of it, so it
    // remains a fresh start for the next one.
    EXPECT_EQ(shared->current, 0);
}

TEST_F(Kinds, MineBlinks) {
    Fire(ShotType::Mine, Vector<float>(0, 0), Vector<float>(1, 0), 0);
    auto* mine = static_cast<KrellixAI::Mine*>(Last());
    // State and timer are set by hand, since the image follows from these two alone here: the same
    // armed mine shows its blink image at 3.95 s and its rest image at 3.5 s. An exploded mine has
    // no image, so callers must accept null.
    mine->state = KrellixAI::Mine::Armed;
    mine->stateTimer = 3.95f;
    EXPECT_EQ(mine->CurrentImage(), mine->blinkImage.Get());
    mine->stateTimer = 3.5f;
    EXPECT_EQ(mine->CurrentImage(), mine->restImage.Get());
    mine->state = KrellixAI::Mine::Exploded;
    EXPECT_EQ(mine->CurrentImage(), nullptr);
}

TEST_F(Kinds, FlameFadesSwellsAndSpins) {
    struct Case {
        int life;
        int alpha;
    };
    // The expected values are life x 255 / 16, cut to a whole number: 8 gives 127.5 and so 127, 15
    // gives 239.06 and so 239.
    for (Case c : {Case{8, 127}, Case{16, 255}, Case{15, 239}, Case{0, 0}})
        EXPECT_EQ(KrellixAI::FlamerShot::AlphaForLife(c.life), c.alpha) << c.life;
    auto* flame = static_cast<KrellixAI::FlamerShot*>(Fire(ShotType::Flamer, Vector<float>(0, 0), Vector<float>(1, 0), 1));
    // The rate is replaced by a known one, half a turn a second backwards, so the two updates of
    // 0.25 s together make a quarter turn.
    flame->spinRate = -3.14159265f;
    flame->Update(0.25f);
    EXPECT_FLOAT_EQ(flame->scale, 1.5f);
    flame->Update(0.25f);
    EXPECT_NEAR(flame->angle, -3.14159265f / 2, 1e-6f);
}

TEST_F(Kinds, FlameHeatStampStaysInsideTheGrid) {
    auto* flame = static_cast<KrellixAI::FlamerShot*>(Fire(ShotType::Flamer, Vector<float>(0, 0), Vector<float>(1, 0), 1));
    int8_t grid[10 * 10] = {};
    int size[2] = {10, 10};
    int camera[2] = {0, 0};
    // The stamp reaches two cells before the flame's cell and one after it. Near an edge part of
    // it would fall outside the grid, and the flame then writes nothing at all instead of a
    // cut-off stamp.
    for (Vector<float> at : {Vector<float>(12, 90), Vector<float>(40, 18), Vector<float>(76, 50), Vector<float>(40, 82)}) {
        flame->SetPosition(at);   // column 1, row 1, one cell from the right, one from the bottom
        flame->RenderHeat(grid, size, camera, 1.0f);
    }
    for (int8_t cell : grid)
        EXPECT_EQ(cell, 0);
    flame->SetPosition(Vector<float>(40, 50));   // column 5, row 5
    flame->RenderHeat(grid, size, camera, 1.0f);
    // Counting the changed cells shows that a flame in the middle does write. Without this, the
    // zeros checked above would also pass if nothing were ever stamped.
    int changed = 0;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 10; ++column)
            if (grid[row * 10 + column] != 0) {
                EXPECT_TRUE(row >= 3 && row <= 6 && column >= 3 && column <= 6) << row << "," << column;
                ++changed;
            }
    EXPECT_GT(changed, 0);
}

TEST_F(Kinds, SpiralBallsWeaveAsMirrorImagesAboutTheStraightOne) {
    Fire(ShotType::Spiral, Vector<float>(5000, 5000), Vector<float>(1, 0), 4, 60);
    auto* a = static_cast<KrellixAI::SpiralShot*>(shots->GetShots()[0]);
    auto* b = static_cast<KrellixAI::SpiralShot*>(shots->GetShots()[1]);
    auto* c = static_cast<KrellixAI::SpiralShot*>(shots->GetShots()[2]);
    // The start height is read from the straight ball, since firing shifts the shots away from the
    // point given.
    float y0 = c->y;
    Tick();
    // The sideways offset is the speed times the sine of the phase. The phase starts at 1/120 and
    // gains 1/3 in a tick.
    EXPECT_NEAR(a->y - y0, -4.0f * std::sin(1.0f / 120 + 1.0f / 3), 1e-3f);   // side of (1, 0) is (0, -1)
    for (int i = 0; i < 30; ++i) {
        // The two weaving balls are half a turn apart, so their sines are opposite and the
        // straight ball is always midway between them. Weaving is purely sideways here, so x stays
        // equal.
        EXPECT_NEAR(a->y - c->y, c->y - b->y, 1e-3f);
        EXPECT_FLOAT_EQ(a->x, c->x);
        EXPECT_FLOAT_EQ(c->y, y0);
        Tick();
    }
    // The straight ball's phase does not advance, which is why it still has its starting value
    // after 31 ticks.
    EXPECT_FLOAT_EQ(c->phase, 1.0f / 120);
}

TEST_F(Kinds, HoundShotFallsAndExplodesOnceAfterOneAndAHalfSeconds) {
    auto* hound = static_cast<KrellixAI::HoundShot*>(
        Fire(ShotType::HoundShot, Vector<float>(6000, 6000), Vector<float>(1, 0), 0, 1000));
    Entity* standing = Monster(hound->x, hound->y);
    // The fall runs at 300 units a second for 1.5 s, so after one second 150 units are left. The
    // steps 1.0 and 0.5 are exact as floats, which lets the next check stand precisely on the
    // limit.
    hound->Update(1.0f);
    EXPECT_FLOAT_EQ(300 * (1.5f - hound->fallTime), 150);
    hound->Update(0.5f);
    EXPECT_TRUE(explosions.calls.empty());   // at 1.5 s exactly: not yet
    hound->Update(0.01f);
    // A second update past the limit, before the processing has removed the shot, must not add
    // another blast.
    hound->Update(0.01f);
    ASSERT_EQ(explosions.calls.size(), 1u);
    EXPECT_EQ(explosions.calls[0].kind, ShotType::HoundShot);
    Tick();
    EXPECT_EQ(shots->GetLiveShotCount(), 0u);
    EXPECT_TRUE(hits.empty());   // never hits on its own
    EXPECT_FLOAT_EQ(standing->hitPoints, 100);
}

TEST_F(Kinds, HoundShotWhoseLifeRunsOutFirstNeverExplodes) {
    Fire(ShotType::HoundShot, Vector<float>(0, 0), Vector<float>(1, 0), 0, 60);
    // A life of 60 is used up before the fall, which takes just over 90 ticks. 100 ticks run past
    // both moments, so a late blast would be seen.
    Ticks(100);
    EXPECT_EQ(shots->GetLiveShotCount(), 0u);
    EXPECT_TRUE(explosions.calls.empty());
}

} // namespace ShotTests
