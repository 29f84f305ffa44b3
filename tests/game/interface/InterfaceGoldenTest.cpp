// The player interface drawn headless on real GLES2 with the game's own pictures and fonts, compared with golden
// pictures: the HUD in play over fixed touch pads, and the in-game menu's perk page over a paused game.

#include "tests/engine/graphics/GraphicsTest.h"
#include "tests/game/interface/InterfaceTestSupport.h"
#include "tests/support/GoldenImage.h"

#include "engine/base/RNG.h"
#include "game/interface/Hud.h"
#include "game/interface/MenuInGame.h"
#include "game/interface/TouchControls.h"
#include "game/store/ShopItem.h"

using namespace KrellixAI;

namespace {

constexpr int W = 1024, H = 600;

class InterfaceGolden : public VornTest::GraphicsTest, protected InterfaceTest::InterfaceWorld {
protected:
    void SetUp() override {
        contextWidth = W;
        contextHeight = H;
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        Vorn::VfsInit();
        Vorn::Mount(new InterfaceTest::StackedFolderMount(INTERFACE_TEST_DATA_DIR));
        Create();
        Vorn::g_registry->SetBool("/krellix/settings/pausedone", true);
        InterfaceTest::MountContent();
        game->state.stats = new KrellixAI::Stats();
    }
    void TearDown() override {
        Destroy();
        Vorn::VfsShutdown();
        GraphicsTest::TearDown();
    }
    Vorn::SmartPtr<Vorn::Surface> Target() {
        Vorn::SmartPtr<Vorn::Surface> target = new Vorn::Surface(W, H, Vorn::PF_RGBA8888);
        // An opaque plain floor stands in for the world.
        target->Clear(Vorn::Color{40, 48, 40, 255});
        target->FillRectangle(0, 0, float(W), float(H), Vorn::Color{40, 48, 40, 255});
        return target;
    }
    // The item counts as the level's feed hands them to the HUD, a shield usable.
    static void FeedItemCounts(KrellixAI::HudFeed& feed, int grenades, int healthKits, int mines) {
        feed.grenades = grenades;
        feed.healthKits = healthKits;
        feed.mines = mines;
        feed.shieldUsable = true;
    }
    void Expect(const char* name, Vorn::Surface* target) {
        std::vector<uint8_t> pixels =
            VornTest::ReadTarget(static_cast<Vorn::PixelDataGL*>(target->GetPixelData()), W, H);
        VornTest::ExpectGolden(name, pixels, W, H);
    }
};

// Fixed pads with the thumb holding the move knob to the upper right, every item in stock, the health kit cooling
// down; the HUD at half health with the low-health blink, a pending level-up, a reload a quarter done with
// unlimited ammunition, score and multiplier, the item counters, the nuke ready, the cash banner fully up, and
// arrows to a weapon and a health pickup off the right and bottom edges.
TEST_F(InterfaceGolden, TheHudInPlay) {
    if (IsSkipped())
        return;
    Vorn::g_rng.Seed(3);
    Vorn::g_registry->SetBool(KrellixAI::TouchControls::kFixedPadPath, true);
    Stock(KrellixAI::HealthKit, 2);
    Stock(KrellixAI::Grenade, 3);
    Stock(KrellixAI::Mine, 1);
    Stock(KrellixAI::Shield, 1);
    game->state.nukeReady = true;

    Vorn::SmartPtr<KrellixAI::TouchControls> controls = new KrellixAI::TouchControls(W, H, nullptr, game.Get());
    controls->OnTouchDown(55, H - 55, 0);
    controls->OnTouchMove(55 + 30, H - 55 - 30, 0);
    controls->Update(0.016f);

    KrellixAI::HudFeed& feed = game->state.hudFeed;
    Vorn::SmartPtr<KrellixAI::Hud> hud = new KrellixAI::Hud(&feed);
    feed.healthRatio = 0.3f;
    feed.levelProgress = 0.4f;
    feed.weapon = 3;
    feed.boughtWeapons = 3;
    feed.ammo[0] = KrellixAI::Hud::kUnlimitedAmmo;
    feed.score = 12345;
    feed.multiplier = 12;
    FeedItemCounts(feed, 3, 2, 1);
    feed.levelUpPending = true;
    feed.reload = 0.25f;
    feed.cash = 1500;
    feed.itemCountersShown = false;   // the pads show the counts while touch input is on
    feed.pickups = {{Vector<float>(1300, 200), 4}, {Vector<float>(500, 800), 11}};
    feed.nuke = KrellixAI::HudFeed::Nuke::Ready;
    for (int i = 0; i < 40; ++i)
        hud->Update(0.025f);   // the banner slid in and holding; the level-up flash over

    Vorn::SmartPtr<Vorn::Surface> target = Target();
    controls->Render(target);
    hud->Render(target);
    Expect("hud_in_play", target);
}

// The same HUD without touch controls: the item counters in the bottom corners and a mission banner.
TEST_F(InterfaceGolden, TheHudWithItemCountersAndAMissionBanner) {
    if (IsSkipped())
        return;
    KrellixAI::HudFeed& feed = game->state.hudFeed;
    Vorn::SmartPtr<KrellixAI::Hud> hud = new KrellixAI::Hud(&feed);
    Vorn::SmartPtr<KrellixAI::MenuInGame> menu = new KrellixAI::MenuInGame("ingamefixture/ingame.lua", nullptr, game.Get());
    missions->Generate();
    for (int slot = 0; slot < KrellixAI::Mission::kSlots; ++slot)
        feed.missionTypes[slot] = missions->GetSlotType(slot);
    feed.healthRatio = 1.0f;
    feed.levelProgress = 1.0f;
    feed.weapon = 1;
    feed.ammo[0] = 48;
    feed.score = 0;
    feed.multiplier = 1;
    FeedItemCounts(feed, 3, 2, 4);
    feed.cash = 0;
    for (int i = 0; i < 100; ++i)
        hud->Update(0.05f);   // the first cash banner has come and gone
    hud->ShowMissionAccomplished(1);
    for (int i = 0; i < 25; ++i)
        hud->Update(0.05f);

    Vorn::SmartPtr<Vorn::Surface> target = Target();
    hud->Render(target);
    Expect("hud_item_counters_mission", target);
}

// The game paused into the perk page of the test menu over the HUD.
TEST_F(InterfaceGolden, TheInGameMenuPerkPage) {
    if (IsSkipped())
        return;
    KrellixAI::HudFeed& feed = game->state.hudFeed;
    Vorn::SmartPtr<KrellixAI::Hud> hud = new KrellixAI::Hud(&feed);
    Vorn::SmartPtr<KrellixAI::MenuInGame> menu = new KrellixAI::MenuInGame("ingamefixture/ingame.lua", nullptr, game.Get());
    feed.score = 880;
    feed.multiplier = 3;
    feed.ammo[0] = 30;
    feed.cash = 250;   // while paused the cash banner stays up
    feed.levelUpPending = true;
    game->state.stats->pendingPerkPicks = 1;
    game->SetPerkMenu(true);
    feed.paused = true;
    menu->StartPerkMenu();
    for (int i = 0; i < 10; ++i) {
        hud->Update(0.05f);
        menu->Update(0.05f);
    }
    Vorn::SmartPtr<Vorn::Surface> target = Target();
    hud->Render(target);
    menu->Render(target);
    Expect("ingame_menu_perks", target);
}

} // namespace
