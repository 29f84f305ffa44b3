// A scripted stretch of play through the player interface: the pads move and aim the player, the item buttons
// use grenades, mines, medkits and the shield, a tap in the centre pauses into the in-game menu, a waiting perk
// is chosen there and the game resumes, after which the pads drive the player again.
//
// The game manager's touch routing is not part of the interface; PlayingGame below stands in for it with the
// routing rule the interface is built for (the centre box pauses; contacts below 256 go to the menu first; while
// paused nothing else gets downs and moves) and opens the perk page when the menu asks for it.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "game/entity/Entity.h"
#include "game/interface/MenuInGame.h"
#include "game/interface/TouchControls.h"
#include "game/progression/Perks.h"
#include "game/store/ShopItem.h"

#include <memory>

namespace {

class PlayingGame : public InterfaceTest::RecordingGame {
public:
    void SetPerkMenu(bool open) override {
        RecordingGame::SetPerkMenu(open);
        if (open)
            menu->StartPerkMenu();
    }
    void TouchDown(int x, int y, int id) {
        bool centre = x > 0.3f * kWidth && x < 0.7f * kWidth && y > 0.3f * kHeight && y < 0.7f * kHeight;
        if (centre && !paused) {
            Vorn::g_registry->SetBool("/krellix/settings/pausedone", true);
            paused = inGameMenu = true;
            menu->StartPauseMenu();
            return;
        }
        if (id < 256 && menu->OnTouchDown(x, y, id))
            return;
        if (!paused)
            pads->OnTouchDown(x, y, id);
    }
    void TouchMove(int x, int y, int id) {
        if ((id < 256 && menu->OnTouchMove(x, y, id)) || paused)
            return;
        pads->OnTouchMove(x, y, id);
    }
    void TouchUp(int x, int y, int id) {
        if (id < 256)
            menu->OnTouchUp(x, y, id);
        pads->OnTouchUp(x, y, id);
    }
    void Frame() {
        if (!paused)
            pads->Update(1.0f / 60);
        menu->Update(1.0f / 60);
    }

    static constexpr int kWidth = 1024, kHeight = 600;
    KrellixAI::MenuInGame* menu = nullptr;
    KrellixAI::TouchControls* pads = nullptr;
};

class PlayThroughTest : public InterfaceTest::InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        MountTestData();
        MountGameContent();
        game = nullptr;
        playing = new PlayingGame();
        playing->stats = new KrellixAI::Stats();
        playing->stats->maxHitPoints = 100;
        player = std::make_unique<KrellixAI::Entity>();
        player->hitPoints = 40;
        playing->player = player.get();
        Vorn::g_registry->SetBool(KrellixAI::TouchControls::kFixedPadPath, true);
        for (KrellixAI::ShopItem item : {KrellixAI::HealthKit, KrellixAI::Shield, KrellixAI::Grenade, KrellixAI::Mine})
            Stock(item, 2);
        pads = new KrellixAI::TouchControls(PlayingGame::kWidth, PlayingGame::kHeight);
        menu = new KrellixAI::MenuInGame("ingamefixture/ingame.lua");
        playing->pads = pads.Get();
        playing->menu = menu.Get();
    }
    void TearDown() override {
        menu = nullptr;
        pads = nullptr;
        playing->player = nullptr;
        playing = nullptr;
        InterfaceFixture::TearDown();
    }

    std::unique_ptr<KrellixAI::Entity> player;
    Vorn::SmartPtr<PlayingGame> playing;
    Vorn::SmartPtr<KrellixAI::TouchControls> pads;
    Vorn::SmartPtr<KrellixAI::MenuInGame> menu;
};

TEST_F(PlayThroughTest, MoveAimUseItemsPauseChooseAPerkAndResume) {
    // The real pictures: the fixed pads sit at (55, 545) and (969, 545).
    playing->TouchDown(55, 545, 0);
    playing->TouchMove(55, 545 - 40, 0);   // up, beyond the travel
    playing->TouchDown(969, 545, 1);
    playing->TouchMove(969 + 25, 545, 1);   // aim right at full travel
    playing->Frame();
    EXPECT_EQ(playing->GetMoveVector().move, Vector<float>(0, -1));
    EXPECT_EQ(playing->GetMoveVector().aim, Vector<float>(1, 0));

    // Fingers off the pads; then each button once, at its centre as the pad lays it out.
    playing->TouchUp(0, 0, 0);
    playing->TouchUp(0, 0, 1);
    playing->Frame();
    EXPECT_EQ(playing->GetMoveVector().move, Vector<float>());
    using KrellixAI::TouchControls;
    int id = 10;
    for (int button : {TouchControls::HealthKitButton, TouchControls::ShieldButton, TouchControls::GrenadeButton,
                       TouchControls::MineButton}) {
        Vector<float> centre = pads->GetButtonCentre(button);
        playing->TouchDown(int(centre.x), int(centre.y), id);
        playing->TouchUp(int(centre.x), int(centre.y), id++);
    }
    EXPECT_EQ(playing->actions, (std::vector<std::string>{"medkit", "shield", "grenade", "mine"}));

    // The centre tap pauses into the pause page; the pads no longer get touches.
    playing->stats->pendingPerkPicks = 1;
    playing->TouchDown(512, 300, 20);
    playing->TouchUp(512, 300, 20);
    EXPECT_TRUE(playing->paused);
    EXPECT_TRUE(Vorn::g_registry->GetBool("/krellix/settings/pausedone"));
    playing->Frame();   // "PM" tells the script a perk is waiting
    playing->TouchDown(55, 545, 21);
    EXPECT_FALSE(pads->GetMovePad().IsHeld());
    playing->TouchUp(55, 545, 21);

    // The pause page's button leads to the perk page, where greed is chosen; play resumes.
    playing->TouchDown(442 + 70, 290 + 28, 22);
    EXPECT_TRUE(menu->IsPerkAreaVisible());
    EXPECT_TRUE(playing->paused);
    playing->TouchDown(562 + 70, 290 + 28, 23);
    EXPECT_TRUE(playing->stats->HasPerk(KrellixAI::Greed));
    EXPECT_EQ(playing->stats->pendingPerkPicks, 0);
    EXPECT_FALSE(playing->paused);
    EXPECT_FALSE(menu->IsPerkAreaVisible());
    playing->TouchUp(0, 0, 22);
    playing->TouchUp(0, 0, 23);

    // Play goes on: the move pad answers again.
    playing->TouchDown(55, 545, 30);
    playing->TouchMove(55 + 40, 545, 30);
    playing->Frame();
    EXPECT_EQ(playing->GetMoveVector().move, Vector<float>(1, 0));
}

} // namespace
