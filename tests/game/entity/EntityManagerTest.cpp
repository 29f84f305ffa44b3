/*
 * Tests the manager that owns the entities: adding and removing them, the type table, delayed
 * spawn groups, iteration from Lua, death sounds, mission timers and the pointers the game keeps.
 * Scripts reach it through the Lua global EntityManager, the tests through the fixture's manager,
 * and both act on the same entities. Delayed entries collect until SpawnTickFinished closes them
 * into a group, which the steps then age, spawn and drop. Several tests remove an entity or the
 * manager itself while something still refers to it, and check that the reference ends cleanly.
 */
#include "EntityTestSupport.h"

#include "game/world/RenderableManager.h"
#include "tests/engine/system/SystemTestFolders.h"

#include <cmath>
#include <iterator>
#include <string>

using namespace KrellixAI;

using namespace EntityTests;

namespace {

class Manager : public Level {};

} // namespace

TEST_F(Manager, EntityTypeTableAndUnknownTypes) {
    ASSERT_EQ(Run(R"(
        names = EntityType.Player .. ',' .. EntityType.OctopusChaser .. ',' .. EntityType.HoundShooting
        bad = EntityManager:Add(0, 0, 13)
        zero = EntityManager:Add(0, 0, 0)
        EntityManager:SetEntityData(13, 1, 2, 3, 4, 5, 99, 7, 8, 9)
        EntityManager:SetEntityData(4, 1, 2, 3, 4, 5, 99, 0.5, 8, 9)
        hp = EntityManager:Add(0, 0, 4):GetHitPoints()
        printed = tostring(EntityManager)
    )"), "");
    EXPECT_EQ(Global("names"), "1,4,12");
    // 13 is one past the last type and 0 one before the first. Both calls return nil and add
    // nothing, which is why the count below is 1.
    EXPECT_EQ(Global("bad"), "<nil>");
    EXPECT_EQ(Global("zero"), "<nil>");
    // The row is passed by position: after the type, the third number is the orb count, the sixth
    // the hit points, the seventh the drop chance and the eighth the cash. It has to be set before
    // Add, because an entity takes its hit points when it is built.
    EXPECT_EQ(Global("hp"), "99");
    EXPECT_EQ(manager->GetTypeData(4).orbCount, 3);
    EXPECT_EQ(manager->GetTypeData(4).dropCash, 8);
    EXPECT_FLOAT_EQ(manager->GetTypeData(4).dropChance, 0.5f);
    EXPECT_EQ(Global("printed").rfind("EntityManager (", 0), 0u);
    EXPECT_EQ(manager->Count(), 1);
}

TEST_F(Manager, TheScriptReadsEveryTypeByItsName) {
    const struct {
        const char* name;
        int type;
    } cases[] = {
        {"Player", Entity::Player},
        {"OctopusSimple", Entity::OctopusSimple},
        {"OctopusShotAware", Entity::OctopusShotAware},
        {"OctopusChaser", Entity::OctopusChaser},
        {"SqueezerSimple", Entity::SqueezerSimple},
        {"SqueezerTurning", Entity::SqueezerTurning},
        {"FishSimple", Entity::FishSimple},
        {"FishThrowing", Entity::FishThrowing},
        {"FloaterSimple", Entity::FloaterSimple},
        {"FloaterElectric", Entity::FloaterElectric},
        {"HoundSimple", Entity::HoundSimple},
        {"HoundShooting", Entity::HoundShooting},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Run(std::string("value = EntityType.") + c.name), "") << c.name;
        EXPECT_EQ(Global("value"), std::to_string(c.type)) << c.name;
    }
    // Counts the table's keys, so a surplus name fails too, which the loop above would not notice.
    ASSERT_EQ(Run("count = 0 for _ in pairs(EntityType) do count = count + 1 end"), "");
    EXPECT_EQ(Global("count"), std::to_string(std::size(cases))) << "no other name";
}

TEST_F(Manager, EntitiesAtTheSamePointAreMovedApart) {
    Entity* a = manager->AddEntity(100, 100, Entity::OctopusSimple);
    Entity* b = manager->AddEntity(100, 100, Entity::OctopusSimple);
    // The third has to avoid both the first and the second, which has already been moved.
    Entity* c = manager->AddEntity(100, 100, Entity::OctopusSimple);
    EXPECT_EQ(a->x, 100);
    EXPECT_EQ(a->y, 100);
    for (Entity* moved : {b, c}) {
        EXPECT_LE(std::fabs(moved->x - 100), 2.0f);
        EXPECT_LE(std::fabs(moved->y - 100), 2.0f);
    }
    // Two entities are too close when both axes differ by less than 0.01; sharing one coordinate
    // is fine.
    for (auto [p, q] : {std::pair{a, b}, std::pair{a, c}, std::pair{b, c}})
        EXPECT_FALSE(std::fabs(p->x - q->x) < 0.01f && std::fabs(p->y - q->y) < 0.01f);
}

TEST_F(Manager, SamePointFarFromTheOriginEndsItsSearch) {
    // Near 1e30 neighbouring floats lie about 7.6e22 apart, so adding a small offset changes
    // nothing. No free point can be found, and the search has to give up and leave both entities
    // on the same spot.
    manager->AddEntity(1e30f, 1e30f, Entity::HoundSimple);
    Entity* second = manager->AddEntity(1e30f, 1e30f, Entity::HoundSimple);
    EXPECT_EQ(second->x, 1e30f);
    EXPECT_EQ(manager->Count(), 2);
}

TEST_F(Manager, SpawnGroupSpawnsAtPointEightSecondsAndCountsUntilOneSecond) {
    ASSERT_EQ(Run(R"(
        EntityManager:SpawnTickFinished()
        EntityManager:AddDelayed(10, 20, EntityType.HoundSimple)
        EntityManager:AddDelayed(30, 40, EntityType.FishSimple)
        before = EntityManager:Count()
        EntityManager:SpawnTickFinished()
        EntityManager:AddDelayed(0, 0, EntityType.HoundSimple) -- never closed
    )"), "");
    // Entries don't count until SpawnTickFinished closes their group.
    EXPECT_EQ(Global("before"), "0");
    // One group from three openings: the first close had no entries, and the last entry was never
    // closed.
    ASSERT_EQ(manager->GetSpawnGroups().size(), 1u);
    // The centre is the mean of the entries, here of (10, 20) and (30, 40).
    EXPECT_EQ(manager->GetSpawnGroups().front().centre, Vector<float>(20, 30));
    int spawnedAt = 0, droppedAt = 0;
    for (int step = 1; step <= 70; ++step) {
        Steps(1);
        int live = 0;
        manager->GetEntities().ForEach([&](Entity*) { ++live; });
        if (live == 2 && !spawnedAt)
            spawnedAt = step;
        if (manager->GetSpawnGroups().empty() && !droppedAt)
            droppedAt = step;
        // Between spawning and dropping, the two live entities and the group's two entries both
        // count, so Count is 4 for about 0.2 s and 2 before and after.
        int expected = (live == 2 ? 2 : 0) + (manager->GetSpawnGroups().empty() ? 0 : 2);
        EXPECT_EQ(manager->Count(), expected) << "step " << step;
    }
    // Float steps of 1/60 s: 0.8 s is reached in step 48 or 49, 1.0 s in step 60 or 61.
    EXPECT_GE(spawnedAt, 48);
    EXPECT_LE(spawnedAt, 49);
    EXPECT_GE(droppedAt, 60);
    EXPECT_LE(droppedAt, 61);
    EXPECT_EQ(manager->Count(), 2);
}

// A map's script gives the counts of its groups, one entry at a time: past kMostWaitingSpawns entries waiting to
// spawn the rest are dropped, said once for each group, and there is room again once the groups have spawned.
TEST_F(Manager, TheMonstersWaitingToSpawnAreBounded) {
    // Has to exist before the script runs, or the messages would be missed.
    SystemTest::ConsoleCapture console;
    ASSERT_EQ(Run(R"(
        for i = 1, 1500 do EntityManager:AddDelayed(i, 0, EntityType.OctopusSimple) end
        EntityManager:SpawnTickFinished()
        for i = 1, 10 do EntityManager:AddDelayed(i, 50, EntityType.OctopusSimple) end
        EntityManager:SpawnTickFinished()
    )"), "");
    // The second group lost all ten of its entries to the limit, so closing it added no group.
    ASSERT_EQ(manager->GetSpawnGroups().size(), 1u);
    EXPECT_EQ(manager->GetSpawnGroups().front().entries.size(), std::size_t(EntityManager::kMostWaitingSpawns));
    int said = 0;
    for (const std::string& line : console.Lines())
        said += line.find("more than 1000 monsters waiting to spawn") != std::string::npos;
    // One message for the first group, which lost 500 entries, and one for the second, which lost
    // 10.
    EXPECT_EQ(said, 2);

    // 50 steps are 0.83 s: the big group has spawned, which makes room, but is not dropped until
    // 1.0 s. The new group is therefore looked up at the back of the list.
    Steps(50);
    ASSERT_EQ(Run("for i = 1, 10 do EntityManager:AddDelayed(i, 80, EntityType.OctopusSimple) end "
                  "EntityManager:SpawnTickFinished()"),
              "");
    EXPECT_EQ(manager->GetSpawnGroups().back().entries.size(), 10u);
}

TEST_F(Manager, IteratorVisitsInOrderAndSkipsRemovedEntities) {
    ASSERT_EQ(Run(R"(
        empty = select('#', EntityManager:GetIterator():GetNext())
        a = EntityManager:Add(0, 0, EntityType.Player)
        b = EntityManager:Add(10, 0, EntityType.HoundSimple)
        c = EntityManager:Add(20, 0, EntityType.FishSimple)
        it = EntityManager:GetIterator()
        first = it:GetNext():GetType()
        EntityManager:Remove(b)       -- the entity under the cursor
        EntityManager:Remove("b")     -- not an entity: ignored
        EntityManager:Remove(nil)
        second = it:GetNext():GetType()
        last = select('#', it:GetNext())
        ok, stale = pcall(function() return b:GetType() end)
        ok = tostring(ok)
    )"), "");
    // At the end GetNext returns no value, not nil, so select counts 0.
    EXPECT_EQ(Global("empty"), "0");
    EXPECT_EQ(Global("first"), "1");
    // Type 7 is the fish: with the hound removed under the cursor, the walk goes on to the next
    // entity.
    EXPECT_EQ(Global("second"), "7");
    EXPECT_EQ(Global("last"), "0");
    EXPECT_EQ(Global("ok"), "false");
    // The script still holds its value for the removed hound, but using it raises an error.
    EXPECT_NE(Global("stale").find("not a valid Entity"), std::string::npos);
    EXPECT_EQ(manager->Count(), 2);
}

TEST_F(Manager, IteratorOutlivingTheManagerEnds) {
    ASSERT_EQ(Run("EntityManager:Add(0, 0, EntityType.Player) it = EntityManager:GetIterator()"), "");
    game->state.entityManager = nullptr;
    Vorn::SmartPtr<Vorn::Lua> keep = game->state.lua;
    manager = nullptr;
    // The iterator is still a Lua global. With its manager gone it has to report the end, not
    // raise an error.
    EXPECT_EQ(Run("n = select('#', it:GetNext())"), "");
    EXPECT_EQ(Global("n"), "0");
}

TEST_F(Manager, PlayerLookupAndItsClearingOnRemoval) {
    EXPECT_EQ(manager->GetPlayer(), nullptr);
    // A hound goes in first, so a lookup that simply took the first entity would fail.
    manager->AddEntity(0, 0, Entity::HoundSimple);
    Entity* player = manager->AddEntity(10, 0, Entity::Player);
    EXPECT_EQ(manager->GetPlayer(), player);
    game->state.player = player;
    manager->RemoveEntity(player);
    EXPECT_EQ(game->state.player, nullptr);
    EXPECT_EQ(manager->GetPlayer(), nullptr);
}

TEST_F(Manager, DeathSoundsByType) {
    struct Case {
        int type;
        std::vector<std::pair<int, int>> ranges;   // first id, count
    } cases[] = {
        {Entity::Player, {{0, 3}}},          {Entity::OctopusChaser, {{0, 3}}},
        {Entity::SqueezerSimple, {{60, 1}}}, {Entity::SqueezerTurning, {{60, 1}}},
        {Entity::FishSimple, {{59, 1}, {56, 3}}}, {Entity::FishThrowing, {{56, 3}}},
        {Entity::FloaterSimple, {{77, 2}}},  {Entity::FloaterElectric, {{79, 1}}},
        {Entity::HoundSimple, {{80, 2}}},    {Entity::HoundShooting, {{82, 1}}},
    };
    for (const Case& c : cases) {
        g_sounds.clear();
        // Removal alone plays the sound; neither Die nor a hit is needed.
        manager->RemoveEntity(manager->AddEntity(0, 0, c.type));
        // One sound for each range, in the listed order: the simple fish plays 59 and then one of
        // 56 to 58.
        ASSERT_EQ(g_sounds.size(), c.ranges.size()) << c.type;
        for (std::size_t i = 0; i < c.ranges.size(); ++i) {
            EXPECT_GE(g_sounds[i].sfx, c.ranges[i].first) << c.type;
            EXPECT_LT(g_sounds[i].sfx, c.ranges[i].first + c.ranges[i].second) << c.type;
        }
    }
}

TEST_F(Manager, NoKillMissionsFireOnceAfterTheirTimeAndADeathRestartsTheClock) {
    manager->armedNoKill[0] = true;
    Steps(19 * 60);
    EXPECT_TRUE(manager->armedNoKill[0]);
    Entity* e = manager->AddEntity(0, 0, Entity::HoundSimple);
    e->hitPoints = 0;
    // Collects the entity with no hit points left, and this death sets the clock back to 0.
    manager->GrimReaper();
    EXPECT_EQ(manager->timeSinceKill, 0);
    // 38 s after arming but 19 s after the death; without the restart the mission would have fired
    // by now.
    Steps(19 * 60);
    EXPECT_TRUE(manager->armedNoKill[0]);
    // Together with the last 19 s this makes 1202 steps, or 20.03 s. The two extra steps absorb
    // float rounding.
    Steps(60 + 2);
    EXPECT_FALSE(manager->armedNoKill[0]);

    // Paused in the in-game menu, the clock stands still.
    float before = manager->timeSinceKill;
    game->state.paused = game->state.inGameMenu = true;
    Steps(10);
    EXPECT_EQ(manager->timeSinceKill, before);
}

TEST_F(Manager, RenderQueuesEveryLiveEntityIntoTheDrawList) {
    KrellixAI::RenderableManager list;
    game->state.renderables = &list;
    manager->AddEntity(0, 0, Entity::Player);
    manager->RemoveEntity(manager->AddEntity(10, 0, Entity::HoundSimple));
    manager->AddEntity(20, 0, Entity::HoundSimple);
    int camera[2] = {0, 0};
    // Render merely queues the entities here, so it gets by without a surface.
    manager->Render(nullptr, camera);
    EXPECT_EQ(list.GetQueuedCount(), 2u);
    // The list is local to this test, so the game's pointer is cleared before the list goes out of
    // scope.
    game->state.renderables = nullptr;
}

TEST_F(Manager, PlayerMovementMethods) {
    ASSERT_EQ(Run("EntityManager:SetPlayerAnimSpeed(12.5) EntityManager:PlayerLookDirectionChanged()"), "");
    EXPECT_FLOAT_EQ(manager->walkStep, 12.5f);
    // 60 steps of 1/60 s hold the aim for one second.
    EXPECT_EQ(manager->aimHoldSteps, 60);
    EXPECT_FLOAT_EQ(manager->playerAcceleration, 0.3f);
    EXPECT_EQ(Run("EntityManager:SetupEntityBehaviors() EntityManager:UpdateBehaviors()"), "");
    // Add needs the type as its third argument.
    EXPECT_NE(Run("EntityManager:Add(1, 2)"), "");
}

TEST_F(Manager, GoingManagerLeavesTheGameNoPointersIntoIt) {
    game->state.player = manager->AddEntity(0, 0, Entity::Player);
    // Dropping the fixture's reference destroys the manager, which has to clear both pointers in
    // the game state.
    manager = nullptr;
    EXPECT_EQ(game->state.player, nullptr);
    EXPECT_EQ(game->state.entityManager, nullptr);
}
