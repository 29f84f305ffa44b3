// Explosions: the blast's damage and push over distance (centre, half way, just inside and on the rim), who is
// hurt by which kind, growth and expiry, the particle bursts, and the Lua interface.

#include "tests/game/effects/EffectsTestSupport.h"

#include "game/effects/ExplosionManager.h"
#include "game/particle/ExplosionEmitter.h"
#include "game/particle/ExplosionParticle.h"
#include "game/particle/GibParticle.h"
#include "game/progression/Perks.h"
#include "game/core/ShotType.h"

#include "game/entity/SegmentTable.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using namespace KrellixAI;

using KrellixAI::ShotType;

namespace {

// In order: starting radius, damage at the centre, growth per second, duration in seconds, blast
// radius and push at the centre. Most expected values below follow from a distance of 45, half the
// blast radius, which gives 0.75 damage and 200 push.
const ExplosionParams kGrenade{0.2f, 1.5f, 300, 0.375f, 90, 400};

class Explosions : public EffectsLevel {
protected:
    void SetUp() override {
        EffectsLevel::SetUp();
        // The manager needs the Lua state that the base SetUp created, so this cannot move above
        // that call.
        explosions = new ExplosionManager(game->state.lua);
        explosions->SetLevel(game.Get());
        game->state.explosionManager = explosions.Get();
    }
    void TearDown() override {
        // The state lets go of the manager before the manager is released, and both happen while
        // the level it was given still exists.
        game->state.explosionManager = nullptr;
        explosions = nullptr;
        EffectsLevel::TearDown();
    }
    int Count() {
        int n = 0;
        explosions->GetExplosions().ForEach([&](const Explosion*) { ++n; });
        return n;
    }
    Explosion* Last() {
        Explosion* last = nullptr;
        explosions->GetExplosions().ForEach([&](Explosion* e) { last = e; });
        return last;
    }

    Vorn::SmartPtr<ExplosionManager> explosions;
};

TEST_F(Explosions, DamageAndPushFallOffLinearlyToTheRim) {
    struct Case {
        // Damage and push share one factor, 1 - distance / 90. At 89.9 that is 0.1 / 90, about
        // 0.0011, giving roughly 0.0017 damage and 0.44 push; from 90 outwards it is 0.
        float distance;
        float damage;   // hit amount
        float push;     // speed gained away from the centre (inverse mass 1)
    } cases[] = {
        {0, 1.5f, 400},         // on the centre: full blast, pushed along +x
        {45, 0.75f, 200},       // half way
        {89.9f, 1.5f * 0.1f / 90, 400 * 0.1f / 90},
        {90, 0, 0},             // on the rim: untouched
        {120, 0, 0},
    };
    // Each case gets its own monster and removes it at the end, so a blast meets just the one it
    // is measured on. Earlier explosions stay listed, but nothing updates them here.
    for (const Case& c : cases) {
        Entity* monster = Monster(100 + c.distance, 100);
        // Starting from rest makes the speed read below equal to the push alone.
        monster->velocity = Vector<float>(0, 0);
        const float before = monster->hitPoints;
        explosions->AddExplosion(Vector<float>(100, 100), kGrenade, false, ShotType::Grenade);
        EXPECT_NEAR(before - monster->hitPoints, c.damage, 1e-4f) << c.distance;
        EXPECT_NEAR(monster->velocity.x, c.push, 1e-3f) << c.distance;
        EXPECT_EQ(monster->velocity.y, 0) << c.distance;
        // At distance 0 the offset from the centre has no length, so dividing by that length would
        // give NaN; the first case guards against this.
        EXPECT_TRUE(std::isfinite(monster->velocity.x));
        entities->RemoveEntity(monster);
    }
}

// The falloff divides by the blast radius, so a zero radius has no usable result. The refusal has
// to come before every side effect: no list entry, no damage, no push and no emitter.
TEST_F(Explosions, RecordWithoutABlastRadiusIsRefused) {
    Entity* monster = Monster(100, 100);
    monster->velocity = Vector<float>(0, 0);
    const float before = monster->hitPoints;
    ExplosionParams broken = kGrenade;
    broken.blastRadius = 0;
    explosions->AddExplosion(Vector<float>(100, 100), broken, false, ShotType::Grenade);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(monster->hitPoints, before);
    EXPECT_EQ(monster->velocity.x, 0);
    EXPECT_TRUE(particles->GetEmitters().empty());
}

TEST_F(Explosions, PushPointsAwayFromTheCentreAndAddsUp) {
    Entity* monster = Monster(100, 145);   // 45 below the centre
    monster->velocity = Vector<float>(0, 0);
    // With half the inverse mass the push of 200 at half way becomes a gain of 100, and the second
    // blast brings the speed to 200 because pushes add to the velocity rather than replace it.
    monster->inverseMass = 0.5f;
    explosions->AddExplosion(Vector<float>(100, 100), kGrenade, false, ShotType::Grenade);
    EXPECT_NEAR(monster->velocity.y, 100, 1e-3f);   // 200 x inverse mass
    EXPECT_NEAR(monster->velocity.x, 0, 1e-5f);
    // A pushed body has to be awake; contrast the static monster further down, which keeps its
    // resting flag.
    EXPECT_FALSE(monster->IsResting());
    explosions->AddExplosion(Vector<float>(100, 100), kGrenade, false, ShotType::Grenade);
    EXPECT_NEAR(monster->velocity.y, 200, 1e-3f);
}

// Player and monster stand 45 from the centre on opposite sides, so the base damage is 0.75 for
// both and the pushes are +200 and -200. A hound shot makes the player's share 5 x 0.75 = 3.75,
// tough skin makes it 0.33 x 0.75 = 0.2475, and a running shield makes it 0. The combined rows fix
// the precedence: the shield beats the hound shot, which in turn ignores tough skin.
TEST_F(Explosions, WhoIsHurtByWhichKind) {
    struct Case {
        const char* what;
        int kind;
        bool toughSkin;
        float shield;
        float playerDamage;
        float monsterDamage;
    } cases[] = {
        {"grenade", ShotType::Grenade, false, 0, 0.75f, 0.75f},
        {"hound shot: five times on the player, nothing on monsters", ShotType::HoundShot, false, 0, 3.75f, 0},
        {"tough skin", ShotType::Grenade, true, 0, 0.33f * 0.75f, 0.75f},
        {"hound shot beats tough skin", ShotType::HoundShot, true, 0, 3.75f, 0},
        {"shield", ShotType::Grenade, false, 2.0f, 0, 0.75f},
        {"shield against a hound shot", ShotType::HoundShot, false, 2.0f, 0, 0},
    };
    for (const Case& c : cases) {
        // Fresh stats for each case, or tough skin from an earlier row would carry over into the
        // next.
        game->state.stats = new KrellixAI::Stats();
        if (c.toughSkin)
            game->state.stats->ApplyPerk(KrellixAI::ToughSkin);
        // Written in every case, so a row with 0 also ends the shield left by the row before.
        game->state.shieldTimer = c.shield;
        Entity* player = Player(145, 100);
        Entity* monster = Monster(55, 100);
        player->velocity = monster->velocity = Vector<float>(0, 0);
        const float playerBefore = player->hitPoints, monsterBefore = monster->hitPoints;
        explosions->AddExplosion(Vector<float>(100, 100), kGrenade, false, c.kind);
        EXPECT_NEAR(playerBefore - player->hitPoints, c.playerDamage, 1e-4f) << c.what;
        EXPECT_NEAR(monsterBefore - monster->hitPoints, c.monsterDamage, 1e-4f) << c.what;
        // Everyone inside is pushed, hurt or not.
        EXPECT_NEAR(player->velocity.x, 200, 1e-3f) << c.what;
        EXPECT_NEAR(monster->velocity.x, -200, 1e-3f) << c.what;
        entities->RemoveEntity(player);
        entities->RemoveEntity(monster);
        // The player was just removed, so the state must not keep pointing at it when the next
        // case starts.
        game->state.player = nullptr;
    }
}

TEST_F(Explosions, StaticEntityIsHurtButNotPushed) {
    Entity* monster = Monster(145, 100);
    // Assigning replaces the whole flag set. Resting is set on purpose, so the last check can show
    // that a blast which does not push also does not wake.
    monster->flags = RigidBody::STATIC | RigidBody::RESTING;
    monster->velocity = Vector<float>(0, 0);
    const float before = monster->hitPoints;
    explosions->AddExplosion(Vector<float>(100, 100), kGrenade, false, ShotType::Grenade);
    EXPECT_NEAR(before - monster->hitPoints, 0.75f, 1e-4f);
    EXPECT_EQ(monster->velocity.x, 0);
    EXPECT_TRUE(monster->IsResting());
}

TEST_F(Explosions, GrowsWithinItsRadiusAndExpiresWithItsDuration) {
    ExplosionParams fast = kGrenade, shrinking = kGrenade;
    // One step of 0.125 s already overshoots both limits: 0.2 + 1000 x 0.125 = 125.2 is held at
    // 90, and 0.2 - 300 x 0.125 = -37.3 is held at 0. The plain grenade reaches 0.2 + 300 x 0.25 =
    // 75.2 after two steps and stays unclamped.
    fast.growthRate = 1000;
    shrinking.growthRate = -300;
    for (const ExplosionParams& params : {kGrenade, fast, shrinking})
        explosions->AddExplosion(Vector<float>(0, 0), params, false, ShotType::Grenade);
    // These pointers are good while the explosions live, so they are read before the third update
    // and not after it.
    std::vector<Explosion*> list;
    explosions->GetExplosions().ForEach([&](Explosion* e) { list.push_back(e); });
    ASSERT_EQ(list.size(), 3u);
    // Steps of 0.125 are exact in binary, so the remaining time can be compared with equality:
    // 0.375 - 0.25 is exactly 0.125.
    explosions->Update(0.125f);
    explosions->Update(0.125f);
    EXPECT_NEAR(list[0]->radius, 75.2f, 1e-4f);
    EXPECT_EQ(list[1]->radius, 90);   // never beyond the blast radius
    EXPECT_EQ(list[2]->radius, 0);    // never below 0
    EXPECT_EQ(list[0]->remainingTime, 0.125f);
    EXPECT_EQ(Count(), 3);
    // This step brings the remaining time to exactly 0, which already counts as expired; all three
    // go together, whatever their radius.
    explosions->Update(0.125f);   // 0.375 s in all
    EXPECT_EQ(Count(), 0);
}

// The third argument of AddExplosion picks the functor: false gives sparks at rate 15, true gives
// gibs at rate 75. Speed and emission time are the same for both.
TEST_F(Explosions, BurstsSparksOrGibsUnlessLowEnd) {
    explosions->AddExplosion(Vector<float>(10, 20), kGrenade, false, ShotType::Grenade);
    explosions->AddExplosion(Vector<float>(30, 40), kGrenade, true, ShotType::FishGlop);
    ASSERT_EQ(particles->GetEmitters().size(), 2u);
    // Emitters are in the order they were added, so index 0 belongs to the first explosion and
    // index 1 to the second.
    auto* sparks = dynamic_cast<ExplosionEmitter*>(particles->GetEmitters()[0]);
    auto* gibs = dynamic_cast<ExplosionEmitter*>(particles->GetEmitters()[1]);
    ASSERT_TRUE(sparks && gibs);
    EXPECT_EQ(sparks->functor.Get(), explosions->explosionFunctor.Get());
    EXPECT_EQ(sparks->rate, 15);
    EXPECT_EQ(gibs->functor.Get(), explosions->gibFunctor.Get());
    EXPECT_EQ(gibs->rate, 75);
    for (ExplosionEmitter* e : {sparks, gibs}) {
        EXPECT_EQ(e->speedX, 300);
        EXPECT_EQ(e->speedY, 300);
        EXPECT_EQ(e->remaining, 0.25f);
    }
    EXPECT_EQ(sparks->x, 10);
    EXPECT_EQ(gibs->y, 40);

    // A low-end device: no bursts, the rest unchanged.
    Vorn::g_registry->SetBool("/internal/reduvero", true);
    // A second manager is built after the switch is set, since the fixture's own one was made
    // before it. It shares the level and its particle system but keeps its own list of explosions.
    Vorn::SmartPtr<ExplosionManager> lowEnd = new ExplosionManager(game->state.lua);
    lowEnd->SetLevel(game.Get());
    Entity* monster = Monster(145, 100);
    const float before = monster->hitPoints;
    lowEnd->AddExplosion(Vector<float>(100, 100), kGrenade, false, ShotType::Grenade);
    // Still the two emitters from above, so the third blast added none, while the damage and the
    // list entry checked next are still there.
    EXPECT_EQ(particles->GetEmitters().size(), 2u);
    EXPECT_LT(monster->hitPoints, before);
    EXPECT_EQ(lowEnd->GetExplosions().Size(), 1u);
}

TEST_F(Explosions, FunctorsMakeTheirParticles) {
    // Create hands over a new particle that the caller must delete, hence the unique_ptr around
    // each call.
    std::unique_ptr<Particle> spark(explosions->explosionFunctor->Create(1, 2, 3, 4));
    auto* puff = dynamic_cast<ExplosionParticle*>(spark.get());
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->fadeRate, 192);
    EXPECT_EQ(puff->velocity.x, 3);
    // The vertical speed varies from gib to gib, so one sample would say little about the bounds
    // 40 and 100; fifty make a stray value likely to show.
    for (int i = 0; i < 50; ++i) {
        std::unique_ptr<Particle> made(explosions->gibFunctor->Create(1, 2, 300, 300));
        auto* gib = dynamic_cast<GibParticle*>(made.get());
        ASSERT_NE(gib, nullptr);
        EXPECT_GE(gib->verticalSpeed, 40);
        EXPECT_LE(gib->verticalSpeed, 100);
    }
}

// The script removes an explosion the iterator has already returned twice, so the second removal
// works on a handle whose explosion is gone. Both that and the plain number have to be ignored
// without ending the script, because later lines set globals checked below.
TEST_F(Explosions, LuaWalksMovesAndRemovesExplosions) {
    explosions->AddExplosion(Vector<float>(10, 20), kGrenade, false, ShotType::Grenade);
    explosions->AddExplosion(Vector<float>(30, 40), kGrenade, false, ShotType::Grenade);
    ASSERT_EQ(Run(R"(
        local it = ExplosionManager:GetIterator()
        local e = it:GetNext()
        x1, y1 = e:GetPos()
        e:SetPos(5, 6)
        x2, y2 = e:GetPos()
        local second = it:GetNext()
        ExplosionManager:Remove(e)        -- removes the one already passed
        ExplosionManager:Remove(e)        -- a dead handle changes nothing
        ExplosionManager:Remove(42)       -- neither does a number
        finished = it:GetNext() == nil
        sx = second:GetPos()
        echoed = ExplosionManager:Add(1, 2, "last")
        nothing = ExplosionManager:Add()
    )"),
              "");
    EXPECT_EQ(Number("x1"), 10);
    EXPECT_EQ(Number("y1"), 20);
    EXPECT_EQ(Number("x2"), 5);
    EXPECT_EQ(Number("y2"), 6);
    // The second explosion's x, read after the first was removed: its handle must still lead to a
    // live object.
    EXPECT_EQ(Number("sx"), 30);
    // Two were added and one removed, so 1 also shows that Add called from Lua creates no
    // explosion; it gives back its last argument, or nil without arguments.
    EXPECT_EQ(Count(), 1);
    // Each global is pushed and read at the top of the stack, and one pop of 3 at the end restores
    // the balance.
    lua_State* L = game->state.lua->state;
    lua_getglobal(L, "finished");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "echoed");
    EXPECT_STREQ(lua_tostring(L, -1), "last");
    lua_getglobal(L, "nothing");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 3);
}

// Here the script removes the explosion the iterator is standing on, at every step. An iterator
// that reached the next entry through the removed one would stop early or touch freed memory; all
// four must be seen and the list must end empty.
TEST_F(Explosions, ScriptRemovingDuringAWalkIsSafe) {
    for (int i = 0; i < 4; ++i)
        explosions->AddExplosion(Vector<float>(float(i), 0), kGrenade, false, ShotType::Grenade);
    ASSERT_EQ(Run(R"(
        seen = 0
        local it = ExplosionManager:GetIterator()
        local e = it:GetNext()
        while e do
            seen = seen + 1
            ExplosionManager:Remove(e)
            e = it:GetNext()
        end
    )"),
              "");
    EXPECT_EQ(Number("seen"), 4);
    EXPECT_EQ(Count(), 0);
}

// The level as an explosion sees it, with no game manager: its particles are real, its floor records splats.
class StandInBlastLevel : public ExplosionLevel {
public:
    // Without entities or vibration the blast has nobody to hurt and nothing to shake, so the
    // manager has to accept null for both.
    EntityManager* GetEntities() const override { return nullptr; }
    ParticleSystem* GetParticles() const override { return particles.Get(); }
    VibraController* GetVibration() const override { return nullptr; }
    float GetShieldTime() const override { return 0; }
    bool HasToughSkin() const override { return false; }
    void AddSplats(const Vector<float>& position, int count) override { splats.push_back(position); }

    // Created with the level itself, so it is ready before SetLevel hands the level to a manager.
    Vorn::SmartPtr<ParticleSystem> particles = new ParticleSystem();
    std::vector<Vector<float>> splats;
};

// A gib thrown fast along x, landing in the next 1/60 s.
bool LandsWithASplat(GibParticle& gib) {
    gib.velocity = Vector<float>(20, 4);
    gib.height = 0.5f;
    // About -56.7 a second, which over 1/60 s is a drop of roughly 0.94, more than the height of
    // 0.5, so a single update reaches the ground.
    gib.verticalSpeed = -60.0f + 200.0f / 60;
    gib.Update(1.0f / 60);
    // Tells just that the gib landed; whether a splat followed is for the caller to check in the
    // level's record.
    return gib.height == 0;
}

TEST(ExplosionsInAStandInLevel, AGoryBurstGoesIntoTheLevelsParticlesAndItsGibsSplatOntoItsFloor) {
    Vorn::g_rng.Seed(5);
    // Declared before the manager, so it is destroyed after it and the manager's level pointer
    // stays good throughout.
    StandInBlastLevel level;
    Vorn::SmartPtr<ExplosionManager> explosions = new ExplosionManager();
    explosions->SetLevel(&level);
    explosions->AddExplosion(Vector<float>(100, 100), kGrenade, true, ShotType::Grenade);
    ASSERT_EQ(level.particles->GetEmitters().size(), 1u);
    std::unique_ptr<Particle> made(explosions->gibFunctor->Create(1, 2, 300, 300));
    auto* gib = dynamic_cast<GibParticle*>(made.get());
    ASSERT_NE(gib, nullptr);
    ASSERT_TRUE(LandsWithASplat(*gib));
    ASSERT_EQ(level.splats.size(), 1u);
    EXPECT_EQ(level.splats[0].x, gib->x);

    // Handed back: no burst and no splat, though the blast still grows and fades.
    explosions->SetLevel(nullptr);
    // The count of 2 below shows that this explosion joins the list without a level, while the
    // emitter count stays at the 1 from before.
    explosions->AddExplosion(Vector<float>(100, 100), kGrenade, true, ShotType::Grenade);
    EXPECT_EQ(level.particles->GetEmitters().size(), 1u);
    EXPECT_EQ(explosions->GetExplosions().Size(), 2u);
    // The functor still makes gibs after the level is taken back. This one lands as well, but the
    // splat count must stay at 1: it may not reach the former level.
    std::unique_ptr<Particle> unplaced(explosions->gibFunctor->Create(1, 2, 300, 300));
    ASSERT_TRUE(LandsWithASplat(static_cast<GibParticle&>(*unplaced)));
    EXPECT_EQ(level.splats.size(), 1u);
}

} // namespace

namespace {

// Blasts read through the steering grid against blasts that walk the whole list: the same world is blasted once
// each way (the random generator reseeded, the hurt-sound throttle open) and every entity's hit points, speed,
// flags and last damage, the random draws and the survivors of the reaping must agree bit for bit.
class GridBlasts : public Explosions {
protected:
    struct Blast {
        float x, y, radius;
    };
    // One world and the blasts played on it. A null afterFill leaves the world as the grid
    // recorded it, and exact is what the grid must report once afterFill has run.
    struct Case {
        const char* name;
        std::vector<Blast> blasts;
        std::function<void(EntityManager&, GameManager&)> afterFill;   // what happens between the fill and the blasts
        bool exact;                                    // whether the grid answers (else the walk runs)
    };
    struct Outcome {
        // Seven floats for each entity in list order, so a difference in order shows up just like
        // a difference in value.
        std::vector<float> numbers;
        std::uint32_t nextDraw = 0;
        std::size_t survivors = 0;
        // The sizes are compared before the bytes, so memcmp stays within both arrays.
        bool operator==(const Outcome& other) const {
            // Compared as bits, so NaN equals NaN and -0 differs from 0.
            return nextDraw == other.nextDraw && survivors == other.survivors &&
                   numbers.size() == other.numbers.size() &&
                   std::memcmp(numbers.data(), other.numbers.data(), numbers.size() * sizeof(float)) == 0;
        }
    };

    // A crowd around the cell corner at (64, 64): on both sides of the borders, exactly on radii of the blasts
    // at (64, 64), on one another, far off the grid, and one with a NaN position. Low hit points, so blasts kill.
    void Crowd() {
        const float inf = std::numeric_limits<float>::infinity();
        const float places[][2] = {
            {64, 64},   {63.99f, 64}, {64, 63.99f}, {0, 64},     {128, 64},  {64, 0},     {64, 128},  {94, 64},
            {64, 34},   {-10, -10},   {-64, 64},    {200, 200},  {64, 214},  {214, 64},   {100, 100}, {100, 100},
            {3500, 64}, {-800, -900}, {1e7f, 64},   {64, -inf},  {5, 6},     {127.9f, 0}, {191, 191}, {30, 90},
        };
        int i = 0;
        for (const auto& p : places) {
            // Cycles through eleven consecutive types, so the comparison does not rest on how a
            // single kind of monster takes a blast.
            Entity* e = Monster(p[0], p[1], Entity::OctopusSimple + i % 11);
            // Written straight into the fields, so the borders, rims and infinities are exactly
            // the listed values whatever spawning did with them.
            e->x = p[0];
            e->y = p[1];
            // Runs from 0.4 to 1.0 in steps of 0.1 and then repeats. A blast of up to 1.5
            // therefore kills some and spares others, which gives the reaping something to differ
            // on.
            e->hitPoints = 0.4f + 0.1f * float(i++ % 7);
        }
        Entity* odd = Monster(70, 70);
        // Set after spawning. Comparisons with NaN are false, so the grid and the walk must treat
        // this one alike without relying on an ordering.
        odd->x = std::numeric_limits<float>::quiet_NaN();
        Entity* player = Player(66, 60);
        player->x = 66;
        player->y = 60;
        player->hitPoints = 100;
    }

    // Builds the world anew, fills the grid, applies the case's change and then the blasts, with
    // grid choosing how they find their targets. Everything but that choice is the same in both
    // calls, so a different outcome points to the query.
    Outcome Play(const Case& c, bool grid) {
        while (entities->GetEntities().Size() > 0) {
            Entity* first = nullptr;
            // Finds the first entity and removes it after the walk has ended, rather than changing
            // the list while it is being walked.
            entities->GetEntities().ForEach([&](Entity* e) { first = first ? first : e; });
            entities->RemoveEntity(first);
        }
        game->state.player = nullptr;
        Crowd();
        Steering::FillSegmentTable(game->state);
        if (c.afterFill)
            c.afterFill(*entities, *game);
        explosions->gridQueries = grid;
        // Seeded right before the blasts, so draws made while building the crowd do not shift the
        // ones being compared.
        Vorn::g_rng.Seed(77);
        entities->hurtSoundCountdown = 0;
        // The grid calls itself exact just inside this stretch, so the blasts have to run within
        // it; outside, the grid path would not be taken at all.
        game->state.segmentTable.HoldStill([&] {
            EXPECT_EQ(game->state.segmentTable.Exact(entities->GetEntities().Size()), c.exact) << c.name;
            for (const Blast& b : c.blasts) {
                ExplosionParams params = kGrenade;
                params.blastRadius = b.radius;
                // Called directly because AddExplosion refuses a zero radius, and the odd radii in
                // the table have to reach the blast code itself.
                explosions->ApplyBlast(Explosion(Vector<float>(b.x, b.y), params, ShotType::Grenade));
                entities->hurtSoundCountdown = 0;   // every blast may take a hurt sound
            }
        });
        Outcome outcome;
        // Read before the reaping, so entities the blasts killed still have their final hit points
        // and damage kind compared.
        entities->GetEntities().ForEach([&](const Entity* e) {
            outcome.numbers.insert(outcome.numbers.end(), {e->x, e->y, e->hitPoints, e->velocity.x, e->velocity.y,
                                                           float(e->flags), float(e->lastDamageKind)});
        });
        // One more draw after the blasts: if one way had used more or fewer random numbers, the
        // generators would stand at different places and this value would give it away.
        outcome.nextDraw = Vorn::g_rng.GetInt();
        entities->GrimReaper();
        outcome.survivors = entities->GetEntities().Size();
        // Back to the grid, so that a later use of this manager does not silently keep walking the
        // list.
        explosions->gridQueries = true;
        return outcome;
    }
};

TEST_F(GridBlasts, GiveWhatTheWalkGives) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"inside one cell", {{20, 20, 30}}, nullptr, true},
        {"wider than a cell, borders and rims", {{64, 64, 150}}, nullptr, true},
        {"rim exactly on entities", {{64, 64, 30}}, nullptr, true},
        {"zero radius on an entity", {{64, 64, 0}}, nullptr, true},
        {"negative radius", {{64, 64, -90}}, nullptr, true},
        {"NaN radius", {{64, 64, nan}}, nullptr, true},
        {"infinite radius", {{64, 64, inf}}, nullptr, true},
        {"NaN centre", {{nan, 64, 90}}, nullptr, true},
        {"off the grid", {{3500, 64, 100}, {-800, -900, 40}, {1e7f, 64, 5}}, nullptr, true},
        {"many in one step", {{64, 64, 90}, {100, 100, 40}, {0, 0, 200}, {64, 64, 90}, {191, 191, 1}}, nullptr,
         true},
        {"moved across a border after the fill",
         {{300, 300, 40}},
         [](EntityManager& entities, GameManager&) {
             // The monster from (200, 200) lands about 1.4 from the blast at (300, 300), and no
             // other member of the crowd is within its radius of 40. A query that trusted the old
             // cell would miss the sole victim, so the grid must admit it is no longer exact.
             entities.GetEntities().ForEach([](Entity* e) {
                 if (e->x == 200 && e->y == 200)
                     e->x = e->y = 301;
             });
         },
         false},
        {"moved within its cell after the fill",
         {{64, 64, 90}},
         [](EntityManager& entities, GameManager&) {
             // Both monsters at (100, 100) move to (110, 110) without leaving their cell, so the
             // grid stays usable. Their distance from (64, 64) grows from about 50.9 to 65.1,
             // cutting the damage from about 0.65 to 0.42; a query working with positions copied
             // at the fill would get this wrong.
             entities.GetEntities().ForEach([](Entity* e) {
                 if (e->x == 100 && e->y == 100)
                     e->x = e->y = 110;
             });
         },
         true},
        {"spawned after the fill", {{64, 64, 90}}, [](EntityManager& entities, GameManager&) { entities.AddEntity(60, 60, Entity::OctopusSimple)->x = 60; }, false},
        {"removed after the fill",
         {{64, 64, 90}},
         [](EntityManager& entities, GameManager&) {
             // The victim stands 30 from the blast centre, well inside the radius, so a grid that
             // still listed it would be noticed. It is remembered here and removed once the walk
             // is over.
             Entity* last = nullptr;
             entities.GetEntities().ForEach([&](Entity* e) {
                 if (e->x == 94)
                     last = e;
             });
             // Removal also takes the entity out of the grid: the linked count and the list size
             // both fall by one, and the grid remains exact. Unlinking alone, as in the next case,
             // lowers just the count.
             entities.RemoveEntity(last);
         },
         true},
        {"left the grid (a bite's unlink)",
         {{64, 64, 90}},
         [](EntityManager&, GameManager& game) { game.state.segmentTable.Unlink(game.state.player); },
         false},
    };
    for (const Case& c : cases) {
        const Outcome walked = Play(c, false);
        const Outcome queried = Play(c, true);
        EXPECT_TRUE(walked == queried) << c.name;
    }
}

TEST_F(GridBlasts, OrdinalsFollowTheListAndTheGridIsExactOnlyWhenStill) {
    Crowd();
    Steering::FillSegmentTable(game->state);
    SegmentTable& grid = game->state.segmentTable;
    // Ordinals count from 0 in list order, which lets a grid query put the entities it finds back
    // into the order a walk would meet them.
    int expected = 0;
    entities->GetEntities().ForEach([&](const Entity* e) { EXPECT_EQ(grid.Ordinal(e), expected++); });
    EXPECT_EQ(grid.Linked(), entities->GetEntities().Size());
    EXPECT_FALSE(grid.Exact(grid.Linked()));   // outside a still stretch nobody vouches for the positions
    grid.HoldStill([&] {
        EXPECT_TRUE(grid.Exact(grid.Linked()));
        // A list one longer than the linked count means an entity the grid does not know, so even
        // in a still stretch it may not answer.
        EXPECT_FALSE(grid.Exact(grid.Linked() + 1));
    });
    // Spawned after the fill and so not in the grid; -1 marks that, as it does for the player once
    // unlinked.
    Entity* spawned = Monster(10, 10);
    EXPECT_EQ(grid.Ordinal(spawned), -1);
    grid.Unlink(game->state.player);
    EXPECT_EQ(grid.Ordinal(game->state.player), -1);
    // One entity is listed but was never linked and another was unlinked but is still listed, so
    // the two counts differ by 2.
    EXPECT_EQ(grid.Linked() + 2, entities->GetEntities().Size());
}

TEST_F(GridBlasts, OrdinalsSurviveTheTableGrowingPastItsFirstSize) {
    // Integer division puts the 1500 monsters in five rows of 300, at y = 0, 7, 14, 21 and 28.
    for (int i = 0; i < 1500; ++i)
        Monster(float(i % 300), float(i / 300) * 7);
    Steering::FillSegmentTable(game->state);
    int expected = 0;
    // One flag in place of 1500 separate checks. After a mismatch the && also stops expected from
    // advancing, which does no harm because the flag stays false from then on.
    bool inOrder = true;
    entities->GetEntities().ForEach(
        [&](const Entity* e) { inOrder = inOrder && game->state.segmentTable.Ordinal(e) == expected++; });
    EXPECT_TRUE(inOrder);
    Steering::FillSegmentTable(game->state);   // a second fill reuses the grown table
    // The count starts over while the flag is kept, so the last check covers both fills.
    expected = 0;
    entities->GetEntities().ForEach(
        [&](const Entity* e) { inOrder = inOrder && game->state.segmentTable.Ordinal(e) == expected++; });
    EXPECT_TRUE(inOrder);
}

} // namespace
