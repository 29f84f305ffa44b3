// Pickups: ageing and expiry, the appear animation and scale, the orb magnet, collection by type and distance,
// the mission counters, callbacks that change the list during the walk, and the Lua interface.

#include "tests/game/effects/EffectsTestSupport.h"

#include "game/pickup/PickupManager.h"
#include "game/progression/Mission.h"
#include "game/progression/Perks.h"
#include "game/store/Shop.h"
#include "game/store/ShopItem.h"
#include "tests/support/AssetTestFiles.h"

#include <limits>

#include <climits>

using namespace KrellixAI;

namespace {

// A non-looping animation of n frames of frameTime seconds each.
Vorn::SmartPtr<Vorn::AnimatedSurface> Animation(int n, float frameTime) {
    std::vector<Vorn::AnimatedSurface::Frame> frames(static_cast<std::size_t>(n));
    for (auto& frame : frames) {
        frame.surface = new Vorn::Surface();
        frame.time = frameTime;
    }
    return new Vorn::AnimatedSurface(frames, false, nullptr);
}

int* Cell(int value) {
    int* cell = static_cast<int*>(Vorn::Malloc(sizeof(int)));
    *cell = value;
    return cell;
}

class Pickups : public EffectsLevel {
protected:
    void SetUp() override {
        EffectsLevel::SetUp();
        game->state.stats->SetPlayerHP(100);
        shop = new KrellixAI::Shop();
        // The pickup missions in the three slots, before the manager takes its flags.
        Vorn::g_registry->SetInt("/krellix/mission/1", 0);    // CollectMonsterCash
        Vorn::g_registry->SetInt("/krellix/mission/2", 20);   // Collect20Orbs5Sec
        Vorn::g_registry->SetInt("/krellix/mission/3", 51);   // Collect1000Cash
        missions = new KrellixAI::Mission();
        missions->Load();
        services.shop = shop.Get();
        services.missions = missions.Get();
        manager = new PickupManager(game->state.lua, services);
        manager->SetLevel(game.Get());
        game->state.pickupManager = manager.Get();
        for (auto* slot : {&manager->itemCollect, &manager->weaponCollect, &manager->itemVanish,
                           &manager->weaponVanish})
            *slot = Animation(2, 0.1f);
    }
    void TearDown() override {
        game->state.pickupManager = nullptr;
        manager = nullptr;
        missions = nullptr;
        shop = nullptr;
        EffectsLevel::TearDown();
    }
    std::vector<Pickup*> List() {
        std::vector<Pickup*> list;
        manager->GetPickups().ForEach([&](Pickup* p) { list.push_back(p); });
        return list;
    }

    Vorn::SmartPtr<KrellixAI::Shop> shop;
    Vorn::SmartPtr<KrellixAI::Mission> missions;
    KrellixAI::Services services;   // the manager's: the shop and missions above
    Vorn::SmartPtr<PickupManager> manager;
};

TEST_F(Pickups, ExpireWithTheirVanishAnimationButOrbsSilently) {
    Player(1000, 1000);
    manager->AddPickup(10, 20, PickupManager::Minigun, 0, nullptr);
    manager->AddPickup(30, 40, PickupManager::Cash, -1, Cell(5));
    manager->AddPickup(50, 60, PickupManager::MagicOrb, 0, nullptr);
    manager->AddPickup(70, 80, PickupManager::Health, 1, nullptr);
    manager->Update(0.016f);
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0]->type, PickupManager::Health);
    ASSERT_EQ(game->animations.size(), 2u);
    EXPECT_EQ(game->animations[0].animation, manager->weaponVanish.Get());
    EXPECT_EQ(game->animations[0].position.x, 10);
    EXPECT_EQ(game->animations[1].animation, manager->itemVanish.Get());
}

TEST_F(Pickups, WithoutAPlayerNothingMoves) {
    Pickup* orb = manager->AddPickup(10, 10, PickupManager::MagicOrb, 0.1f, nullptr);
    manager->Update(1.0f);
    EXPECT_EQ(List().size(), 1u);
    EXPECT_EQ(orb->lifetime, 0.1f);
    EXPECT_EQ(manager->GetArt().clock, 0);
}

TEST_F(Pickups, PictureGrowsInThenShrinksOut) {
    Player(1000, 1000);
    manager->weaponAppear = Animation(3, 0.05f);
    Pickup* popping = manager->AddPickup(0, 0, PickupManager::Shotgun, 10, nullptr);
    Pickup* brief = manager->AddPickup(0, 0, PickupManager::Shotgun, 0.2f, nullptr);
    manager->itemAppear = nullptr;
    Pickup* plain = manager->AddPickup(0, 0, PickupManager::Health, 10, nullptr);
    EXPECT_EQ(popping->scale, 0.01f);
    EXPECT_EQ(popping->frameTime, 0.05f);
    EXPECT_EQ(plain->scale, 1.0f);
    manager->Update(0.06f);
    EXPECT_NEAR(popping->scale, 0.13f, 1e-5f);
    EXPECT_EQ(popping->frameIndex, 1);
    EXPECT_NEAR(popping->frameTime, 0.04f, 1e-5f);
    EXPECT_NEAR(brief->scale, 0.8f, 1e-5f);   // 4 x the lifetime before this frame
    EXPECT_NEAR(plain->scale, 1.12f, 1e-5f);  // keeps growing past 1
    manager->Update(0.1f);   // past the last frame: the animation is let go
    EXPECT_EQ(popping->appearAnimation.Get(), nullptr);
    EXPECT_EQ(popping->frameTime, 0);
}

TEST_F(Pickups, OrbMagnetReachesFartherWithOrbExtender) {
    struct Case {
        bool extender;
        float distance;
        float moved;   // toward the player in one 0.1 s frame
    } cases[] = {{false, 90, 0}, {true, 90, 0.1f * 4.5f * 5}, {false, 50, 0.1f * 4.5f * 35}, {false, 85, 0}};
    for (const Case& c : cases) {
        game->state.stats = new KrellixAI::Stats();
        if (c.extender)
            game->state.stats->ApplyPerk(KrellixAI::OrbExtender);
        Entity* player = Player(0, 0);
        Pickup* orb = manager->AddPickup(player->x + c.distance, player->y, PickupManager::MagicOrb, 10, nullptr);
        manager->Update(0.1f);
        EXPECT_NEAR(orb->x - player->x, c.distance - c.moved, 1e-3f) << c.distance << (c.extender ? " with the perk" : "");
        EXPECT_EQ(orb->y, player->y);
        manager->GetPickups().Remove(orb);
    }
}

TEST_F(Pickups, ContactDistanceDependsOnTheKind) {
    Player(0, 0);
    struct Case {
        int type;
        float distance;
        bool taken;
    } cases[] = {
        {PickupManager::Railgun, 29.9f, true}, {PickupManager::Railgun, 30, false},
        {PickupManager::MagicOrb, 9.9f, true}, {PickupManager::MagicOrb, 10, false},
        {PickupManager::MagicOrb, 0, true},   // on the player: not moved, taken
    };
    for (const Case& c : cases) {
        Pickup* pickup = manager->AddPickup(0, c.distance, c.type, 10, nullptr);
        manager->Update(0);   // no time: no magnet pull
        EXPECT_EQ(List().size(), c.taken ? 0u : 1u) << c.type << " at " << c.distance;
        if (!c.taken)
            manager->GetPickups().Remove(pickup);
    }
    EXPECT_TRUE(game->state.orbCollected);
}

TEST_F(Pickups, MedkitWaitsUntilThePlayerIsHurt) {
    Entity* player = Player(0, 0);
    player->hitPoints = 100;
    manager->AddPickup(5, 5, PickupManager::Health, 10, nullptr);
    manager->Update(0.016f);
    EXPECT_EQ(List().size(), 1u);
    EXPECT_TRUE(game->heals.empty());
    player->hitPoints = 98.9f;
    manager->Update(0.016f);
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(game->heals, std::vector<float>{0.3f});
    ASSERT_EQ(game->animations.size(), 1u);
    EXPECT_EQ(game->animations[0].animation, manager->itemCollect.Get());
}

// A won level's world runs on for a while under its summary, and the pickups with it, as in play: the orbs lying by
// the player are pulled in and taken, and what the player stands on is collected. The summary itself shows the
// figures of the level's end.
TEST_F(Pickups, UnderTheSummaryThePlayerStillCollects) {
    Entity* player = Player(0, 0);
    player->hitPoints = 50;
    const int cash = shop->GetCash();
    game->state.summaryPending = true;
    manager->AddPickup(40, 0, PickupManager::MagicOrb, 10, nullptr);
    for (int type : {PickupManager::MagicOrb, PickupManager::Cash, PickupManager::Health,
                     PickupManager::WeaponBoost, PickupManager::Shotgun})
        manager->AddPickup(0, 1, type, 10, nullptr);
    for (int frame = 0; frame < 30; ++frame)
        manager->Update(1.0f / 60.0f);
    EXPECT_TRUE(List().empty()) << "the far orb pulled in, everything taken";
    EXPECT_EQ(game->state.stats->GetRoundedMultiplier(), 3);
    EXPECT_TRUE(game->state.orbCollected);
    EXPECT_EQ(shop->GetCash(), cash + 10);
    EXPECT_EQ(game->heals, std::vector<float>{0.3f});
    EXPECT_EQ(game->boostsStarted, 1);
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/money"), 10);
    EXPECT_EQ(game->animations.size(), 4u) << "a collect animation for each but the orbs";
}

TEST_F(Pickups, CashAmountsAndTheirMissions) {
    Player(0, 0);
    const int start = shop->GetCash();
    manager->AddPickup(1, 1, PickupManager::Cash, 10, nullptr);   // placed by a script: 10
    manager->AddPickup(2, 2, PickupManager::Cash, 10, Cell(7));
    manager->Update(0.016f);
    EXPECT_EQ(shop->GetCash(), start + 17);
    EXPECT_EQ(game->cashTutorials, 2);
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/money"), 17);
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/mission/money"), 2);
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/mission/collect1000cash"), 17);
    EXPECT_EQ(game->state.player->effects.size(), 2u);   // the cash flash, once per pickup

    // DoubleCash doubles once, however many the shop holds.
    shop->BuyItem(KrellixAI::DoubleCash, false, false);
    shop->BuyItem(KrellixAI::DoubleCash, false, false);
    manager->AddPickup(1, 1, PickupManager::Cash, 10, nullptr);
    manager->Update(0.016f);
    EXPECT_EQ(shop->GetCash(), start + 37);

    // The tenth cash pickup of the level accomplishes CollectMonsterCash; the big one Collect1000Cash.
    for (int i = 0; i < 6; ++i)
        manager->AddPickup(1, 1, PickupManager::Cash, 10, nullptr);
    manager->Update(0.016f);
    EXPECT_TRUE(missions->IsTypeActive(0));
    manager->AddPickup(1, 1, PickupManager::Cash, 10, Cell(500));
    manager->Update(0.016f);
    EXPECT_FALSE(missions->IsTypeActive(0));
    EXPECT_FALSE(missions->IsTypeActive(51));
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/mission/collect1000cash"), 157);   // left as it was
}

// Cash pickups on top of a balance near the largest int stop there: the sum never wraps into a debt that the
// next save would keep, and neither do the counters of cash collected.
TEST_F(Pickups, CashNearTheTopOfTheRangeStopsThere) {
    Player(0, 0);
    shop->SetCashValue(2147483640);
    manager->AddPickup(1, 1, PickupManager::Cash, 10, nullptr);
    manager->AddPickup(2, 2, PickupManager::Cash, 10, nullptr);
    manager->Update(0.016f);
    EXPECT_EQ(shop->GetCash(), INT_MAX);
    EXPECT_EQ(Vorn::g_registry->GetInt(KrellixAI::Shop::kCashPath), INT_MAX);

    // A doubled pickup of the largest amount, gathered at once.
    shop->BuyItem(KrellixAI::DoubleCash, false, false);
    Vorn::g_registry->SetInt("/internal/money", INT_MAX - 1);
    manager->AddPickup(1, 1, PickupManager::Cash, 10, Cell(INT_MAX));
    ASSERT_EQ(Run("PickupManager:CollectCash()"), "");
    EXPECT_EQ(shop->GetCash(), INT_MAX);
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/money"), INT_MAX);
}

TEST_F(Pickups, CollectCashGathersEveryCashPickupWithoutMissions) {
    Player(1000, 1000);
    const int start = shop->GetCash();
    manager->AddPickup(1, 1, PickupManager::Cash, 10, Cell(3));
    manager->AddPickup(2, 2, PickupManager::Minigun, 10, nullptr);
    manager->AddPickup(3, 3, PickupManager::Cash, 10, nullptr);
    ASSERT_EQ(Run("PickupManager:CollectCash()"), "");
    EXPECT_EQ(shop->GetCash(), start + 13);
    ASSERT_EQ(List().size(), 1u);
    EXPECT_EQ(List()[0]->type, PickupManager::Minigun);
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/money"), 13);
    EXPECT_EQ(Vorn::g_registry->GetInt("/internal/mission/money"), 0);
    EXPECT_EQ(game->cashTutorials, 0);
    EXPECT_EQ(game->animations.size(), 2u);
}

// The cash goes to the shop and the missions counted are those of the services handed in, never the newest
// globals; a manager handed no services still collects, but credits no cash and counts no mission.
TEST_F(Pickups, CashAndMissionsGoToTheServicesHandedInNotTheGlobals) {
    Player(0, 0);
    const int start = shop->GetCash();
    Vorn::SmartPtr<KrellixAI::Shop> newestShop = new KrellixAI::Shop();
    const int newestStart = newestShop->GetCash();
    Vorn::SmartPtr<KrellixAI::Mission> newestMissions = new KrellixAI::Mission();
    newestMissions->Load();   // the same three missions, active in the globals too
    ASSERT_EQ(KrellixAI::Shop::s_instance, newestShop.Get());
    ASSERT_EQ(KrellixAI::Mission::s_instance, newestMissions.Get());
    for (int i = 0; i < 10; ++i)
        manager->AddPickup(1, 1, PickupManager::Cash, 10, nullptr);
    manager->Update(0.016f);
    EXPECT_EQ(shop->GetCash(), start + 100);
    EXPECT_EQ(newestShop->GetCash(), newestStart);
    EXPECT_FALSE(missions->IsTypeActive(0));   // the tenth cash pickup: CollectMonsterCash
    EXPECT_TRUE(newestMissions->IsTypeActive(0));

    game->state.pickupManager = nullptr;
    manager = new PickupManager(game->state.lua);
    manager->SetLevel(game.Get());
    game->state.pickupManager = manager.Get();
    for (bool flag : manager->missionFlags)
        EXPECT_FALSE(flag);
    manager->AddPickup(1, 1, PickupManager::Cash, 10, nullptr);
    manager->Update(0.016f);
    EXPECT_EQ(manager->GetPickups().Size(), 0u);   // collected all the same
    EXPECT_EQ(shop->GetCash(), start + 100);
    EXPECT_EQ(newestShop->GetCash(), newestStart);
}

TEST_F(Pickups, TwentyOrbsWithinFiveSecondsAccomplishTheChain) {
    Player(0, 0);
    for (int i = 0; i < 19; ++i) {
        manager->AddPickup(0, 0, PickupManager::MagicOrb, 10, nullptr);
        manager->Update(0.1f);
    }
    EXPECT_EQ(manager->orbChainCount, 19);
    // A window that runs out starts the count again.
    manager->Update(5.0f);
    EXPECT_EQ(manager->orbChainCount, 0);
    for (int i = 0; i < 20; ++i) {
        manager->AddPickup(0, 0, PickupManager::MagicOrb, 10, nullptr);
        manager->Update(0.1f);
    }
    EXPECT_TRUE(missions->IsTypeActive(20));
    manager->Update(0.1f);   // checked at the start of the next update
    EXPECT_FALSE(missions->IsTypeActive(20));
    EXPECT_EQ(Vorn::g_registry->GetInt("/krellix/mission/orb1000"), 0);   // not an active mission here
}

TEST_F(Pickups, WeaponAndBoostCallTheScript) {
    Player(0, 0);
    ASSERT_EQ(Run(R"(
        picked = {}
        reloads = 0
        function PickupWeapon(type) picked[#picked + 1] = type end
        function StopReload() reloads = reloads + 1 end
    )"),
              "");
    manager->AddPickup(0, 0, PickupManager::Spiral, 10, nullptr);
    manager->AddPickup(0, 0, PickupManager::WeaponBoost, 10, nullptr);
    manager->Update(0.016f);
    EXPECT_TRUE(List().empty());
    ASSERT_EQ(Run("first = picked[1]; count = #picked"), "");
    EXPECT_EQ(Number("first"), PickupManager::Spiral);
    EXPECT_EQ(Number("count"), 1);
    EXPECT_EQ(Number("reloads"), 1);
    EXPECT_EQ(game->boostsStarted, 1);
    EXPECT_EQ(game->boostTutorials, 1);
    ASSERT_EQ(game->animations.size(), 2u);
    EXPECT_EQ(game->animations[0].animation, manager->weaponCollect.Get());
    EXPECT_EQ(game->animations[1].animation, manager->itemCollect.Get());
}

TEST_F(Pickups, CallbacksMayChangeTheListDuringTheWalk) {
    Player(0, 0);
    ASSERT_EQ(Run(R"(
        picked = {}
        function PickupWeapon(type)
            picked[#picked + 1] = type
            if type == PickupType.Flamer then
                -- remove everything else, then drop a new weapon under the player
                local it = PickupManager:GetIterator()
                local p = it:GetNext()
                while p do
                    PickupManager:Remove(p)
                    p = it:GetNext()
                end
                PickupManager:Add(0, 0, PickupType.SMG, 10)
            end
        end
    )"),
              "");
    manager->AddPickup(0, 0, PickupManager::Flamer, 10, nullptr);
    manager->AddPickup(0, 0, PickupManager::Minigun, 10, nullptr);   // removed before its turn
    manager->AddPickup(900, 0, PickupManager::Railgun, 10, nullptr);
    manager->Update(0.016f);
    ASSERT_EQ(Run("a, b, n = picked[1], picked[2], #picked"), "");
    EXPECT_EQ(Number("n"), 2);
    EXPECT_EQ(Number("a"), PickupManager::Flamer);
    EXPECT_EQ(Number("b"), PickupManager::SMG);   // added during the walk, visited by it
    EXPECT_TRUE(List().empty());
}

TEST_F(Pickups, LuaInterface) {
    ASSERT_EQ(Run(R"(
        empty = PickupManager:GetIterator():GetNext() == nil
        local p = PickupManager:Add(10, 20, PickupType.Cash, 5)
        local orb = PickupManager:Add(30, 40, 14.9, 5)   -- truncated to MagicOrb
        t, ot = p:GetType(), orb:GetType()
        p:SetPos(1, 2)
        x, y = p:GetPos()
        local it = PickupManager:GetIterator()
        local a, b = it:GetNext(), it:GetNext()
        same = a == p and b == orb
        ended = it:GetNext() == nil
        PickupManager:Remove(orb)
        PickupManager:Remove(orb)   -- a dead handle changes nothing
        PickupManager:Remove({})
        ok, err = pcall(function() p:GetPos() end)
        badType = pcall(function() PickupManager:Add(0, 0, 15, 1) end)
        notNumber = pcall(function() PickupManager:Add("x", 0, 1, 1) end)
    )"),
              "");
    lua_State* L = game->state.lua->state;
    for (const char* flag : {"empty", "same", "ended", "ok"}) {
        lua_getglobal(L, flag);
        EXPECT_TRUE(lua_toboolean(L, -1)) << flag;
        lua_pop(L, 1);
    }
    for (const char* flag : {"badType", "notNumber"}) {
        lua_getglobal(L, flag);
        EXPECT_FALSE(lua_toboolean(L, -1)) << flag;
        lua_pop(L, 1);
    }
    EXPECT_EQ(Number("t"), PickupManager::Cash);
    EXPECT_EQ(Number("ot"), PickupManager::MagicOrb);
    EXPECT_EQ(Number("x"), 1);
    EXPECT_EQ(Number("y"), 2);
    EXPECT_TRUE(game->animations.empty());   // the orb went without an animation
    ASSERT_EQ(List().size(), 1u);
    ASSERT_EQ(Run("PickupManager:Remove(PickupManager:GetIterator():GetNext())"), "");
    ASSERT_EQ(game->animations.size(), 1u);
    EXPECT_EQ(game->animations[0].animation, manager->itemCollect.Get());
    // A type outside the table is refused natively too, and its value cell freed.
    EXPECT_EQ(manager->AddPickup(0, 0, 15, 1, Cell(3)), nullptr);
    EXPECT_EQ(manager->AddPickup(0, 0, -1, 1, nullptr), nullptr);
    EXPECT_TRUE(List().empty());
    // A handle to a removed pickup raises a Lua error instead of reaching freed memory.
    EXPECT_NE(Run("local p = PickupManager:Add(0, 0, 1, 5); PickupManager:Remove(p); p:GetPos()"), "");
}

// A script's numbers beyond reason: a pickup nowhere is refused with a console line (nil to the script), a type
// that is no number of the table raises the argument error, and nothing is added.
TEST_F(Pickups, NumbersThatAreNotFiniteMakeNoPickup) {
    VornTest::ConsoleCapture console;
    ASSERT_EQ(Run(R"(
        nowhere = PickupManager:Add(0/0, 0, PickupType.Cash, 5) == nil
        infinite = PickupManager:Add(0, -1/0, PickupType.Health, 5) == nil
        farType = pcall(function() PickupManager:Add(0, 0, 1e300, 1) end)
        belowType = pcall(function() PickupManager:Add(0, 0, -1e300, 1) end)
        noType = pcall(function() PickupManager:Add(0, 0, 0/0, 1) end)
    )"),
              "");
    lua_State* L = game->state.lua->state;
    for (const char* flag : {"nowhere", "infinite"}) {
        lua_getglobal(L, flag);
        EXPECT_TRUE(lua_toboolean(L, -1)) << flag;
        lua_pop(L, 1);
    }
    for (const char* flag : {"farType", "belowType", "noType"}) {
        lua_getglobal(L, flag);
        EXPECT_FALSE(lua_toboolean(L, -1)) << flag;
        lua_pop(L, 1);
    }
    EXPECT_TRUE(List().empty());
    EXPECT_EQ(console.lines.size(), 2u) << console.All();
    EXPECT_EQ(manager->AddPickup(std::numeric_limits<float>::quiet_NaN(), 0, PickupManager::Cash, 1, Cell(3)), nullptr);
}

} // namespace

namespace {

// The level as the pickups see it, with no game manager behind it: what they ask is set, what they start is
// recorded.
class StandInPickupLevel : public PickupLevel {
public:
    Entity* GetPlayer() const override { return player; }
    Stats* GetStats() const override { return stats.Get(); }
    ParticleSystem* GetParticles() const override { return nullptr; }
    RenderableManager* GetRenderables() const override { return drawList; }
    VibraController* GetVibration() const override { return nullptr; }
    void OnOrbCollected() override { ++orbs; }
    void ShowTutorial2() override {}
    void ShowTutorial3() override {}
    void AddHealthEffect(float amount) override { heals.push_back(amount); }
    float StartWeaponBoost() override { return 5.0f; }
    Vorn::SmartPtr<AnimSurfWrap> AddAnimation(Vorn::Surface*, const Vector<float>& position, bool) override {
        animations.push_back(position);
        return nullptr;
    }

    Entity* player = nullptr;
    Vorn::SmartPtr<Stats> stats = new Stats();
    RenderableManager* drawList = nullptr;
    int orbs = 0;
    std::vector<float> heals;
    std::vector<Vector<float>> animations;
};

TEST(PickupsInAStandInLevel, AreCollectedAndDrawnWithNoGameManager) {
    Vorn::g_registry = new Vorn::Registry();
    Entity player;
    player.x = 0;
    player.y = 0;
    player.hitPoints = 50;
    StandInPickupLevel level;
    level.player = &player;
    level.stats->SetPlayerHP(100);
    RenderableManager drawList;
    level.drawList = &drawList;
    {
        PickupManager manager;
        manager.SetLevel(&level);
        manager.AddPickup(0, 5, PickupManager::MagicOrb, 10, nullptr);
        manager.AddPickup(5, 5, PickupManager::Health, 10, nullptr);
        Pickup* far = manager.AddPickup(500, 500, PickupManager::Railgun, 10, nullptr);
        manager.Update(0);
        EXPECT_EQ(level.orbs, 1);
        EXPECT_EQ(level.stats->GetRoundedMultiplier(), 2);
        EXPECT_EQ(level.heals, std::vector<float>{0.3f});
        ASSERT_EQ(level.animations.size(), 1u);   // the medkit's collection; an orb goes without one
        EXPECT_EQ(level.animations[0].x, 5);
        EXPECT_EQ(manager.GetPickups().Size(), 1u);

        int camera[2] = {0, 0};
        manager.Render(nullptr, camera);
        EXPECT_EQ(drawList.GetQueuedCount(), 1u);

        // Handed back, the manager reaches no level: nothing ages or is drawn, nor taken by a player standing on it.
        manager.SetLevel(nullptr);
        player.x = far->x;
        player.y = far->y;
        manager.Update(100);
        EXPECT_EQ(manager.GetPickups().Size(), 1u);
        manager.Render(nullptr, camera);
        EXPECT_EQ(drawList.GetQueuedCount(), 1u);
    }
    Vorn::g_registry = nullptr;
}

} // namespace
