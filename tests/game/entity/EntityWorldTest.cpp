// Entities in a stand-in world and in none: what the states, the reaper and the manager ask of the level reaches
// the world handed to the manager, with no game manager anywhere, and so do the missions and the audio of the
// services the world was handed; a bare manager's entities live and die alone.
#include "engine/base/RNG.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "game/audio/AudioManager.h"
#include "game/core/ShotType.h"
#include "game/audio/SoundTable.h"
#include "game/entity/EffectShield.h"
#include "game/entity/EntityManager.h"
#include "game/entity/EntityWorld.h"
#include "game/progression/Stats.h"
#include "game/services/Services.h"
#include "game/world/AnimSurfWrap.h"
#include "tests/game/audio/AudioTestSupport.h"
#include "tests/game/support/HandedMissions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace EntityTests {
namespace {

using namespace KrellixAI;

// Records every event; answers as a level with no obstacles, map, script or effects would.
class StandInWorld : public EntityWorld {
public:
    Entity* GetPlayer() const override { return player; }
    ObstacleManager* GetObstacles() const override { return nullptr; }
    Map* GetMap() const override { return nullptr; }
    // The bounds lie a billion units out, so entities placed a few hundred units from the origin
    // stay far from any edge.
    const float* GetWorldBounds() const override { return bounds; }
    Vorn::Lua* GetLua() const override { return nullptr; }
    Stats* GetStats() const override { return stats; }
    AnimationSet* GetAnimationSet(int, int) const override { return nullptr; }
    Vorn::AnimatedSurface* GetStunStars() const override { return nullptr; }
    RenderableManager* GetRenderables() const override { return nullptr; }
    ParticleSystem* GetParticles() const override { return nullptr; }
    ParticleFunctor* GetGibFunctor() const override { return nullptr; }
    bool IsPausedInMenu() const override { return false; }
    float GetWeaponBoostTime() const override { return 0; }
    float GetRollingHitFactor() const override { return 1.0f; }
    // Gives the same factor whatever the arguments, so a test sets one field to scale the hits
    // that ask for it.
    float GetDamageFactor(int, int) override { return damageFactor; }
    float GetContactDamageFactor(int, int) override { return 1.0f; }
    bool IsBlockedByObstacle(const Vector<float>&) const override { return false; }
    Vector<float> GetLineOfSightAvoidance(const Entity*, float, float) const override { return Vector<float>(); }
    // Returns the member itself, so a change a test makes to services is there for the next caller
    // that asks.
    const Services& GetServices() const override { return services; }

    // The pointer is kept for comparison and must not be followed later, as the entity may be gone
    // by then. Clearing player keeps GetPlayer from handing out a removed entity.
    void OnEntityRemoved(Entity* entity) override {
        removed.push_back(entity);
        if (player == entity)
            player = nullptr;
    }
    void OnEntityManagerGone(EntityManager*) override { log.push_back("manager gone"); }
    Vorn::SmartPtr<AnimSurfWrap> AddAnimation(Vorn::Surface*, const Vector<float>&, bool) override {
        log.push_back("animation");
        return nullptr;
    }
    void AddImpactAnimation(const Vector<float>&, const Vector<float>&, bool, bool) override { log.push_back("impact"); }
    void AddSplats(const Vector<float>&, int count) override { splats.push_back(count); }
    void AddExplosionMark(const Vector<float>&) override { log.push_back("mark"); }
    void AddSelfExplosion(const Vector<float>&, const float (&)[6]) override { log.push_back("self explosion"); }
    void DropOrb(float x, float y, float lifetime) override { orbs.push_back({x, y, lifetime}); }
    // cash and cashValues grow together, so entry i of one belongs to entry i of the other.
    void DropCash(float x, float y, float lifetime, int value) override {
        cash.push_back({x, y, lifetime});
        cashValues.push_back(value);
    }
    void KillPlayer(Entity*) override { log.push_back("kill player"); }
    void KillMonster(Entity*) override { log.push_back("kill monster"); }
    void AddDirectionalDeath(Entity*) override { log.push_back("directional death"); }
    void ShowTutorial2() override { log.push_back("tutorial 2"); }
    void HoundShot() override { ++houndShots; }
    void AddEnemyLaunchEffect(Entity*, int side) override { launchSides.push_back(side); }
    void AddShot(Entity* owner, float, float, float, float, float, float, float, int shotType, int, int, bool,
                 bool deferred) override {
        shots.push_back(Shot{owner, shotType, deferred});
    }

    struct Drop {
        float x, y, lifetime;
    };
    struct Shot {
        Entity* owner;
        int type;
        bool deferred;
    };
    Entity* player = nullptr;
    Stats* stats = nullptr;
    Services services;
    float damageFactor = 1.0f;
    float bounds[4] = {-1e9f, -1e9f, 1e9f, 1e9f};
    std::vector<std::string> log;
    std::vector<Entity*> removed;
    std::vector<int> splats;
    std::vector<Drop> orbs, cash;
    std::vector<int> cashValues;
    int houndShots = 0;
    std::vector<int> launchSides;
    std::vector<Shot> shots;
};

// The world, the statistics and the Lua state last for the whole test, while the manager can be
// remade in between. Records in the world therefore pile up across managers until the test ends.
class WorldOfEntities : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random draws, such as splat counts, the same on each run.
        Vorn::g_rng.Seed(7);
        world.stats = &stats;
        // Set apart from the row's 10 hit points, so a test can tell which of the two a player was
        // given.
        stats.SetPlayerHP(100);
        MakeManager();
    }
    void TearDown() override {
        manager = nullptr;
        // The missions test puts a registry here; it is dropped after the manager, whose entities
        // may still use it while they go.
        Vorn::g_registry = nullptr;
    }

    // A fresh manager in the world: it arms its missions from the world's services as it is made.
    void MakeManager() {
        // Released first, so the old manager's farewell calls reach the world before the new one
        // is made. With the assignment below alone, the new manager would be built while the old
        // one still lived.
        manager = nullptr;
        manager = new EntityManager(lua.Get(), &world);
        EntityTypeData row;
        row.hitPoints = 10;
        row.speed = 1;
        row.orbCount = 1;
        row.xp = 5;
        row.points = 100;
        for (int type = 0; type < Entity::kTypeCount; ++type)
            manager->SetEntityData(type, row);
    }

    Entity* AddPlayer(float x, float y) {
        // The world learns of the player once AddEntity has returned; during the call GetPlayer
        // still gives the earlier value.
        world.player = manager->AddEntity(x, y, Entity::Player);
        return world.player;
    }
    // Steps the manager until done() or the limit; whether done() came true.
    template <class Done>
    bool StepUntil(Done&& done, int limit) {
        // The condition is tested before each step, so one that already holds costs no step, and
        // stepping stops as soon as it comes true. A limit of 600 is ten seconds of play.
        for (int i = 0; i < limit && !done(); ++i)
            manager->Update(1.0f / 60.0f);
        return done();
    }

    Vorn::SmartPtr<Vorn::Lua> lua = new Vorn::Lua();
    Stats stats;
    StandInWorld world;
    Vorn::SmartPtr<EntityManager> manager;
};

TEST_F(WorldOfEntities, EntitiesReachTheWorldTheirManagerWasHanded) {
    Entity* monster = manager->AddEntity(500, 500, Entity::OctopusSimple);
    EXPECT_EQ(monster->GetManager(), manager.Get());
    EXPECT_EQ(monster->World(), &world);
    EXPECT_EQ(world.log, (std::vector<std::string>{}));   // no spawn animation without its picture
    // The entity has no world of its own to fall back on: cutting the manager's link shows at once
    // in the monster's answer.
    manager->SetWorld(nullptr);
    EXPECT_EQ(monster->World(), nullptr);
    Entity bare;
    EXPECT_EQ(bare.World(), nullptr);
}

// The same row serves both managers, so the difference between 100 and 10 comes from the world's
// statistics alone.
TEST_F(WorldOfEntities, ThePlayerTakesItsHitPointsFromTheWorldsStatistics) {
    EXPECT_FLOAT_EQ(AddPlayer(100, 100)->hitPoints, 100.0f);
    Vorn::SmartPtr<EntityManager> bare = new EntityManager(lua.Get(), nullptr);
    bare->SetEntityData(Entity::Player, manager->GetTypeData(Entity::Player));
    EXPECT_FLOAT_EQ(bare->AddEntity(100, 100, Entity::Player)->hitPoints, 10.0f) << "the row's, without a world";
}

// One kill is followed through every report: the hit leaves the monster in the list, and
// GrimReaper then credits the kill, makes the drops and removes it.
TEST_F(WorldOfEntities, TheReapersKillCreditAndDropsReachTheStandIn) {
    Entity* monster = manager->AddEntity(500, 500, Entity::OctopusSimple);
    EntityTypeData row = manager->GetTypeData(Entity::OctopusSimple);
    // A chance of 1 makes the drops certain. The row is changed after the monster was added, so
    // the test also shows that the drop data is looked up at death.
    row.dropChance = 1.0f;
    row.dropCash = 7;
    manager->SetEntityData(Entity::OctopusSimple, row);
    monster->Hit(0, 11);   // to -1: a kill, not an overkill
    manager->GrimReaper();

    EXPECT_EQ(world.log, (std::vector<std::string>{"kill monster", "tutorial 2"}));
    // An ASSERT, as the lines below index the list and would read past its end if it were empty.
    ASSERT_EQ(world.splats.size(), 1u);
    // The count is drawn at random, so the range from 2 to 4 is checked and not one value.
    EXPECT_GE(world.splats[0], 2);
    EXPECT_LE(world.splats[0], 4);
    EXPECT_EQ(stats.score, 100);
    EXPECT_EQ(stats.experience, 5);
    ASSERT_EQ(world.orbs.size(), 1u);
    // The orb lands 0.1 off the monster's y of 500.
    EXPECT_FLOAT_EQ(world.orbs[0].y, 500.1f);
    EXPECT_FLOAT_EQ(world.orbs[0].lifetime, 3.0f);
    ASSERT_EQ(world.cash.size(), 1u);
    EXPECT_FLOAT_EQ(world.cash[0].lifetime, 15.0f);
    EXPECT_EQ(world.cashValues, (std::vector<int>{7}));
    // Compares addresses only; the monster has been removed and must not be read any more.
    EXPECT_EQ(world.removed, (std::vector<Entity*>{monster}));
    EXPECT_EQ(manager->Count(), 0);
}

TEST_F(WorldOfEntities, TheWorldsDamageFactorAndThePlayersDeathGoThroughTheWorld) {
    Entity* player = AddPlayer(100, 100);
    world.damageFactor = 0.5f;
    player->Hit(1, 40);
    // Half of 40 is 20, so 100 drops to 80.
    EXPECT_FLOAT_EQ(player->hitPoints, 80.0f);
    // Half of 200 is 100, which takes the remaining 80 to -20 and leaves the player for the
    // reaper.
    player->Hit(1, 200);
    manager->GrimReaper();
    ASSERT_EQ(world.log.size(), 1u);
    EXPECT_EQ(world.log[0], "kill player");
    EXPECT_EQ(world.player, nullptr) << "the removal told the world";
}

// The hound stands 150 units left of the player and is turned towards it, so it need not look
// around first. Stepping stops when the count is exactly 5, and the launch sides alternate from 0,
// so five shots both begin and end on side 0.
TEST_F(WorldOfEntities, AShootingHoundFiresItsBurstThroughTheStandIn) {
    AddPlayer(650, 500);
    Entity* hound = manager->AddEntity(500, 500, Entity::HoundShooting);
    hound->look = Vector<float>(1, 0);
    ASSERT_TRUE(StepUntil([&] { return world.houndShots == 5; }, 600));
    EXPECT_EQ(world.launchSides, (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(WorldOfEntities, AnElectricFloaterQueuesDeferredShotsWithTheStandIn) {
    AddPlayer(600, 500);
    Entity* floater = manager->AddEntity(500, 500, Entity::FloaterElectric);
    floater->look = Vector<float>(1, 0);
    // Waits at most 120 steps, two seconds, for the attack state; the frame set below would mean
    // nothing in another state.
    ASSERT_TRUE(StepUntil([&] { return floater->stateMachine.GetCurrentName() == "ElectricAttack"; }, 120));
    // Puts the attack's animation on frame 5 and stops it by hand, as this world supplies no
    // animation set. The single Update that follows is then enough to queue the shots.
    floater->frameIndex = 5;
    floater->frameTimer = 0;
    floater->animating = false;
    manager->Update(1.0f / 60.0f);
    ASSERT_FALSE(world.shots.empty());
    // Looks at the last shot, since one attack may queue several.
    EXPECT_EQ(world.shots.back().owner, floater);
    EXPECT_EQ(world.shots.back().type, 7);
    EXPECT_TRUE(world.shots.back().deferred);
}

// Entities are reported in the order they were added. The removals and the log are separate lists,
// so the test does not fix whether the manager's own farewell comes before or after them.
TEST_F(WorldOfEntities, TheManagersEndTellsTheWorldOfEveryEntityAndOfItself) {
    Entity* player = AddPlayer(100, 100);
    Entity* monster = manager->AddEntity(300, 300, Entity::HoundSimple);
    manager = nullptr;
    EXPECT_EQ(world.removed, (std::vector<Entity*>{player, monster}));
    EXPECT_EQ(world.player, nullptr);
    EXPECT_EQ(world.log, (std::vector<std::string>{"manager gone"}));
}

// The kill clocks, the kill counters and the fish glop report to the missions of the world's services, never to
// the global instance (active for the same type here); a world without missions reports to none.
TEST_F(WorldOfEntities, MissionsReportToTheMissionsOfTheWorldsServicesOnly) {
    struct Case {
        const char* name;
        int type;
        // Runs against a manager and registry made new for the pass, so each play must set up its
        // own counter and entities.
        std::function<void()> play;
    } cases[] = {
        {"20 s without a kill", 4, [this] { StepUntil([] { return false; }, 21 * 60); }},
        {"the hundredth kill", 18,
         [this] {
             // Starts the counter one short, so a single kill makes the hundredth. It is set
             // inside the play because each pass replaces the registry.
             Vorn::g_registry->SetInt("/krellix/mission/kill100", 99);
             manager->AddEntity(500, 500, Entity::OctopusSimple)->Hit(0, 11);
             manager->GrimReaper();
         }},
        {"the tenth glop on the player", 94,
         [this] {
             // Nine are already counted, so this one hit is the tenth; it does no damage, which
             // leaves the player alive.
             Vorn::g_registry->SetInt("/krellix/mission/phlegm", 9);
             AddPlayer(100, 100)->Hit(ShotType::FishGlop, 0);
         }},
    };
    for (const Case& c : cases) {
        // Each case runs twice, with the missions handed in and without, which makes six passes.
        for (bool handedIn : {true, false}) {
            // A new registry keeps counters and mission progress of the last pass out of this one.
            Vorn::g_registry = new Vorn::Registry();
            Vorn::SmartPtr<Mission> handed = GameTest::HandedMissions(c.type);
            Vorn::SmartPtr<Mission> global = new Mission();
            global->Load();
            // Checks the setup: the global instance must be the one made here and active for the
            // same type, or the last check of the pass would prove nothing.
            ASSERT_EQ(Mission::s_instance, global.Get());
            ASSERT_TRUE(global->IsTypeActive(c.type));
            // Has to come before MakeManager, because the manager arms its missions while it is
            // being made.
            world.services.missions = handedIn ? handed.Get() : nullptr;
            MakeManager();
            c.play();
            // A finished mission is no longer active, so the handed missions must have ended their
            // type when the world had them and still be running when it did not.
            EXPECT_EQ(handed->IsTypeActive(c.type), !handedIn) << c.name << (handedIn ? "" : ", none handed in");
            EXPECT_TRUE(global->IsTypeActive(c.type)) << c.name << ": the global instance is never reached";
            // The manager goes while both mission objects still exist, as they leave scope at the
            // end of the pass. The world's pointers are then cleared so that the next pass starts
            // without them.
            manager = nullptr;
            world.player = nullptr;
            world.services.missions = nullptr;
        }
    }
}

// Without a world the entities still step, take hits at full strength and die, telling no one.
TEST_F(WorldOfEntities, ABareManagersEntitiesLiveAndDieAlone) {
    Vorn::SmartPtr<EntityManager> bare = new EntityManager(lua.Get(), nullptr);
    bare->SetEntityData(Entity::HoundShooting, manager->GetTypeData(Entity::HoundShooting));
    Entity* hound = bare->AddEntity(500, 500, Entity::HoundShooting);
    for (int i = 0; i < 300; ++i)
        bare->Update(1.0f / 60.0f);
    EXPECT_NE(hound->stateMachine.GetCurrentName(), "HoundShoot") << "no player without a world";
    // With no world to ask for a factor the full 10 counts: 10 - 10 = 0, and exactly 0 is enough
    // for the reaper to take the hound.
    hound->Hit(1, 10);
    EXPECT_FLOAT_EQ(hound->hitPoints, 0.0f);
    bare->GrimReaper();
    EXPECT_EQ(bare->Count(), 0);
    // Released before the checks, so that a farewell call from the bare manager would show in the
    // log too.
    bare = nullptr;
    EXPECT_TRUE(world.log.empty());
    EXPECT_EQ(world.houndShots, 0);
}

// Entity sounds play on the audio manager of the world's services, which here is not the global instance.
class EntitySoundsInAWorld : public AudioTest::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        MakeMixer();
        audio = new AudioManager();
        // With no global instance, a sound that went there instead of to the world's services
        // would not reach this audio manager.
        AudioManager::s_instance = nullptr;
        // Long enough to be still playing when the test looks.
        for (int sfx : {int(SFX_HOUND_SHOOTING_DIE), int(SFX_SHIELD1)})
            WriteSound(std::string("audioandroid/") + SoundTable::kRows[sfx].file, kValue, 44100);
        // Loads after the two files have been written, as it can only find what is there by then.
        audio->LoadSounds();
        manager = new EntityManager(lua.Get(), &world);
        manager->SetEntityData(Entity::HoundShooting, EntityTypeData());
        manager->SetEntityData(Entity::Player, EntityTypeData());
    }
    void TearDown() override {
        // The manager goes first, because an entity's shield may still stop its loop on the audio
        // manager as it is destroyed. The base fixture is torn down last, in the reverse of SetUp.
        manager = nullptr;
        audio = nullptr;
        AudioFixture::TearDown();
    }

    Vorn::SmartPtr<Vorn::Lua> lua = new Vorn::Lua();
    StandInWorld world;
    Vorn::SmartPtr<AudioManager> audio;
    Vorn::SmartPtr<EntityManager> manager;
};

TEST_F(EntitySoundsInAWorld, ADeathSoundPlaysOnTheWorldsAudioAndOnNoneWithoutIt) {
    for (bool handedIn : {true, false}) {
        world.services.audio = handedIn ? audio.Get() : nullptr;
        // Removes the hound directly, without a hit or the reaper, so the removal itself is what
        // asks for the death sound.
        manager->RemoveEntity(manager->AddEntity(100, 100, Entity::HoundShooting));
        EXPECT_EQ(Vorn::g_mixer->GetChannelCount(), handedIn ? 1 : 0) << (handedIn ? "handed in" : "none");
        // Lets the first pass's sound run out; a channel still playing would be counted in the
        // second pass, which expects 0.
        WaitForSilence();
    }
}

// The world's audio is taken away and the manager's link to the world is cut while the loop runs,
// so the shield can stop it only through the audio manager it kept from the start. The fixture's
// own pointer keeps that manager alive.
TEST_F(EntitySoundsInAWorld, TheShieldStopsItsLoopOnTheAudioItStartedOnAfterTheWorldHasGone) {
    world.services.audio = audio.Get();
    Entity* player = manager->AddEntity(100, 100, Entity::Player);
    auto* shield = new EffectShield(player, nullptr, 1.0f);
    player->AddEffect(shield);
    shield->SetActive(true);
    EXPECT_TRUE(audio->IsLooping(SFX_SHIELD1));
    world.services.audio = nullptr;
    manager->SetWorld(nullptr);
    manager = nullptr;   // the player and its shield go, the shield still on
    EXPECT_FALSE(audio->IsLooping(SFX_SHIELD1));
}

} // namespace
} // namespace EntityTests
