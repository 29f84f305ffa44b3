// The item and effect services: grenades and mines only with stock, the health kit only when hurt, the shield
// once per level for the registry's upgrade level, the weapon boost, the hound's aim and the ricochet pacing.
#include "tests/game/level/ShotResolutionSupport.h"
// After the shot headers: the item enumeration shares names with shot classes.
#include "game/entity/EffectShield.h"
#include "game/store/Shop.h"
#include "game/store/ShopItem.h"
#include "tests/game/support/ShopStock.h"

using namespace KrellixAI;

class GameManagerServices : public ShotLevel {
protected:
    void SetUp() override {
        ShotLevel::SetUp();
        // The shop has to exist before services takes its address, and services has to be filled
        // before the level uses it. Stock changed later through Stock is then what the level
        // counts.
        shop = new KrellixAI::Shop();
        services.shop = shop.Get();
        game->state.services = &services;   // the level counts and uses this shop's stock
        game->state.lua->OpenLibs(Vorn::Lua::kLibBase);
        // Each function adds one letter to calls, so the string shows which script functions ran,
        // how often and in which order. A capital B means that the boost was switched on, a small
        // b that it was switched off. The hound's coordinates are overwritten by each shot.
        game->state.lua->RunString("calls = '' "
                                   "function FireGrenade() calls = calls .. 'G' end "
                                   "function PlaceMine() calls = calls .. 'M' end "
                                   "function WeaponBoost(on) calls = calls .. (on and 'B' or 'b') end "
                                   "function HoundShot(x, y) calls = calls .. 'H'; houndX = x; houndY = y end");
    }
    void TearDown() override {
        shop = nullptr;
        ShotLevel::TearDown();
    }
    std::string Calls() {
        lua_State* L = game->state.lua->state;
        lua_getglobal(L, "calls");
        // The text belongs to Lua and may be collected once it is popped, so it is copied first.
        std::string calls = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return calls;
    }
    void Stock(int item, int count) { GameTest::Stock(*shop, item, count); }

    Vorn::SmartPtr<KrellixAI::Shop> shop;
    KrellixAI::Services services;
};

TEST_F(GameManagerServices, GrenadesAndMinesNeedStock) {
    Stock(KrellixAI::Grenade, 0);
    Stock(KrellixAI::Mine, 0);
    game->FireGrenade();
    game->PlaceMine();
    // With a count of zero the script functions are not called at all.
    EXPECT_EQ(Calls(), "");
    Stock(KrellixAI::Grenade, 1);
    Stock(KrellixAI::Mine, 2);
    game->FireGrenade();
    game->PlaceMine();
    EXPECT_EQ(Calls(), "GM");
    EXPECT_EQ(shop->GetItemCount(KrellixAI::Grenade), 1) << "the script uses the item, not the game manager";
    EXPECT_EQ(lua_gettop(game->state.lua->state), 0);
}

TEST_F(GameManagerServices, HealthKitOnlyWhenHurtAndInStock) {
    Entity* player = Player(100, 100);
    // The player's full health is 100 and so are the hit points, so the kit is refused and stays
    // in stock.
    game->state.stats->SetPlayerHP(100);
    player->hitPoints = 100;
    Stock(KrellixAI::HealthKit, 1);
    game->UseMedkit();
    EXPECT_EQ(shop->GetItemCount(KrellixAI::HealthKit), 1);
    EXPECT_TRUE(player->effects.empty());

    // At 40 of 100 the player is hurt: the one kit is used up and adds one effect.
    player->hitPoints = 40;
    game->UseMedkit();
    EXPECT_EQ(shop->GetItemCount(KrellixAI::HealthKit), 0);
    EXPECT_EQ(player->effects.size(), 1u);
    game->UseMedkit();   // none left
    EXPECT_EQ(player->effects.size(), 1u);

    // This call adds its effect with no kit left, so it does not depend on the stock as UseMedkit
    // does.
    game->AddHealthEffect(0.5f);
    EXPECT_EQ(player->effects.size(), 2u);
    entities->RemoveEntity(player);
    game->AddHealthEffect(0.5f);   // no player: nothing
    game->UseMedkit();
}

TEST_F(GameManagerServices, ShieldOncePerLevelForTheUpgradeLevelInRange) {
    Entity* player = Player(100, 100);
    Vorn::SmartPtr<KrellixAI::EffectShield> shield = new KrellixAI::EffectShield(player, nullptr, 1.0f);
    player->AddEffect(shield.Get());
    game->state.shieldEffect = shield;
    // Four different durations let the timer tell which upgrade level was chosen.
    const float durations[4] = {5, 6, 7, 8};
    for (int i = 0; i < 4; ++i)
        game->state.shieldDurations[i] = durations[i];

    Stock(KrellixAI::Shield, 0);
    game->ActivateShield();
    EXPECT_FALSE(game->state.shieldActive);

    Stock(KrellixAI::Shield, 1);
    // Level 9 is limited to the last index, 3, which gives 8. The -2 further down is limited to
    // index 0 and gives 5.
    Vorn::g_registry->SetInt("/krellix/weaponupgrade/shield", 9);   // a damaged save
    game->ActivateShield();
    EXPECT_TRUE(game->state.shieldActive);
    EXPECT_EQ(game->state.shieldTimer, 8) << "the highest level's duration, never past the table";
    EXPECT_TRUE(shield->IsActive());
    EXPECT_EQ(shop->GetItemCount(KrellixAI::Shield), 1);

    // The zero would be replaced by 6, the duration for level 1, if the shield started again.
    game->state.shieldTimer = 0;
    Vorn::g_registry->SetInt("/krellix/weaponupgrade/shield", 1);
    game->ActivateShield();
    EXPECT_EQ(game->state.shieldTimer, 0) << "once per level";

    // Clearing shieldActive allows another activation, so this flag is what limits the shield to
    // once per level.
    game->state.shieldActive = false;
    Vorn::g_registry->SetInt("/krellix/weaponupgrade/shield", -2);
    game->ActivateShield();
    EXPECT_EQ(game->state.shieldTimer, 5);
}

TEST_F(GameManagerServices, WeaponBoostHoundShotAndRicochetPacing) {
    // The boost returns its duration, stores it in the timer and calls the script with true, which
    // adds the B.
    EXPECT_EQ(game->StartWeaponBoost(), 5.0f);
    EXPECT_EQ(game->state.weaponBoostTimer, 5.0f);

    game->HoundShot();   // no player: no shot
    EXPECT_EQ(Calls(), "B");

    KrellixAI::EntityTypeData row;
    row.hitPoints = 100;
    row.speed = 0.5f;
    // The row is set before the player is created from this type.
    entities->SetEntityData(Entity::Player, row);
    Entity* player = Player(200, 100);
    player->movementDirection = Vector<float>(1, 0);
    // The letters count all twenty shots, while houndX and houndY hold the last one. A speed of
    // 0.5 reaches up to 50 units ahead, so with the jitter x lies from 190 up to 260 and y from 90
    // up to 110.
    for (int i = 0; i < 20; ++i)
        game->HoundShot();
    EXPECT_EQ(Calls(), "B" + std::string(20, 'H'));
    // Ahead of the player by up to speed x 100 units, jittered by up to 10 either way.
    EXPECT_GE(Global("houndX"), 190);
    EXPECT_LT(Global("houndX"), 260);
    EXPECT_GE(Global("houndY"), 90);
    EXPECT_LT(Global("houndY"), 110);

    // The first call allows the sound and starts a wait of 0.1 to 0.15 seconds. No time passes
    // before the second call, so that one is refused.
    EXPECT_TRUE(game->CanPlayRicochetSound());
    EXPECT_FALSE(game->CanPlayRicochetSound());
    EXPECT_GE(game->state.ricochetSoundTimer, 0.1f);
    EXPECT_LE(game->state.ricochetSoundTimer, 0.15f);
}
