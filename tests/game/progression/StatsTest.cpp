// Statistics of a level run: score at the rounded multiplier, orbs and decay, kill chains, experience levels,
// perks.

#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/level/GameManager.h"
#include "game/pickup/PickupManager.h"
#include "game/progression/Mission.h"
#include "game/progression/Stats.h"
#include "tests/game/progression/ProgressionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KrellixAI;

namespace {

using KrellixAI::Stats;

// Checks the statistics record first on its own, then with a level attached. The plain tests build
// a fresh record, feed it points, experience or time, and read its public fields. The later ones
// hand it a level through SetPlayedIn, which arms the railgun mission from that level's mission
// list, so the missions must be loaded before that call. From then on kills and perks reach the
// level's script, whose functions log to a call list that TakeCalls reads and empties, so each
// check sees just the calls since the last one.
class StatsTest : public ProgressionTest::Fixture {};

TEST_F(StatsTest, AFreshRecordStartsAtLevelOneWithTheBareThresholds) {
    Vorn::SmartPtr<Stats> stats = new Stats();
    EXPECT_EQ(stats->level, 1);
    EXPECT_EQ(stats->score, 0);
    EXPECT_EQ(stats->multiplier, 1.0f);
    EXPECT_EQ(stats->chainCounter, 1);
    EXPECT_EQ(stats->bestMultiplier, 1);
    EXPECT_EQ(stats->GetThresholds(), (std::vector<int>{0, Stats::kThresholdSentinel}));
    // Progress is the share still to go, so it falls as experience grows. With 250000000 earned
    // from 0, a result of 0.75 puts the sentinel at 1000000000.
    stats->AddXp(250000000);
    EXPECT_FLOAT_EQ(stats->GetLevelProgress(), 0.75f);
}

TEST_F(StatsTest, TheDecayRateFollowsTheEntityCount) {
    struct Case {
        int entities;
        // The rate is flat up to 30 entities and from 130 on, and rises by 0.000014 for each
        // entity between: 31 gives 0.0006 + 0.000014 = 0.000614, and 129 gives 0.0006 + 99 *
        // 0.000014 = 0.001986.
        float rate;
    } cases[] = {{0, 0.0006f}, {30, 0.0006f}, {31, 0.000614f}, {129, 0.001986f}, {130, 0.002f}, {500, 0.002f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Stats::DecayRate(c.entities), c.rate, 1e-7f) << c.entities;
}

TEST_F(StatsTest, OrbsRaiseTheMultiplierByWholeStepsAndItDecaysBackToOne) {
    Vorn::SmartPtr<Stats> stats = new Stats();
    for (float expected : {2.0f, 3.0f, 4.0f}) {
        stats->IncreaseMultiplier();
        EXPECT_EQ(stats->multiplier, expected);
    }
    EXPECT_EQ(stats->bestMultiplier, 4);
    // The whole accumulated decay comes off every frame, so it falls ever faster.
    stats->Update(1.0f, 10);
    EXPECT_NEAR(stats->multiplier, 4.0f - 0.0006f, 1e-6f);
    stats->Update(1.0f, 10);
    EXPECT_NEAR(stats->multiplier, 4.0f - 0.0006f - 0.0012f, 1e-6f);
    // Even a full 0.0006 taken off in each of these 1200 calls would come to just 0.72, so only
    // the growing loss can bring the multiplier down by about 3.
    for (int frame = 0; frame < 1200; ++frame)
        stats->Update(1.0f / 60.0f, 10);
    // An exact comparison, because the fall stops at 1 instead of overshooting it. The best
    // multiplier keeps its peak.
    EXPECT_EQ(stats->multiplier, 1.0f);
    EXPECT_EQ(stats->bestMultiplier, 4);
}

TEST_F(StatsTest, PointsAreScoredAtTheRoundedMultiplier) {
    struct Case {
        float multiplier;
        // A half rounds up: 2.5 scores 10 * 3 = 30, while 2.4 scores 20 and 3.49 still scores 30.
        int score;
    } cases[] = {{1.0f, 10}, {2.4f, 20}, {2.5f, 30}, {3.49f, 30}};
    for (const Case& c : cases) {
        Vorn::SmartPtr<Stats> stats = new Stats();
        // Set directly, since orbs raise the multiplier in whole steps and could not produce these
        // fractions.
        stats->multiplier = c.multiplier;
        stats->AddPoints(10);
        EXPECT_EQ(stats->score, c.score) << c.multiplier;
    }
}

TEST_F(StatsTest, ExperienceThatPassesTwoThresholdsGivesTwoLevelsAndEqualingOneGivesNone) {
    Vorn::SmartPtr<Stats> stats = new Stats();
    stats->AddThreshold(100);
    stats->AddThreshold(300);
    stats->AddThreshold(600);
    EXPECT_EQ(stats->GetThresholds(), (std::vector<int>{0, 100, 300, 600, Stats::kThresholdSentinel}));
    // A threshold has to be exceeded: exactly 100 leaves the level at 1 with no pick earned.
    stats->AddXp(100);
    EXPECT_EQ(stats->level, 1);
    EXPECT_EQ(stats->pendingPerkPicks, 0);
    // The total is now 350, past both 100 and 300, so one call must raise two levels and grant a
    // pick for each.
    stats->AddXp(250);
    EXPECT_EQ(stats->level, 3);
    EXPECT_EQ(stats->pendingPerkPicks, 2);
    // Level 3 spans 300 to 600, so 250 of its 300 points are still to go, about 0.83.
    EXPECT_FLOAT_EQ(stats->GetLevelProgress(), (600.0f - 350.0f) / 300.0f);
    // The sentinel is never passed.
    stats->AddXp(Stats::kThresholdSentinel);
    EXPECT_EQ(stats->level, 4);
    // Experience itself is not capped at the sentinel; only the level stops rising, after the last
    // real threshold of 600.
    EXPECT_EQ(stats->experience, Stats::kThresholdSentinel + 350);
}

TEST_F(StatsTest, TheChainRunsOutAfterHalfASecondWithoutAKill) {
    Vorn::SmartPtr<Stats> stats = new Stats();
    stats->AddPoints(1);
    stats->AddPoints(1);
    // The counter rests at 1 and each kill adds one, so it reads one more than the kills in the
    // chain.
    EXPECT_EQ(stats->chainCounter, 3);
    stats->Update(0.3f, 1);
    EXPECT_EQ(stats->chainCounter, 3);
    // The two updates add up to 0.5 seconds without a kill. Reaching the limit is enough to end
    // the chain, and the counter returns to 1, not 0.
    stats->Update(0.2f, 1);
    EXPECT_EQ(stats->chainCounter, 1);
}

// A level as the statistics see it (StatsLevel.h): its script records the calls it gets, and each perk it is told
// to switch on goes into the same record, so the order shows.
class StatsLevelStandIn : public KrellixAI::StatsLevel {
public:
    Vorn::Lua* GetLua() const override { return script.Get(); }
    void SwitchOnPerk(int perk) override {
        // Builds a line of Lua, for perk 7 calls[#calls + 1] = 'switch 7', so the script state
        // must already hold the global table calls.
        std::string line = "calls[#calls + 1] = 'switch " + std::to_string(perk) + "'";
        luaL_dostring(script->GetState(), line.c_str());
    }
    const Services& GetServices() const override { return services; }

    Vorn::SmartPtr<Vorn::Lua> script;
    Services services;
};

TEST_F(StatsTest, TheLevelHandedInHearsEachPerkAfterItsScriptAndKeepsTheRailgunChainsMission) {
    Vorn::SmartPtr<KrellixAI::Mission> missions = new KrellixAI::Mission();
    // The order matters: the registry slot is written before Load reads it, and the list is loaded
    // before SetPlayedIn looks for the mission.
    Vorn::g_registry->SetInt("/krellix/mission/1", Stats::kRailgunMission);
    missions->Load();
    StatsLevelStandIn level;
    level.services.missions = missions.Get();
    level.script = NewScriptState();
    // Greed gets no function here, so its only trace below is the switch entry. IsRailgun answers
    // true, which lets the kill chain count.
    Run(level.script.Get(), "PerkSniper = record('PerkSniper') IsRailgun = record('IsRailgun', true)");
    Vorn::SmartPtr<Stats> stats = new Stats();
    stats->SetPlayedIn(&level);
    ASSERT_TRUE(stats->railgunMissionArmed) << "armed from the missions the level was handed";

    stats->ApplyPerk(KrellixAI::Sniper);
    stats->ApplyPerk(KrellixAI::Greed);
    stats->ApplyPerk(KrellixAI::PerkCount);   // no perk: neither the script nor the level hears of it
    EXPECT_EQ(TakeCalls(level.script.Get()),
              (std::vector<std::string>{"PerkSniper", "switch " + std::to_string(KrellixAI::Sniper),
                                        "switch " + std::to_string(KrellixAI::Greed)}));

    for (int kill = 0; kill < 4; ++kill)
        stats->AddPoints(5);
    // Four kills but a single question: the script is asked about the weapon only when the chain
    // reaches its fourth kill.
    EXPECT_EQ(TakeCalls(level.script.Get()), (std::vector<std::string>{"IsRailgun"}));
    EXPECT_FALSE(missions->IsTypeActive(Stats::kRailgunMission)) << "accomplished in the level's missions";

    stats->SetPlayedIn(nullptr);
    stats->ApplyPerk(KrellixAI::Sniper);
    EXPECT_TRUE(TakeCalls(level.script.Get()).empty()) << "a level no longer handed in hears nothing";
    // The perk flag belongs to the statistics, so it holds without a level.
    EXPECT_TRUE(stats->HasPerk(KrellixAI::Sniper));
}

// A game manager with a gameplay script whose perk and railgun functions record their calls.
class StatsInLevel : public ProgressionTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        missions = new KrellixAI::Mission();
        // Filled in before the game manager is built from these services, so the manager has the
        // mission list from the start.
        services.missions = missions.Get();
        game = new GameManager(services);
        game->state.hud = &hud;
        game->state.lua = NewScriptState();
        // IsRailgun reads the global railgun at each call, so a test can change the weapon midway
        // by assigning that variable. The other functions only log their names.
        Run(game->state.lua.Get(), R"(
            railgun = true
            function IsRailgun() calls[#calls + 1] = "IsRailgun" return railgun end
            for _, name in ipairs({"PerkRunner", "PerkAmmoManiac", "PerkAmmoManiac3", "PerkFastHands",
                                   "PerkComeGetSome", "PerkRegeneration", "PerkRage", "PerkBonusItems",
                                   "PerkEndoskeleton", "PerkSniper", "WeaponBoost", "StopReload"}) do
              _G[name] = record(name)
            end
        )");
        // The managers the perks that change the level act on, and a player for the weapon boost.
        entities = new KrellixAI::EntityManager(game->state.lua, game.Get());
        game->state.entityManager = entities.Get();
        game->state.player = entities->AddEntity(0, 0, KrellixAI::Entity::Player);
        pickups = new KrellixAI::PickupManager(game->state.lua, services);
        pickups->SetLevel(game.Get());
        game->state.pickupManager = pickups.Get();
    }
    void TearDown() override {
        // The game lets go of the pickup manager before the fixture does, and is itself released
        // before the entities and missions it works with.
        game->state.pickupManager = nullptr;
        pickups = nullptr;
        game = nullptr;
        entities = nullptr;
        missions = nullptr;
        Fixture::TearDown();
    }
    // Puts the railgun multikill mission into slot 1.
    void ArmRailgunMission() {
        // Load takes the slot from the registry, so the value goes in first. Calling this again
        // reopens the mission after it was accomplished.
        Vorn::g_registry->SetInt("/krellix/mission/1", Stats::kRailgunMission);
        missions->Load();
    }

    Vorn::SmartPtr<KrellixAI::Mission> missions;
    Services services;   // the level's: its missions are the ones above
    ProgressionTest::StandInHud hud;
    Vorn::SmartPtr<KrellixAI::EntityManager> entities;
    Vorn::SmartPtr<GameManager> game;
    Vorn::SmartPtr<KrellixAI::PickupManager> pickups;
};

TEST_F(StatsInLevel, TheFourthKillOfARailgunChainAccomplishesTheMultikillMission) {
    ArmRailgunMission();
    Vorn::SmartPtr<Stats> stats = new Stats();
    stats->SetPlayedIn(game.Get());
    ASSERT_TRUE(stats->railgunMissionArmed);
    for (int kill = 0; kill < 3; ++kill)
        stats->AddPoints(5);
    EXPECT_TRUE(missions->IsTypeActive(Stats::kRailgunMission));
    // After three kills the counter stands at 4 and the script has not been asked yet; the next
    // kill brings it to 5 and triggers the question.
    EXPECT_TRUE(TakeCalls(game->state.lua.Get()).empty());
    stats->AddPoints(5);
    EXPECT_EQ(TakeCalls(game->state.lua.Get()), (std::vector<std::string>{"IsRailgun"}));
    EXPECT_FALSE(missions->IsTypeActive(Stats::kRailgunMission));
    EXPECT_FALSE(stats->railgunMissionArmed);
    EXPECT_EQ(game->state.hudFeed.missionsAccomplished, (std::vector<int>{1}));
    // The chain goes on, but the flag was dropped with the mission, so a fifth kill asks nothing.
    stats->AddPoints(5);
    EXPECT_TRUE(TakeCalls(game->state.lua.Get()).empty());
}

TEST_F(StatsInLevel, TheMultikillIsArmedAndAccomplishedInTheLevelsMissionsOnly) {
    ArmRailgunMission();
    Vorn::SmartPtr<KrellixAI::Mission> newest = new KrellixAI::Mission();   // the global instance from here on
    // Loaded from the same registry slot, so the global list holds the mission too. Without that,
    // the unarmed check below would pass for the wrong reason.
    newest->Load();
    ASSERT_EQ(KrellixAI::Mission::s_instance, newest.Get());
    Vorn::SmartPtr<Stats> stats = new Stats();
    EXPECT_FALSE(stats->railgunMissionArmed) << "armed by a level's missions, not by the global list";
    stats->SetPlayedIn(game.Get());
    ASSERT_TRUE(stats->railgunMissionArmed);
    for (int kill = 0; kill < 4; ++kill)
        stats->AddPoints(5);
    EXPECT_FALSE(missions->IsTypeActive(Stats::kRailgunMission));
    EXPECT_TRUE(newest->IsTypeActive(Stats::kRailgunMission));

    // A level without missions arms nothing, and handing the numbers back (null) leaves the flag alone.
    Vorn::SmartPtr<GameManager> bare = new GameManager();
    Vorn::SmartPtr<Stats> unarmed = new Stats();
    unarmed->SetPlayedIn(bare.Get());
    EXPECT_FALSE(unarmed->railgunMissionArmed);
    Vorn::SmartPtr<Stats> kept = new Stats();
    // The four kills above closed the mission, so it has to be opened again before another record
    // can be armed by it.
    ArmRailgunMission();
    kept->SetPlayedIn(game.Get());
    kept->SetPlayedIn(nullptr);
    EXPECT_TRUE(kept->railgunMissionArmed);
}

TEST_F(StatsInLevel, AGapInTheChainOrAnotherWeaponKeepsTheMultikillMissionOpen) {
    ArmRailgunMission();
    Vorn::SmartPtr<Stats> stats = new Stats();
    stats->SetPlayedIn(game.Get());
    for (int kill = 0; kill < 3; ++kill)
        stats->AddPoints(5);
    // Half a second ends the chain at three kills. The next kill starts a new one and takes the
    // counter from 1 to 2.
    stats->Update(0.5f, 1);
    stats->AddPoints(5);
    EXPECT_EQ(stats->chainCounter, 2);
    Run(game->state.lua.Get(), "railgun = false");
    // These kills take the counter from 2 to 5, a full chain of four, but the script now answers
    // that the weapon is no railgun.
    for (int kill = 0; kill < 3; ++kill)
        stats->AddPoints(5);
    EXPECT_TRUE(missions->IsTypeActive(Stats::kRailgunMission));
    EXPECT_TRUE(stats->railgunMissionArmed);
}

TEST_F(StatsInLevel, PerksSetTheirFlagCallTheirScriptsAndSwitchTheGameEffects) {
    Vorn::SmartPtr<Stats> stats = new Stats();
    stats->SetPlayedIn(game.Get());
    struct Case {
        int perk;
        // The script calls expected, in order. A higher tier may call its own function before the
        // shared one, as AmmoManiac3 does, and an empty list means the perk reaches no script
        // function.
        std::vector<std::string> calls;
    } cases[] = {
        {KrellixAI::Runner2, {"PerkRunner"}},
        {KrellixAI::AmmoManiac3, {"PerkAmmoManiac3", "PerkAmmoManiac"}},
        {KrellixAI::Endoskeleton3, {"PerkEndoskeleton"}},
        {KrellixAI::Sniper, {"PerkSniper"}},
        {KrellixAI::Slaughter, {}},
        {KrellixAI::Greed, {}},
    };
    for (const Case& c : cases) {
        stats->ApplyPerk(c.perk);
        EXPECT_TRUE(stats->HasPerk(c.perk)) << c.perk;
        EXPECT_EQ(TakeCalls(game->state.lua.Get()), c.calls) << c.perk;
    }
    EXPECT_TRUE(game->state.sniper);
    EXPECT_TRUE(game->state.slaughter);
    // No pick was pending: the count goes negative, the flags are set all the same.
    EXPECT_EQ(stats->pendingPerkPicks, -6);

    // Cold vengeance doubles the boost's time, then boosts at once; first aid doubles what a health pickup heals;
    // the unstoppable player is no longer held back by bites.
    stats->ApplyPerk(KrellixAI::ColdVengeance);
    EXPECT_EQ(TakeCalls(game->state.lua.Get()), (std::vector<std::string>{"WeaponBoost true", "StopReload"}));
    EXPECT_EQ(game->GetWeaponBoostTime(), 10.0f);
    stats->ApplyPerk(KrellixAI::FirstAid);
    stats->ApplyPerk(KrellixAI::Unstoppable);
    // Doubled from 0.3 by first aid.
    EXPECT_FLOAT_EQ(pickups->healAmount, 0.6f);
    EXPECT_TRUE(entities->unstoppable);

    // One perk function is now missing and another raises an error. Both perks must still be
    // applied.
    ProgressionTest::Fixture::Run(game->state.lua.Get(), "PerkRage = nil function PerkRunner() error('broken') end");
    stats->ApplyPerk(KrellixAI::Rage);
    stats->ApplyPerk(KrellixAI::Runner1);
    // Neither the missing function nor the failed call may leave a value on the Lua stack, where
    // leftovers would pile up over a run.
    EXPECT_EQ(lua_gettop(game->state.lua->GetState()), 0);
    stats->ApplyPerk(KrellixAI::PerkCount);
    stats->ApplyPerk(-1);
    // Six perks from the table, three that change the level and the two with broken scripts make
    // 11. PerkCount and -1 are out of range and use up no pick.
    EXPECT_EQ(stats->pendingPerkPicks, -11);
}

} // namespace
