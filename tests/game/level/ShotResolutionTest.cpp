// Shot processing and hit resolution: damage by shot kind and target, what each hit leaves (blood, sparks,
// impacts, explosions), walls, piercing rails, mines, homing rockets, the saw mission, bites and the blood under
// explosions.
#include "game/world/Map.h"
#include "game/entity/EffectShield.h"
#include "game/obstacle/ObstacleManager.h"
#include "game/progression/Mission.h"
#include "game/progression/Perks.h"
#include "game/services/Services.h"
#include "game/shot/Mine.h"
#include "game/shot/RipperShot.h"
#include "tests/game/level/ShotResolutionSupport.h"
#include "tests/game/support/HandedMissions.h"

#include <climits>
#include <cmath>
#include <limits>

using namespace KrellixAI;

using KrellixAI::ShotType;

// Drives the shot resolver one pass at a time and compares hit points, live shots and recorded
// marks with worked numbers. A test places its targets, calls Fire, usually overrides the speed so
// that the shot ends at a known point, and then calls Step, which fills the grid before resolving;
// anything moved after that fill is not in the grid for that pass. The recorder's lists grow from
// pass to pass, so a test with several passes clears them or expects running totals. The Bites
// fixture further down does the same for monsters touching the player, with its own call in place
// of Step.
class ShotResolution : public ShotLevel {};

constexpr int kRipperBounceMission = 76;   // MissionType.RipperBounce

// Asks for the factor directly, without a shot. Tough skin shows up in the saw against the player,
// 0.5 down to 0.1; the glop keeps its 4.0 with or without the perk, and a saw into a monster stays
// at 1.0 even with it.
TEST_F(ShotResolution, DamageFactorByKindAndTargetType) {
    struct Case {
        int kind, type;
        bool toughSkin;
        float factor;
    } cases[] = {
        {ShotType::Saw, Entity::Player, false, 0.5f},        {ShotType::Saw, Entity::Player, true, 0.1f},
        {ShotType::FishGlop, Entity::Player, false, 4.0f},   {ShotType::FishGlop, Entity::Player, true, 4.0f},
        {ShotType::Bullet, Entity::Player, true, 1.0f},      {ShotType::Rocket, Entity::Player, false, 1.0f},
        {ShotType::Saw, Entity::OctopusSimple, true, 1.0f},  {ShotType::FishGlop, Entity::HoundSimple, false, 1.0f},
        {ShotType::Railgun, Entity::SqueezerSimple, false, 1.0f},
    };
    for (const Case& c : cases) {
        // Fresh stats for each case, or a perk applied in one row would still hold in the next.
        game->state.stats = new KrellixAI::Stats();
        if (c.toughSkin)
            game->state.stats->ApplyPerk(KrellixAI::ToughSkin);
        EXPECT_FLOAT_EQ(game->GetDamageFactor(c.kind, c.type), c.factor)
            << "kind " << c.kind << " type " << c.type << " tough skin " << c.toughSkin;
    }
}

// One shot of each kind into one target inside the hit radius: the damage dealt, whether the shot flies on and
// what the hit leaves behind.
TEST_F(ShotResolution, HitResolutionByKindAndTarget) {
    // The charging squeezer is a squeezer monster given behaviour 6 instead of the level's usual
    // 2; that alone sets it apart from a plain one here.
    enum Target { AMonster, ChargingSqueezer, ThePlayer };
    // Fire gives each shot a damage of 10, so the hit points left follow from the factors: glop
    // into the player 100 - 10 * 4 = 60, saw into the player 100 - 10 * 0.5 = 95.
    struct Case {
        const char* name;
        int kind;
        Target target;
        float hitPointsAfter;
        bool fliesOn;
        int blood, sparks, splats, impactSlot;   // impactSlot: a kind's own impact animation, -1 none
    } cases[] = {
        {"bullet, monster", ShotType::Bullet, AMonster, 90, false, 2, 0, 1, -1},
        {"bullet, charging squeezer", ShotType::Bullet, ChargingSqueezer, 98, false, 0, 1, 0, -1},
        {"flamer, charging squeezer", ShotType::Flamer, ChargingSqueezer, 90, false, 2, 0, 1, -1},
        {"minigun, player", ShotType::Minigun, ThePlayer, 90, false, 2, 0, 1, -1},
        {"railgun, monster", ShotType::Railgun, AMonster, 90, true, 2, 0, 1, -1},
        {"plasma, monster", ShotType::Plasma, AMonster, 90, false, 0, 0, 1, EffectPicture::PlasmaImpact},
        {"glop, monster", ShotType::FishGlop, AMonster, 90, true, 1, 0, 1, EffectPicture::GlopImpact},
        {"glop, player", ShotType::FishGlop, ThePlayer, 60, false, 1, 0, 1, EffectPicture::GlopImpact},
        {"saw, player", ShotType::Saw, ThePlayer, 95, true, 2, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->animations.clear();
        recorder->splats.clear();
        // Scales a bullet's damage to a charging squeezer: 10 * 0.2 = 2, which leaves 98 and gives
        // a spark in place of blood. The flamer row shows a kind that is not scaled and still
        // takes the full 10.
        game->state.rollingHitFactor = 0.2f;
        Entity* target = c.target == ThePlayer ? Player(105, 100)
                         : c.target == ChargingSqueezer ? Monster(105, 100, Entity::SqueezerSimple, 6)
                                                        : Monster(105, 100);
        KrellixAI::Shot* shot = Fire(c.kind, 100, 100);
        shot->speed = 4;   // ends 1 unit from the target: a hit, not a pass
        Step();
        EXPECT_FLOAT_EQ(target->hitPoints, c.hitPointsAfter);
        EXPECT_EQ(LiveShots(), c.fliesOn ? 1u : 0u);
        EXPECT_EQ(BloodCount(), c.blood);
        EXPECT_EQ(SparkCount(), c.sparks);
        EXPECT_EQ(int(recorder->splats.size()), c.splats);
        if (c.impactSlot >= 0) {
            EXPECT_EQ(Count(c.impactSlot), 1);
        }
        // A shot that goes on must remember whom it hit, since the next pass may find it still
        // within reach of the same target.
        if (c.fliesOn) {
            EXPECT_EQ(shots->GetShots()[0]->GetLastHit(), target);
        }
        // Railgun, glop and saw shots can outlive their case. One left at x = 104 would hit the
        // next case's target at 105 and spoil its numbers, so the shots are marked for removal
        // first and then swept together.
        for (std::size_t i = 0; i < shots->GetShots().size(); ++i)
            shots->RemoveShot(i);
        shots->Sweep();
        entities->RemoveEntity(target);
        game->state.player = nullptr;
    }
}

// The rail has no jitter and gives exact positions; the bullet is then checked against ranges
// around the same two places, the shot's end point and 15 units beyond it.
TEST_F(ShotResolution, BloodPairFollowsTheShotWithAndWithoutJitter) {
    Monster(104, 100);
    KrellixAI::Shot* rail = Fire(ShotType::Railgun, 100, 100);
    rail->speed = 4;
    Step();
    ASSERT_EQ(recorder->animations.size(), 2u);
    const RecordingGame::Animation& a = recorder->animations[0];
    const RecordingGame::Animation& b = recorder->animations[1];
    // No jitter for the rail: the first at the shot, the second 15 units on, facing back, leaving a decal.
    EXPECT_FLOAT_EQ(a.position.x, 104);
    EXPECT_FLOAT_EQ(a.position.y, 100);
    EXPECT_FALSE(a.decal);
    // The orientation's length is drawn from a range, 1.5 to 2.25 for the rail. The small margin
    // on the upper bound allows for float rounding.
    EXPECT_GE(a.orientation.x, 1.5f);
    EXPECT_LT(a.orientation.x, 2.25f + 1e-5f);
    EXPECT_FLOAT_EQ(b.position.x, 119);
    EXPECT_TRUE(b.decal);
    EXPECT_LE(b.orientation.x, -1.5f);

    // Slaughter doubles the pairs; the bullet's pairs are jittered within 4 units.
    recorder->animations.clear();
    game->state.slaughter = true;
    // The rail is still alive and moves on to x = 108 in the next pass, but the monster at 104 is
    // its last hit and is skipped. The four animations counted below are therefore all the
    // bullet's.
    Monster(300, 100);
    KrellixAI::Shot* bullet = Fire(ShotType::Bullet, 296, 100);
    bullet->speed = 4;
    Step();
    ASSERT_EQ(recorder->animations.size(), 4u);
    for (const RecordingGame::Animation& blood : recorder->animations) {
        // The decal flag tells the two halves of a pair apart: the bullet ends at 296 + 4 = 300,
        // and the half that leaves a decal lies 15 further on, at 315.
        float along = blood.decal ? 315.0f : 300.0f;
        EXPECT_LE(std::fabs(blood.position.x - along), 4.0f);
        EXPECT_LE(std::fabs(blood.position.y - 100.0f), 4.0f);
        // The absolute value covers both halves, as the far one faces back along the shot. The
        // bullet's range, 1 to 1.5, is lower than the rail's.
        EXPECT_GE(std::fabs(blood.orientation.x), 1.0f);
        EXPECT_LE(std::fabs(blood.orientation.x), 1.5f + 1e-5f);
    }
}

TEST_F(ShotResolution, RocketHitExplodesWithTheScriptsRecord) {
    Monster(104, 100);
    // Six different values, so that reading 5 back as the blast radius shows that the script's
    // record was passed on with its fields in place.
    game->state.rocketExplosion = ExplosionParams{1, 2, 3, 4, 5, 6};
    Fire(ShotType::Rocket, 100, 100)->speed = 4;
    Step();
    ASSERT_EQ(recordedExplosions.calls.size(), 1u);
    EXPECT_EQ(recordedExplosions.calls[0].kind, ShotType::Rocket);
    EXPECT_FLOAT_EQ(recordedExplosions.calls[0].params.blastRadius, 5);
    EXPECT_FLOAT_EQ(recordedExplosions.calls[0].position.x, 104);
    EXPECT_EQ(recorder->marks.size(), 1u);
    EXPECT_EQ(LiveShots(), 0u);
}

TEST_F(ShotResolution, BulletIntoAWallSparksOnceAndEnds) {
    obstacles->AddCircle(120, 100, 5, false);
    // A speed of 20 carries the bullet from 100 to 120, the centre of the circle, in its single
    // substep.
    Fire(ShotType::Bullet, 100, 100, nullptr, 20);
    Step();
    EXPECT_EQ(LiveShots(), 0u);
    EXPECT_EQ(SparkCount(), 1);
    EXPECT_TRUE(recorder->animations[0].decal);
    EXPECT_TRUE(shots->GetTrails().empty()) << "a shot that ended draws no trail";
    // The ricochet sound sets a random pause of 0.1 to 0.15 before the next one; the lower bound
    // is loosened slightly for rounding.
    EXPECT_GT(game->state.ricochetSoundTimer, 0.1f - 1e-6f);
    EXPECT_LE(game->state.ricochetSoundTimer, 0.15f);

    // A ground collider is flown over, and the trail is laid.
    obstacles->AddCircle(420, 100, 5, true);
    // The same flight as before, 300 units further along, so the first circle plays no part and
    // the ground flag is the one difference.
    Fire(ShotType::Bullet, 400, 100, nullptr, 20);
    Step();
    EXPECT_EQ(LiveShots(), 1u);
    EXPECT_FALSE(shots->GetTrails().empty());
}

// Both monsters stand 1 unit from the rail's end point (104, 100), so one pass hits both. The shot
// keeps just one last target, not a list of everyone it has pierced.
TEST_F(ShotResolution, RailPiercesTheBlockAndIgnoresOnlyItsLastTarget) {
    Entity* first = Monster(103, 100);
    Entity* second = Monster(104, 101);
    KrellixAI::Shot* rail = Fire(ShotType::Railgun, 100, 100);
    rail->speed = 4;
    Step();
    EXPECT_EQ(rail->hitCount, 2);
    EXPECT_FLOAT_EQ(first->hitPoints, 90);
    EXPECT_FLOAT_EQ(second->hitPoints, 90);
    Entity* last = rail->GetLastHit();
    ASSERT_TRUE(last == first || last == second);
    // Which of the two was hit last depends on the order of the walk. The other one is removed
    // because the rail no longer remembers it and would damage it again in the next pass.
    entities->RemoveEntity(last == first ? second : first);

    rail->speed = 1;   // still in reach of the last one: skipped
    Step();
    EXPECT_EQ(rail->hitCount, 2);
    EXPECT_FLOAT_EQ(last->hitPoints, 90);

    Entity* newcomer = Monster(200, 100);
    // Jumping the rail to 195 puts it at 199 after the move, 1 unit from the newcomer, and shows
    // that remembering one target does not stop it from hitting another.
    rail->SetPosition(Vector<float>(195, 100));
    rail->speed = 4;
    Step();
    EXPECT_EQ(rail->hitCount, 3);
    EXPECT_FLOAT_EQ(newcomer->hitPoints, 90);
    EXPECT_EQ(rail->GetLastHit(), newcomer);
}

TEST_F(ShotResolution, MineTriggersOnAnyoneOnlyWhileArmedAndNeverDamages) {
    Entity* owner = Monster(100, 100);
    Fire(ShotType::Mine, 100, 100, owner, 0);
    // The cast is valid because the shot just added at the back of the list is of the Mine kind.
    auto* mine = static_cast<KrellixAI::Mine*>(shots->GetShots().back());
    mine->SetPosition(Vector<float>(100, 100));
    mine->substeps = 1;
    // The state is set by hand, so the test does not depend on how long a mine takes to unfold.
    mine->state = KrellixAI::Mine::Unfolding;
    Step();
    EXPECT_EQ(mine->state, KrellixAI::Mine::Unfolding) << "not armed: ignores everyone";

    mine->state = KrellixAI::Mine::Armed;
    // The owner stands right on the mine. The pass changes its state to Triggered but neither
    // hurts the owner nor removes the mine.
    Step();
    EXPECT_EQ(mine->state, KrellixAI::Mine::Triggered) << "its own layer sets it off";
    EXPECT_FLOAT_EQ(owner->hitPoints, 100);
    EXPECT_EQ(LiveShots(), 1u);
}

TEST_F(ShotResolution, RocketBendsTowardTheNearestMonsterInReach) {
    Monster(150, 160);   // about 78 units away: in reach, not touched
    Monster(150, 200);   // farther
    KrellixAI::Shot* rocket = Fire(ShotType::Rocket, 100, 100, nullptr, 10);
    Step();
    EXPECT_EQ(LiveShots(), 1u);
    // The bend is measured from where the rocket is after its move, x = 110. The nearest monster
    // is then (40, 60) away, a length of about 72.1; adding 0.4 of that unit vector to (1, 0)
    // gives (1.222, 0.333), which normalises to about (0.965, 0.263).
    Vector<float> u(150 - 110.0f, 160 - 100.0f);
    float length = std::sqrt(u.x * u.x + u.y * u.y);
    Vector<float> expected(1 + 0.4f * u.x / length, 0.4f * u.y / length);
    float norm = std::sqrt(expected.x * expected.x + expected.y * expected.y);
    EXPECT_NEAR(rocket->direction.x, expected.x / norm, 1e-5f);
    EXPECT_NEAR(rocket->direction.y, expected.y / norm, 1e-5f);
}

TEST_F(ShotResolution, ShotsLeavingThePlayingAreaOrTheirLifeEnd) {
    Vorn::SmartPtr<KrellixAI::Map> map = new KrellixAI::Map(game->state.lua);
    map->mapWidth = 200;
    map->mapHeight = 200;
    game->state.map = map.Get();
    // The scale is a static shared by all renderables, so it is set here rather than taken as
    // whatever it was before.
    KrellixAI::Renderable::s_gameScale = 1.0f;
    Fire(ShotType::Bullet, 245, 100, nullptr, 10);    // 255 > 200 + 50
    // Life is spent per substep, not per pass: two substeps use up a life of 2 at once, while the
    // shot below, with one substep, goes from 5 to 4.
    Fire(ShotType::Bullet, 100, 100, nullptr, 10, 2, 2);   // two substeps, two of life
    Fire(ShotType::Bullet, 100, 150, nullptr, 10, 1, 5);
    Step();
    ASSERT_EQ(LiveShots(), 1u);
    EXPECT_EQ(shots->GetShots()[0]->life, 4);
    // The map belongs to this test, so the state lets go of it before the local pointer ends.
    game->state.map = nullptr;
}

// The count starts at 48. The first kill stores 49; the second would make 50, which completes the
// mission and clears the flag without storing the new count, so the registry still reads 49.
TEST_F(ShotResolution, SawKillsCountTowardTheRipperMissionUntilItIsDone) {
    // Accomplished in the missions the level was handed; the global instance, active for it too, is not reached.
    Vorn::SmartPtr<KrellixAI::Mission> handed = GameTest::HandedMissions(kRipperBounceMission);
    Vorn::SmartPtr<KrellixAI::Mission> global = new KrellixAI::Mission();
    global->Load();
    KrellixAI::Services services;
    services.missions = handed.Get();
    game->state.services = &services;
    game->state.missions.ripperBounce = true;
    Vorn::g_registry->SetInt("/krellix/mission/ripper", 48);
    // A saw into a monster with 5 hit points left, far from the earlier ones.
    for (float x : {100.0f, 600.0f}) {
        // Five hit points against a saw damage of 10 make the hit a kill. The first saw flies on,
        // and the 500 units between the two places keep it away from the second monster.
        Monster(x + 4, 100)->hitPoints = 5;
        KrellixAI::Shot* saw = Fire(ShotType::Saw, x, 100);
        saw->speed = 4;
        Step();
        if (x == 100.0f) {
            EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/mission/ripper"), 49);
        }
    }
    EXPECT_FALSE(game->state.missions.ripperBounce) << "the fiftieth kill accomplishes it and stops the count";
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/mission/ripper"), 49);
    EXPECT_FALSE(handed->IsTypeActive(kRipperBounceMission));
    EXPECT_TRUE(global->IsTypeActive(kRipperBounceMission));
    // The services object is local to this test, so the state is pointed back at the empty set
    // before it goes out of scope.
    game->state.services = &KrellixAI::Services::None();
}

// The bullet still counts as having hit and ends; it is the damage alone that is held back.
TEST_F(ShotResolution, NoShotDamageToThePlayerOnceTheSummaryIsOpen) {
    Entity* player = Player(104, 100);
    game->state.summaryPending = true;
    Fire(ShotType::Bullet, 100, 100)->speed = 4;
    Step();
    EXPECT_FLOAT_EQ(player->hitPoints, 100);
    EXPECT_EQ(LiveShots(), 0u);
}

TEST_F(ShotResolution, ExplosionsSplatEveryEntityInsideEachCall) {
    Monster(100, 100);
    Monster(130, 100);
    Monster(300, 300);
    // The first blast covers the monsters 10 and 20 units from its centre; the second has a radius
    // of 5 and its monster is 10 away. That makes two splats a call, and the second call adds two
    // more because nothing is remembered between calls.
    recordedExplosions.blasts = {{Vector<float>(110, 100), 25}, {Vector<float>(300, 290), 5}};
    recorder->ProcessExplosions();
    EXPECT_EQ(recorder->splats.size(), 2u);
    recorder->ProcessExplosions();
    EXPECT_EQ(recorder->splats.size(), 4u);
}

// The blood pass finds what each blast reaches through the cells around it: the splats must be those of a scan of
// the whole list, blast by blast, in list order, for crowds across and far off the grid and for blasts of every
// size (none, huge, negative, infinite, centred off the grid or on a cell's edge).
TEST_F(ShotResolution, ExplosionBloodMatchesAScanOfEveryEntity) {
    std::vector<Entity*> list;
    for (int i = 0; i < 400; ++i) {
        // One entity in four is spread from -3000 to 6000, well past the rest of the crowd, which
        // stays between 0 and 700.
        const float spread = i % 4 == 0 ? 9000.0f : 700.0f;
        Entity* e = Monster(0, 0);
        e->x = float(Vorn::g_rng.GetFloat()) * spread - (i % 4 == 0 ? 3000.0f : 0.0f);
        e->y = float(Vorn::g_rng.GetFloat()) * spread - (i % 4 == 0 ? 3000.0f : 0.0f);
        if (i % 50 == 0)
            e->x = 64.0f;   // on a cell's edge
        list.push_back(e);
    }
    const float inf = std::numeric_limits<float>::infinity();
    // The odd sizes follow from the strict test on squares. A radius of 0 reaches nobody and -60
    // acts like 60. 1e30 overflows to infinity when squared and, like the infinite radius, reaches
    // everyone; the centre at infinity reaches nobody, as its distance is infinite too.
    recordedExplosions.blasts = {{Vector<float>(300, 300), 80},    {Vector<float>(64, 64), 150},
                                 {Vector<float>(-5000, -2000), 900}, {Vector<float>(8000, 300), 5000},
                                 {Vector<float>(350, 200), 0},      {Vector<float>(350, 200), -60},
                                 {Vector<float>(0, 0), 1e30f},      {Vector<float>(inf, 0), 50},
                                 {Vector<float>(200, 500), inf},    {Vector<float>(128, 128), 63.99f}};
    // Removed from the list, an entity is in no blast.
    entities->RemoveEntity(list[7]);
    std::vector<Vector<float>> expected;
    for (const auto& [centre, radius] : recordedExplosions.blasts) {
        entities->Walk([&](Entity* e) {
            float dx = centre.x - e->x, dy = centre.y - e->y;
            if (radius * radius > dx * dx + dy * dy)
                expected.emplace_back(e->x, e->y);
        });
    }
    recorder->ProcessExplosions();
    // Exact comparison is right here: the positions are copied, not computed, and the order of the
    // splats is part of what is checked.
    EXPECT_EQ(recorder->splats, expected);
    // Guards against two empty lists passing as equal. The two unbounded blasts alone reach all
    // 399 entities left, 798 splats.
    EXPECT_GT(expected.size(), 500u) << "the blasts should reach something";
}

// The buckets are built again for every pass: a crowd that moves, thins and moves off the grid between passes is
// met where it stands now, never in a cell an earlier pass filled.
TEST_F(ShotResolution, ExplosionBloodFollowsTheCrowdFromPassToPass) {
    std::vector<Entity*> list;
    for (int i = 0; i < 120; ++i)
        list.push_back(Monster(100.0f + 3.0f * float(i), 100.0f + 2.0f * float(i % 30)));
    recordedExplosions.blasts = {{Vector<float>(200, 130), 90}, {Vector<float>(2000, 2000), 300},
                                 {Vector<float>(-5000, 40), 200}};
    for (int pass = 0; pass < 4; ++pass) {
        SCOPED_TRACE(pass);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i])
                continue;
            // Passes 1 to 3 each take out a different fifth of the original 120, up to 24 at a
            // time.
            if (pass > 0 && i % 5 == std::size_t(pass)) {
                entities->RemoveEntity(list[i]);
                // The slot stays in the list as null, so indices keep their meaning for the later
                // passes and the removed entity is not touched again.
                list[i] = nullptr;
                continue;
            }
            // Pass by pass, more of the crowd crosses to the second blast, and a few leave the grid.
            if (pass > 0 && i % 4 == std::size_t(pass - 1)) {
                // Multiples of 8 come up in pass 1 alone, which sends them off the grid near the
                // third blast: entity 8 goes to (-4992, 40). The others moved go to the second
                // blast, such as entity 4 to (1904, 1994).
                list[i]->x = i % 8 == 0 ? -5000.0f + float(i) : 1900.0f + float(i);
                list[i]->y = i % 8 == 0 ? 40.0f : 1990.0f + float(i % 20);
            }
        }
        std::vector<Vector<float>> expected;
        for (const auto& blast : recordedExplosions.blasts) {
            entities->Walk([&](Entity* e) {
                float dx = blast.first.x - e->x, dy = blast.first.y - e->y;
                if (blast.second * blast.second > dx * dx + dy * dy)
                    expected.emplace_back(e->x, e->y);
            });
        }
        recorder->splats.clear();
        recorder->ProcessExplosions();
        EXPECT_EQ(recorder->splats, expected);
        EXPECT_GT(expected.size(), 20u);
    }
}

// A script reacting to a hit removes entities (one that a later shot would reach through the grid, the player)
// and adds a shot, all from inside the pass: the walk goes on over what is left and meets the new shot.
TEST_F(ShotResolution, ScriptRemovalsFromInsideThePassAreSafe) {
    Entity* first = Monster(104, 100);
    Entity* second = Monster(300, 100);
    Entity* player = Player(500, 500);
    lua_State* L = game->state.lua->state;
    Entity::Push(L, second);
    lua_setglobal(L, "second");
    Entity::Push(L, player);
    lua_setglobal(L, "player");
    Entity::Push(L, first);
    lua_setglobal(L, "first");
    // Runs when the rocket hits the first monster, in the middle of the pass and before the
    // bullet's turn. The assertion inside leaves just this lambda, so a script error is reported
    // but the test goes on.
    recordedExplosions.onExplosion = [&] {
        ASSERT_EQ(luaL_dostring(L, "EntityManager:Remove(second) EntityManager:Remove(player) "
                                   "EntityManager:Remove(first) "
                                   "ShotManager:Add(nil, 700, 100, 1, 0, 10, 10, 0, ShotType.Bullet, 50, 1)"),
                  0)
            << lua_tostring(L, -1);
    };
    Fire(ShotType::Rocket, 100, 100)->speed = 4;
    // Ends at x = 300, exactly on the second monster, which was in the grid when the pass began.
    // The bullet misses only because the script has removed that monster by then.
    KrellixAI::Shot* bullet = Fire(ShotType::Bullet, 296, 100);
    bullet->speed = 4;
    Step();
    EXPECT_EQ(game->state.player, nullptr);
    EXPECT_EQ(entities->Count(), 0);
    ASSERT_EQ(LiveShots(), 2u) << "the bullet found nobody left to hit; the added shot flew";
    EXPECT_EQ(bullet->GetLastHit(), nullptr);
    // The rocket is gone, so the added shot comes after the bullet at index 1. A life below its
    // starting 50 shows that it was moved in the same pass that created it.
    EXPECT_GT(shots->GetShots()[1]->life, 0);
    EXPECT_LT(shots->GetShots()[1]->life, 50);
}

// Fixture for bites: a player with 100 hit points at (100, 100) and two monster types that take
// off 3 hit points a bite, so the expected health is 100 less 3 per bite.
class Bites : public ShotLevel {
protected:
    void SetUp() override {
        ShotLevel::SetUp();
        KrellixAI::EntityTypeData row;
        row.hitPoints = 100;
        row.ramDamage = 3;
        entities->SetEntityData(Entity::OctopusSimple, row);
        entities->SetEntityData(Entity::SqueezerSimple, row);
        player = Player(100, 100);
        // All tutorials count as seen, or the first bite of a test could open a page; the tutorial
        // test clears the one flag it needs.
        for (int tutorial = 0; tutorial < PlayGuide::kTutorials; ++tutorial)
            game->guide.shown[tutorial] = true;
    }
    void Bite() {
        Steering::FillSegmentTable(game->state);
        recorder->MonstersEatPlayer(5);   // reach: squared distance below 200
    }
    Entity* player = nullptr;
};

// Squared distances are 100, 144 and 400, so two monsters bite for 6 a call: 94, then 88. No time
// passes between the calls, so the sound timer is still running at the second one and no further
// splat is added.
TEST_F(Bites, EveryMonsterInReachBitesEveryCallButTheSoundIsPaced) {
    Monster(110, 100);
    Monster(100, 112);
    Monster(120, 100);   // 400 > 200: out of reach
    Bite();
    EXPECT_FLOAT_EQ(player->hitPoints, 94);
    EXPECT_TRUE(entities->playerHeld);
    EXPECT_EQ(recorder->splats.size(), 1u) << "one splat per sound interval";
    EXPECT_GE(game->state.biteSoundTimer, 0.3f);
    EXPECT_LE(game->state.biteSoundTimer, 0.45f);
    Bite();
    EXPECT_FLOAT_EQ(player->hitPoints, 88);
    EXPECT_EQ(recorder->splats.size(), 1u);
}

TEST_F(Bites, ShieldTakesTheBiteAndShockedSqueezersDoNotBite) {
    game->state.shieldTimer = 2;
    Monster(110, 100);
    Bite();
    EXPECT_FLOAT_EQ(player->hitPoints, 100);
    EXPECT_TRUE(recorder->splats.empty());

    game->state.shieldTimer = 0;
    game->state.biteSoundTimer = 0;
    Entity* shocked = Monster(100, 110, Entity::SqueezerSimple);
    shocked->ChangeState("SqueezerShocked");
    // The new state is brought in by an update before the bite, and the assertion after it makes
    // sure that the test really runs with a shocked squeezer.
    shocked->stateMachine.Update(shocked, 1);
    ASSERT_EQ(shocked->stateMachine.GetCurrentName(), "SqueezerShocked");
    Bite();
    // The simple monster from the shield half is still in reach and bites for 3, so 97 means that
    // the squeezer added nothing; 94 would mean that both bit.
    EXPECT_FLOAT_EQ(player->hitPoints, 97);
}

TEST_F(Bites, FirstBiteOpensTutorialTwoAndBitesResetTheNoHitCounters) {
    struct Menu : KrellixAI::GameplayMenu {
        void StartTutorial(int page) override { pages.push_back(page); }
        std::vector<int> pages;
    } menu;
    // Flags count from 0 and pages from 1: index 1 is page 2, stored under the registry key ending
    // in 2.
    game->guide.shown[1] = false;
    game->state.menuInGame = &menu;
    Monster(110, 100);
    game->state.missions.kill20NoHit = true;
    Vorn::g_registry->SetInt("/internal/mission/kill20nohit", 7);
    Vorn::g_registry->SetInt("/internal/mission/kill10nohit", 7);
    Bite();
    // Clears the sound pause so that the second bite meets the same conditions as the first,
    // leaving the shown flag to keep the page from opening again.
    game->state.biteSoundTimer = 0;
    Bite();   // shown once
    EXPECT_EQ(menu.pages, std::vector<int>{2});
    EXPECT_TRUE(game->state.paused);
    EXPECT_TRUE(game->guide.shown[1]);
    bool stored = false;
    EXPECT_TRUE(Vorn::g_registry->TryGetBool("/krellix/tutorial/2", &stored));
    EXPECT_TRUE(stored);
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/mission/kill20nohit"), 0);
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/mission/kill10nohit"), 7) << "that mission is not armed";
    // The menu is a local object, so the state must drop its pointer before the test returns.
    game->state.menuInGame = nullptr;
}

TEST_F(Bites, NothingWithoutAPlayerOrOnceTheSummaryIsOpen) {
    Monster(110, 100);
    game->state.summaryPending = true;
    Bite();
    EXPECT_FLOAT_EQ(player->hitPoints, 100);
    game->state.summaryPending = false;
    // From here on the fixture's player pointer must not be read; the checks below use the entity
    // manager and the recorder instead.
    entities->RemoveEntity(player);
    ASSERT_EQ(game->state.player, nullptr);
    Bite();
    EXPECT_FALSE(entities->playerHeld);
    EXPECT_TRUE(recorder->splats.empty());
}

// A mission count a damaged save has driven to the end of the int range, and a rail that has pierced as many
// monsters, stay there.
TEST_F(ShotResolution, CountsAtTheEndOfTheIntRangeStayThere) {
    game->state.missions.ripperBounce = true;
    // Adding one to this count would overflow a signed int, which is undefined in C++. The kill
    // still completes the mission, as the count is past fifty, and the stored value does not
    // change.
    Vorn::g_registry->SetInt("/krellix/mission/ripper", INT_MAX);
    Monster(104, 100)->hitPoints = 5;
    KrellixAI::Shot* saw = Fire(ShotType::Saw, 100, 100);
    saw->speed = 4;
    Step();
    EXPECT_FALSE(game->state.missions.ripperBounce) << "past fifty: accomplished";
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/mission/ripper"), INT_MAX);

    Monster(604, 100);
    KrellixAI::Shot* rail = Fire(ShotType::Railgun, 600, 100);
    rail->speed = 4;
    // Set by hand, as no test could pierce that many monsters. The hit that follows must leave the
    // count where it is rather than wrap it to a negative number.
    rail->hitCount = INT_MAX;
    Step();
    EXPECT_EQ(rail->hitCount, INT_MAX);
}
