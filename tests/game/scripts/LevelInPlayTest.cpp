// A level of the real game as the player meets it: the perks that change the level itself, taken as the perk page
// takes them, and a mission accomplished in play, each followed to what the player sees happen.
#include "ScriptTestSupport.h"

#include "game/entity/EffectBoost.h"
#include "game/interface/Hud.h"
#include "game/pickup/PickupManager.h"
#include "game/progression/Perks.h"

using namespace ScriptTests;

namespace {

class LevelInPlay : public ScriptLevel {
protected:
    static constexpr int kNoPerk = -1;

    // The first story level with its waves held back, so that nothing but the test touches the player; the perk,
    // unless kNoPerk, taken as the perk page takes it.
    void StartStory(int perk = kNoPerk) {
        BuildGame(1);
        LoadLevel("maps/01_01.xml");
        ASSERT_EQ(g_console.Errors(), "");
        ASSERT_NE(game->state.player, nullptr) << "the level script made the player";
        ASSERT_EQ(Run("LevelPaused = true"), "");
        if (perk != kNoPerk)
            game->PickPerk(perk);
    }
    int BoostEffects() const {
        int count = 0;
        for (const auto& effect : game->state.player->effects)
            count += dynamic_cast<const KrellixAI::EffectBoost*>(effect.Get()) != nullptr;
        return count;
    }
    // A pickup of a type by its name in PickupType, where the player stands.
    void DropUnderThePlayer(const char* type) {
        ASSERT_EQ(Run(std::string("local x, y = PlayerPosition() DropPickup('") + type + "', x, y)"), "");
    }
};

// Cold vengeance gives the boost at once, twice as long; a boost picked up later lasts as long.
TEST_F(LevelInPlay, ColdVengeanceBoostsTheWeaponAtOnceForTwiceTheTime) {
    StartStory();
    ASSERT_EQ(Text("Arsenal.boosted"), "false");
    game->PickPerk(KrellixAI::ColdVengeance);
    EXPECT_EQ(game->GetWeaponBoostTime(), 10.0f);
    EXPECT_EQ(Text("Arsenal.boosted"), "true") << "the script heard the boost start";
    EXPECT_EQ(BoostEffects(), 1) << "the boost shows on the player";

    game->state.weaponBoostTimer = 0;
    DropUnderThePlayer("WeaponBoost");
    game->state.pickupManager->Update(1.0f / 60.0f);
    EXPECT_EQ(game->GetWeaponBoostTime(), 10.0f) << "a picked-up boost lasts the doubled time as well";
    EXPECT_EQ(BoostEffects(), 2);
}

// First aid doubles what a health kit picked up heals: 0.3 of the player's maximum becomes 0.6.
TEST_F(LevelInPlay, FirstAidDoublesWhatAHealthPickupHeals) {
    struct Case {
        int perk;
        float healed;
    } cases[] = {{kNoPerk, 30.0f}, {KrellixAI::FirstAid, 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perk);
        StartStory(c.perk);
        game->state.player->hitPoints = 20.0f;
        DropUnderThePlayer("Health");
        game->state.pickupManager->Update(1.0f / 60.0f);
        ASSERT_EQ(Steps(3 * 60), "");
        EXPECT_NEAR(game->state.player->hitPoints, 20.0f + c.healed, 0.5f);
        game = nullptr;
    }
}

// A monster biting the player holds it back to 0.8 of its speed; the unstoppable player runs on at full speed.
TEST_F(LevelInPlay, AnUnstoppablePlayerKeepsItsSpeedWhileBitten) {
    struct Case {
        int perk;
        float speedFactor;
    } cases[] = {{kNoPerk, 0.8f}, {KrellixAI::Unstoppable, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.perk);
        StartStory(c.perk);
        ASSERT_EQ(Run("local x, y = PlayerPosition() EntityManager:Add(x + 4, y, EntityType.OctopusSimple)"), "");
        const float before = game->state.player->hitPoints;
        ASSERT_EQ(Steps(5), "");
        ASSERT_LT(game->state.player->hitPoints, before) << "the monster bites";
        EXPECT_FLOAT_EQ(game->state.entityManager->playerSpeedFactor, c.speedFactor);
        game = nullptr;
    }
}

// A mission accomplished in play shows its slot's banner on the HUD: a weapon boost picked up completes "collect
// vengeance" in the first slot.
TEST_F(LevelInPlay, AMissionAccomplishedInPlayShowsItsBannerOnTheHud) {
    constexpr int kCollectVengeance = 14;
    Vorn::g_registry->SetInt("/krellix/mission/1", kCollectVengeance);
    missions->Load();
    ASSERT_EQ(missions->GetSlotType(0), kCollectVengeance);
    StartStory();
    KrellixAI::Hud* hud = game->GetHud();
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(hud->GetBannerState(), 0);
    ASSERT_TRUE(hud->GetBannerQueue().empty());
    DropUnderThePlayer("WeaponBoost");
    game->state.pickupManager->Update(1.0f / 60.0f);
    EXPECT_TRUE(missions->IsSlotDone(0));
    EXPECT_EQ(game->state.hudFeed.missionsAccomplished, std::vector<int>{1}) << "kept in the feed for the HUD";
    game->UpdateHudWidgets(0);   // the HUD reads its feed
    EXPECT_EQ(hud->GetBannerKind(), 1 + 2) << "the banner of slot 1";
}

} // namespace
