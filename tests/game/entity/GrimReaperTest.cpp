/*
 * Checks the pass that clears dead entities from a level: what a death pays out in score,
 * experience, splats, mission counters and pickups, and what a script's MonsterKilled function may
 * do to the entity list meanwhile. Tests place entities that are already dead, call GrimReaper
 * once per round and then read the recorders of the fake game, the pickups and the sounds. Mission
 * progress needs two things to line up: an armed flag in the manager and a counter in the global
 * registry. Stats, registry and recorders keep their contents between rounds, so the loops over
 * cases replace or clear them, or compare differences.
 */
#include "EntityTestSupport.h"

#include "game/entity/KillMissions.h"
#include "game/obstacle/ObstacleManager.h"

#include <climits>
#include <map>

using namespace KrellixAI;

using namespace EntityTests;

namespace {

class Reaper : public Level {
protected:
    // The defaults give an entity at exactly 0 hit points, which already counts as dead. The fixed
    // place (100, 200) matters: the drop test expects its pickups there and puts its blocking
    // obstacle on the same spot.
    Entity* Dying(int type, float hitPoints = 0, int kind = 0) {
        Entity* e = manager->AddEntity(100, 200, type);
        e->hitPoints = hitPoints;
        e->lastDamageKind = kind;
        return e;
    }
    // Counters at zero are left out, so comparing the result with an expected map fails both when
    // a counter is missing and when one advanced that should not have.
    std::map<std::string, int> Counters() {
        std::map<std::string, int> values;
        for (const KrellixAI::KillMission& m : KrellixAI::kKillMissionTable) {
            if (int v = Vorn::g_registry->GetInt(m.key))
                values[m.key] = v;
        }
        return values;
    }
    // A kill leaves the counter of an unarmed mission alone, so a test that wants to see which
    // counters a death reaches has to arm the missions first.
    void ArmAll() {
        for (bool& flag : manager->armedKills)
            flag = true;
    }
};

} // namespace

TEST_F(Reaper, KindsOfDeath) {
    game->state.stats->SetPlayerHP(5);
    Entity* player = Dying(Entity::Player);
    // The game state holds its own pointer to the player beside the manager's entity. The pass has
    // to clear both, as the two checks for nullptr further down require.
    game->state.player = player;
    Entity* rammed = Dying(Entity::HoundSimple, -1);
    rammed->x = 300;
    // A running ram cooldown turns this death into the "directional" one: it splatters and makes
    // its sound, but brings neither score nor experience. The octopus below, with the same -1 hit
    // points and no cooldown, is the credited kill.
    rammed->ramCooldown = 0.5f;
    Entity* shot = Dying(Entity::OctopusSimple, -1);
    shot->x = 500;
    // Just above zero is still alive: this entity is the one that Count finds after the pass.
    Entity* alive = Dying(Entity::OctopusSimple, 0.01f);
    alive->x = 700;
    manager->GrimReaper();

    EXPECT_EQ(game->log, (std::vector<std::string>{"player", "directional", "monster"}));
    ASSERT_EQ(game->splats.size(), 3u);
    EXPECT_GE(game->splats[0], 10);
    EXPECT_LE(game->splats[0], 29);
    EXPECT_GE(game->splats[1], 4);
    EXPECT_LE(game->splats[1], 9);
    EXPECT_EQ(game->state.player, nullptr);
    // Only the credited kill scores, gives experience and shows the tutorial.
    EXPECT_EQ(game->state.stats->GetScore(), 100);
    EXPECT_EQ(game->state.stats->experience, 5);
    EXPECT_EQ(game->tutorials, 1);
    EXPECT_EQ(pickups.calls.size(), 1u);
    EXPECT_EQ(manager->Count(), 1);
    EXPECT_EQ(manager->GetPlayer(), nullptr);
    // Three removals, each with its death sound.
    EXPECT_EQ(g_sounds.size(), 3u);
}

TEST_F(Reaper, OverkillAtMinusFive) {
    // The limit is inclusive: -5 gives 7 experience and 4 to 9 splats, while -4.9 still gives the
    // plain 5 and 2 to 4. A death at exactly 0 pays the same as one at -4.9.
    struct Case {
        float hitPoints;
        int xp;
        int minSplats, maxSplats;
    } cases[] = {{-5, 7, 4, 9}, {-4.9f, 5, 2, 4}, {0, 5, 2, 4}};
    for (const Case& c : cases) {
        game->splats.clear();
        // Experience adds up over the cases because they share one Stats object, so the gain is
        // measured as a difference.
        int xpBefore = game->state.stats->experience;
        Dying(Entity::HoundSimple, c.hitPoints);
        manager->GrimReaper();
        EXPECT_EQ(game->state.stats->experience - xpBefore, c.xp) << c.hitPoints;
        ASSERT_EQ(game->splats.size(), 1u);
        EXPECT_GE(game->splats[0], c.minSplats) << c.hitPoints;
        EXPECT_LE(game->splats[0], c.maxSplats) << c.hitPoints;
    }
}

TEST_F(Reaper, EntitiesDeadElsewhereOrInAnotherDeathStateAreLeftToTheirState) {
    Entity* diedElsewhere = Dying(Entity::HoundSimple, 5);
    // Death states other than the initial one bypass the normal death handling, whatever the hit
    // points say: 5 here and -3 below. Of the two entities one is gone after the pass and one
    // remains, and neither is logged or scored.
    diedElsewhere->deathState = 2;
    Entity* dyingSlowly = Dying(Entity::HoundSimple, -3);
    dyingSlowly->deathState = 1;
    manager->GrimReaper();
    EXPECT_TRUE(game->log.empty());
    EXPECT_EQ(manager->Count(), 1);
    EXPECT_EQ(game->state.stats->GetScore(), 0);
}

TEST_F(Reaper, KillCountersAdvanceByKindTypeAndCondition) {
    // Each row names the complete set of counters one kill advances. The damage kind selects the
    // weapon counters (2 the shotgun ones, 12 the grenade ones, 13 the mine ones, 11 none), the
    // type selects its family's, and the general and nohit ones advance in all four rows.
    // HoundShooting has no type counter here.
    struct Case {
        int type;
        int kind;
        bool boost;
        bool shocked;
        std::map<std::string, int> counters;
    } cases[] = {
        {Entity::OctopusSimple, 2, false, false,
         {{"/krellix/mission/kill100", 1}, {"/krellix/mission/kill300", 1}, {"/krellix/mission/kill100shotgun", 1},
          {"/krellix/mission/kill500shotgun", 1}, {"/krellix/mission/kill100t1", 1},
          {"/krellix/mission/kill500t1", 1}, {"/internal/mission/kill10nohit", 1},
          {"/internal/mission/kill20nohit", 1}, {"/internal/mission/kill30nohit", 1}}},
        {Entity::SqueezerSimple, 11, true, true,
         {{"/krellix/mission/killvengeance", 1}, {"/krellix/mission/kill100", 1}, {"/krellix/mission/kill300", 1},
          {"/krellix/mission/kill100r1", 1}, {"/krellix/mission/kill500r1", 1}, {"/krellix/mission/squeezer", 1},
          {"/internal/mission/kill10nohit", 1}, {"/internal/mission/kill20nohit", 1},
          {"/internal/mission/kill30nohit", 1}}},
        {Entity::HoundShooting, 12, false, false,
         {{"/krellix/mission/kill100", 1}, {"/krellix/mission/kill300", 1}, {"/krellix/mission/kill5grenade", 1},
          {"/krellix/mission/kill50grenade", 1}, {"/internal/mission/kill10nohit", 1},
          {"/internal/mission/kill20nohit", 1}, {"/internal/mission/kill30nohit", 1}}},
        {Entity::FishThrowing, 13, false, false,
         {{"/krellix/mission/kill100", 1}, {"/krellix/mission/kill300", 1}, {"/krellix/mission/kill50mines", 1},
          {"/krellix/mission/kill100f2", 1}, {"/krellix/mission/kill500f2", 1},
          {"/internal/mission/kill10nohit", 1}, {"/internal/mission/kill20nohit", 1},
          {"/internal/mission/kill30nohit", 1}}},
    };
    for (const Case& c : cases) {
        // An empty registry per case makes each expected value exactly 1, with nothing carried
        // over from the kill before.
        Vorn::g_registry = new Vorn::Registry();
        ArmAll();
        game->state.weaponBoostTimer = c.boost ? 1.0f : 0.0f;
        Entity* e = Dying(c.type, -1, c.kind);
        if (c.shocked) {
            // The squeezer counter asks for a kill during the stun. ChangeState is followed by an
            // Update so that the state is really in force, and the hit points are set once more so
            // that the pass finds the entity dead whatever that Update did.
            e->ChangeState("SqueezerShocked");
            e->Update(1.0f / 60.0f);
            e->hitPoints = -1;
        }
        manager->GrimReaper();
        EXPECT_EQ(Counters(), c.counters) << "type " << c.type << " kind " << c.kind;
    }
}

TEST_F(Reaper, CounterAtItsTargetAccomplishesOnceAndStaysOneBelow) {
    manager->armedKills[1] = true;   // Kill100Total
    // One kill short of the target: this death would make it 100, so the mission is accomplished
    // and disarmed, while the stored value stays at 99.
    Vorn::g_registry->SetInt("/krellix/mission/kill100", 99);
    Dying(Entity::HoundSimple);
    manager->GrimReaper();
    EXPECT_FALSE(manager->armedKills[1]);
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/mission/kill100"), 99);
    // With the mission disarmed, a further kill must leave the counter as it is: 5 stays 5.
    Vorn::g_registry->SetInt("/krellix/mission/kill100", 5);
    Dying(Entity::HoundSimple);
    manager->GrimReaper();
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/mission/kill100"), 5);
}

TEST_F(Reaper, OrbAndCashDrops) {
    // Perk 24 lengthens an orb's life from 3 to 4 and perk 26 that of cash from 15 to 20. In the
    // last row an obstacle on the place of death suppresses the cash although its chance is 1.
    struct Case {
        int orbs;
        float dropChance;
        bool orbPerk, greedPerk, blocked;
        int expectOrbs;
        float orbLife;
        bool expectCash;
        float cashLife;
    } cases[] = {
        {1, 0, false, false, false, 1, 3, false, 0},
        {1, 0, true, false, false, 1, 4, false, 0},
        {3, 0, false, false, false, 3, 3, false, 0},
        {0, 1, false, false, false, 0, 0, true, 15},
        {0, 1, false, true, false, 0, 0, true, 20},
        {0, 1, false, false, true, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orbs " << c.orbs << " chance " << c.dropChance);
        // Perks stay with the Stats object, so each case gets a new one; otherwise the orb perk of
        // the second row would still act in the third.
        Vorn::SmartPtr<KrellixAI::Stats> stats = new KrellixAI::Stats();
        game->state.stats = stats;
        if (c.orbPerk)
            stats->ApplyPerk(24);
        if (c.greedPerk)
            stats->ApplyPerk(26);
        Vorn::SmartPtr<ObstacleManager> obstacles = new ObstacleManager(game->state.lua);
        if (c.blocked)
            obstacles->AddCircle(100, 200, 5, true);
        game->state.obstacleManager = obstacles.Get();
        KrellixAI::EntityTypeData row;
        row.hitPoints = 10;
        row.orbCount = c.orbs;
        // Only 0 and 1 are used as chances, which takes the luck out of the cash drop.
        row.dropChance = c.dropChance;
        row.dropCash = 25;
        manager->SetEntityData(Entity::HoundSimple, row);
        pickups.calls.clear();
        Dying(Entity::HoundSimple);
        manager->GrimReaper();
        // The game state holds a bare pointer, and the obstacles are released at the end of this
        // loop turn.
        game->state.obstacleManager = nullptr;

        int orbs = 0;
        for (const PickupCall& p : pickups.calls) {
            if (p.type != PickupManager::MagicOrb)
                continue;
            ++orbs;
            EXPECT_FLOAT_EQ(p.lifetime, c.orbLife);
            EXPECT_EQ(p.value, -1);
            // A single orb appears at the place of death, 0.1 further in y; several are scattered
            // by up to 15 units in each axis.
            if (c.orbs == 1) {
                EXPECT_EQ(p.x, 100);
                EXPECT_FLOAT_EQ(p.y, 200.1f);
            } else {
                EXPECT_GE(p.x, 100);
                EXPECT_LE(p.x, 115);
                EXPECT_GE(p.y, 200);
                EXPECT_LE(p.y, 215);
            }
        }
        EXPECT_EQ(orbs, c.expectOrbs);
        // Looking at the last call is enough, as cash comes after any orbs.
        bool cash = !pickups.calls.empty() && pickups.calls.back().type == PickupManager::Cash;
        EXPECT_EQ(cash, c.expectCash);
        if (cash) {
            EXPECT_EQ(pickups.calls.back().value, 25);
            EXPECT_FLOAT_EQ(pickups.calls.back().lifetime, c.cashLife);
            EXPECT_FLOAT_EQ(pickups.calls.back().y, 200.1f);
        }
    }
}

TEST_F(Reaper, MonsterKilledScriptMayRemoveAndAddEntitiesDuringThePass) {
    ASSERT_EQ(Run(R"(
        kills = 0
        function MonsterKilled()
            kills = kills + 1
            local it = EntityManager:GetIterator()
            local e = it:GetNext()
            while e do
                if e:GetType() == EntityType.FishThrowing then EntityManager:Remove(e) end
                e = it:GetNext()
            end
            local fresh = EntityManager:Add(kills * 7, 900, EntityType.OctopusSimple)
            fresh:SetHitPoints(-1)   -- dies in this very pass
            if kills >= 3 then MonsterKilled = nil end
        end
    )"), "");
    // The hound's death makes the first call, with kills at 1. The octopuses added at x 7, 14 and
    // 21 follow, which gives four logged deaths for three calls.
    Dying(Entity::HoundSimple, -1);
    Entity* bystander = manager->AddEntity(50, 50, Entity::FishThrowing);
    bystander->hitPoints = 5;
    manager->GrimReaper();
    // Entities added during the pass are visited by it: the hound and the three octopuses all die in it (the
    // third call unset the function, so the last death calls nothing), and the fish went at the first call.
    EXPECT_EQ(Global("kills"), "3");
    EXPECT_EQ(game->log.size(), 4u);
    EXPECT_EQ(manager->Count(), 0);
    EXPECT_EQ(Top(), 0);
}

TEST_F(Reaper, HandleOfAnEntityRemovedDuringThePassFailsAtOnce) {
    // The script keeps the handle in a global and uses it after the removal, while the pass is
    // still running. The call has to raise a Lua error that pcall can catch, rather than reach the
    // removed entity.
    ASSERT_EQ(Run(R"(
        victim = EntityManager:Add(500, 500, EntityType.FishThrowing)
        function MonsterKilled()
            EntityManager:Remove(victim)
            ok, message = pcall(function() return victim:GetHitPoints() end)
            ok = tostring(ok)
        end
    )"), "");
    Dying(Entity::HoundSimple);
    manager->GrimReaper();
    EXPECT_EQ(Global("ok"), "false");
    EXPECT_NE(Global("message").find("not a valid Entity userdata"), std::string::npos);
    EXPECT_EQ(manager->Count(), 0);
}

TEST_F(Reaper, FailingMonsterKilledLeavesTheStackBalanced) {
    ASSERT_EQ(Run("function MonsterKilled() error('boom') end"), "");
    Dying(Entity::HoundSimple);
    manager->GrimReaper();
    EXPECT_EQ(Top(), 0);
    // The second way to fail: the global exists but is a number and cannot be called. The entity
    // must be removed and the Lua stack left empty just as after a raised error.
    ASSERT_EQ(Run("MonsterKilled = 5"), "");
    Dying(Entity::HoundSimple);
    manager->GrimReaper();
    EXPECT_EQ(Top(), 0);
    EXPECT_EQ(manager->Count(), 0);
}

TEST_F(Reaper, ACounterAtTheEndOfTheIntRangeStaysThere) {
    manager->armedKills[1] = true;   // Kill100Total, driven to the end by a damaged save
    // Adding one to INT_MAX would overflow a signed int, which is undefined behaviour. The counter
    // has to be recognised as past its target without being increased.
    Vorn::g_registry->SetInt("/krellix/mission/kill100", INT_MAX);
    Dying(Entity::HoundSimple);
    manager->GrimReaper();
    EXPECT_FALSE(manager->armedKills[1]) << "past its target: done";
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/mission/kill100"), INT_MAX);
}
