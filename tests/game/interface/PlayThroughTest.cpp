// A scripted stretch of play through the player interface: the pads move and aim the player, the item buttons
// use grenades, mines, medkits and the shield, a tap in the centre pauses into the in-game menu, a waiting perk
// is chosen there and the game resumes, after which the pads drive the player again.
//
// The touches go through the game manager's own routing (the centre box pauses; contacts below 256 reach the
// menu first; while paused the pads get no downs and moves), and a frame is the game manager's per-frame calls
// into the pads and the menu.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "game/entity/Entity.h"
#include "game/interface/MenuInGame.h"
#include "game/interface/TouchControls.h"
#include "game/progression/Perks.h"
#include "game/store/ShopItem.h"

#include <memory>

using namespace KrellixAI;

namespace {

class PlayingGame : public InterfaceTest::RecordingGame {
public:
    using RecordingGame::RecordingGame;
    // The game manager opens the perk page itself; the record only notes the call.
    void SetPerkMenu(bool open) override {
        actions.push_back(open ? "perkmenu" : "perkmenu closed");
        GameManager::SetPerkMenu(open);
    }
    void Frame() {
        UpdateTouchControls(1.0f / 60, state.paused);
        UpdateMenuInGame(1.0f / 60);
    }

    static constexpr int kWidth = 1024, kHeight = 600;
};

class PlayThroughTest : public InterfaceTest::InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        MountTestData();
        MountGameContent();
        game = nullptr;
        playing = new PlayingGame(services);
        playing->state.stats = new KrellixAI::Stats();
        playing->state.stats->maxHitPoints = 100;
        player = std::make_unique<KrellixAI::Entity>();
        player->hitPoints = 40;
        playing->state.player = player.get();
        Vorn::g_registry->SetBool(KrellixAI::TouchControls::kFixedPadPath, true);
        for (KrellixAI::ShopItem item : {KrellixAI::HealthKit, KrellixAI::Shield, KrellixAI::Grenade, KrellixAI::Mine})
            Stock(item, 2);
        menu = new KrellixAI::MenuInGame("ingamefixture/ingame.lua", nullptr, playing.Get());
        playing->state.menuInGame = menu.Get();
        playing->state.touchMode = true;
        playing->state.touchControlsFactory = [](int width, int height, KrellixAI::Shell* shell,
                                                 KrellixAI::PlayLevel* level) -> KrellixAI::GameplayPads* {
            return new KrellixAI::TouchControls(width, height, shell, level);
        };
        playing->SetViewSize(PlayingGame::kWidth, PlayingGame::kHeight);
        pads = static_cast<KrellixAI::TouchControls*>(playing->state.touchControls.get());
    }
    void TearDown() override {
        playing->state.menuInGame = nullptr;
        menu = nullptr;
        pads = nullptr;
        playing->state.player = nullptr;
        playing = nullptr;
        InterfaceFixture::TearDown();
    }

    std::unique_ptr<KrellixAI::Entity> player;
    Vorn::SmartPtr<PlayingGame> playing;
    KrellixAI::TouchControls* pads = nullptr;   // the game manager's own
    Vorn::SmartPtr<KrellixAI::MenuInGame> menu;
};

TEST_F(PlayThroughTest, MoveAimUseItemsPauseChooseAPerkAndResume) {
    // The real pictures: the fixed pads sit at (55, 545) and (969, 545).
    playing->OnTouchDown(55, 545, 0);
    playing->OnTouchMove(55, 545 - 40, 0);   // up, beyond the travel
    playing->OnTouchDown(969, 545, 1);
    playing->OnTouchMove(969 + 25, 545, 1);   // aim right at full travel
    playing->Frame();
    EXPECT_EQ(playing->state.input.move, Vector<float>(0, -1));
    EXPECT_EQ(playing->state.input.aim, Vector<float>(1, 0));

    // Fingers off the pads; then each button once, at its centre as the pad lays it out.
    playing->OnTouchUp(0, 0, 0);
    playing->OnTouchUp(0, 0, 1);
    playing->Frame();
    EXPECT_EQ(playing->state.input.move, Vector<float>());
    using KrellixAI::TouchControls;
    int id = 10;
    for (int button : {TouchControls::HealthKitButton, TouchControls::ShieldButton, TouchControls::GrenadeButton,
                       TouchControls::MineButton}) {
        Vector<float> centre = pads->GetButtonCentre(button);
        playing->OnTouchDown(int(centre.x), int(centre.y), id);
        playing->OnTouchUp(int(centre.x), int(centre.y), id++);
    }
    EXPECT_EQ(playing->actions, (std::vector<std::string>{"medkit", "shield", "grenade", "mine"}));

    // The centre tap pauses into the pause page; the pads no longer get touches.
    playing->state.stats->pendingPerkPicks = 1;
    playing->OnTouchDown(512, 300, 20);
    playing->OnTouchUp(512, 300, 20);
    EXPECT_TRUE(playing->state.paused);
    EXPECT_TRUE(Vorn::g_registry->GetBool("/krellix/settings/pausedone"));
    playing->Frame();   // "PM" tells the script a perk is waiting
    playing->OnTouchDown(55, 545, 21);
    EXPECT_FALSE(pads->GetMovePad().IsHeld());
    playing->OnTouchUp(55, 545, 21);

    // The pause page's button leads to the perk page, where greed is chosen; play resumes.
    playing->OnTouchDown(442 + 70, 290 + 28, 22);
    EXPECT_TRUE(menu->IsPerkAreaVisible());
    EXPECT_TRUE(playing->state.paused);
    playing->OnTouchDown(562 + 70, 290 + 28, 23);
    EXPECT_TRUE(playing->state.stats->HasPerk(KrellixAI::Greed));
    EXPECT_EQ(playing->state.stats->pendingPerkPicks, 0);
    EXPECT_FALSE(playing->state.paused);
    EXPECT_FALSE(menu->IsPerkAreaVisible());
    playing->OnTouchUp(0, 0, 22);
    playing->OnTouchUp(0, 0, 23);

    // Play goes on: the move pad answers again.
    playing->OnTouchDown(55, 545, 30);
    playing->OnTouchMove(55 + 40, 545, 30);
    playing->Frame();
    EXPECT_EQ(playing->state.input.move, Vector<float>(1, 0));
}

} // namespace
