// The HUD's own state: the pause hint at the start of a level, the reload-end animation and the panel switches
// of its Lua class; where its parts stand round the soldier, and the arrows that keep clear of them.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "engine/system/Lua.h"
#include "game/entity/Entity.h"
#include "game/interface/Hud.h"
#include "game/world/Map.h"

#include <memory>

using namespace KrellixAI;

using KrellixAI::Hud;

namespace {

class HudTest : public InterfaceTest::InterfaceFixture {};

TEST_F(HudTest, ThePauseHintShowsUntilThePlayerHasPausedOnceExceptOnTheFirstStoryLevel) {
    struct Case {
        bool pauseDone;
        int storyLevel;
        bool hint;
    };
    for (Case c : {Case{false, 0, true}, Case{false, 2, true}, Case{false, 1, false}, Case{true, 0, false}}) {
        Vorn::g_registry->SetBool("/krellix/settings/pausedone", c.pauseDone);
        Vorn::g_registry->SetInt("/internal/storylevel", c.storyLevel);
        Vorn::SmartPtr<Hud> hud = new Hud(game.Get());
        EXPECT_EQ(hud->pauseHintTimer > 0, c.hint) << c.pauseDone << " " << c.storyLevel;
    }
}

TEST_F(HudTest, TheReloadEndAnimationStartsOnlyWhenAReloadCompletes) {
    Vorn::SmartPtr<Hud> hud = new Hud(game.Get());
    hud->SetReloadProgress(1.0f);   // already loaded
    EXPECT_FALSE(hud->IsReloadEndRunning());
    hud->SetReloadProgress(0.25f);
    EXPECT_FALSE(hud->IsReloadEndRunning());
    hud->SetReloadProgress(1.0f);
    EXPECT_TRUE(hud->IsReloadEndRunning());
    hud->Update(0.1f);   // without the animation there is nothing to play: the flag drops
    EXPECT_FALSE(hud->IsReloadEndRunning());
}

TEST_F(HudTest, TheMenuScriptSwitchesThePanels) {
    Vorn::SmartPtr<Hud> hud = new Hud(game.Get());
    Vorn::SmartPtr<Vorn::Lua> lua = new Vorn::Lua();
    Hud::RegisterLua(lua);
    lua->RunString("Hud:ShowXp(false) Hud:ShowScore(nil) Hud:ShowNuke(1)");
    EXPECT_FALSE(hud->showXp);
    EXPECT_FALSE(hud->showScore);
    EXPECT_TRUE(hud->showNuke);
    hud = nullptr;
    Vorn::SmartPtr<Vorn::Lua> empty = new Vorn::Lua();
    Hud::RegisterLua(empty);   // no HUD: the global is nil
    EXPECT_TRUE(empty->GetGlobalUserdata("Hud") == nullptr);
}

// A HUD on a 480 x 320 view at scale 1 with pictures of known sizes, a map whose camera the test sets and a player
// the test places: the level-up icon 30 x 30 (its glow 40 x 40, its arrow 10 x 10), the nuke 34 x 34, the
// arrows 9 x 28 with 20 x 20 icons, the panels' pictures (health 140 x 34, score 180 x 30, ammunition 120 x 30,
// weapons 50 x 26).
class HudPlacesTest : public InterfaceTest::InterfaceFixture {
protected:
    static constexpr int W = 480, H = 320;
    void SetUp() override {
        InterfaceFixture::SetUp();
        Hold("gfx/hud/level_up_ico.png@linear", 30, 30);
        Hold("gfx/hud/level_up_glow.png@linear", 40, 40);
        Hold("gfx/hud/level_up_arrow.png@linear", 10, 10);
        Hold("gfx/hud/nuke_ico.png@linear", 34, 34);
        Hold("gfx/hud/life_bar_bg.png@linear", 140, 34);
        Hold("gfx/hud/score_bar.png@linear", 180, 30);
        Hold("gfx/hud/ammo_bar_bg.png@linear", 120, 30);
        for (const char* name : {"item_arrow", "enemy_arrow", "weapon_arrow"})
            Hold(std::string("gfx/hud/") + name + ".png@linear", 9, 28);
        for (const char* name : {"item_arrow_exclamation", "enemy_icon", "weapon_arrow_exclamation"})
            Hold(std::string("gfx/hud/") + name + ".png@linear", 20, 20);
        for (const char* name : {"plasma", "shotgun", "grenade", "SMG", "minigun", "rocket", "flamer",
                                 "electricity_gun", "railgun", "saw", "spiral"})
            Hold(std::string("gfx/hud/hud_") + name + ".png@linear", 50, 26);
        lua = new Vorn::Lua();
        map = new KrellixAI::Map(lua);
        map->SetViewSize(W, H);
        game->map = map.Get();
        player = std::make_unique<KrellixAI::Entity>();
        player->type = 1;
        game->player = player.get();
        game->nukeReady = true;
        hud = new Hud(game.Get());
        hud->SetLevelUpPending(true);
    }
    void TearDown() override {
        hud = nullptr;
        game->player = nullptr;
        game->map = nullptr;
        player.reset();
        map = nullptr;
        lua = nullptr;
        InterfaceFixture::TearDown();
    }
    // The player drawn at a screen point (the camera at the origin).
    void SoldierAt(float x, float y) {
        player->x = x;
        player->y = y;
    }

    Vorn::SmartPtr<Vorn::Lua> lua;
    Vorn::SmartPtr<KrellixAI::Map> map;
    std::unique_ptr<KrellixAI::Entity> player;
    Vorn::SmartPtr<Hud> hud;
};

bool Meet(const Vorn::Rect& a, const Vorn::Rect& b) {
    return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

// The level-up icon under the health panel and the nuke at the right edge stay where they are until the soldier
// is drawn under one of them; then that one stands on the other side, clear of him, and a tap finds it there
// (through the menu script's Lua class as well).
TEST_F(HudPlacesTest, TheLevelUpIconAndTheNukeStepAsideFromTheSoldier) {
    struct Case {
        const char* where;
        float x, y;
        bool levelUpRight, nukeLeft;
    } cases[] = {
        {"in the middle", W / 2, H / 2, false, false},
        {"in the top left corner", 20, 75, true, false},
        {"at the right edge, half way down", W - 20, H / 2 - 20, false, true},
    };
    Hud::RegisterLua(lua);
    for (const Case& c : cases) {
        SoldierAt(c.x, c.y);
        Vorn::Rect soldier;
        ASSERT_TRUE(hud->GetSoldierBox(soldier));
        EXPECT_EQ(soldier.w, 32) << c.where;
        Hud::Places places = hud->GetPlaces(W, H);
        EXPECT_EQ(places.levelUp.x > W / 2, c.levelUpRight) << c.where;
        EXPECT_EQ(places.nuke.x < W / 2, c.nukeLeft) << c.where;
        EXPECT_FALSE(Meet(places.levelUp, soldier)) << c.where;
        EXPECT_FALSE(Meet(places.nuke, soldier)) << c.where;
        for (const Vorn::Rect* panel : {&places.life, &places.score, &places.weapon, &places.weaponPicture}) {
            EXPECT_FALSE(Meet(places.levelUp, *panel)) << c.where;
            EXPECT_FALSE(Meet(places.nuke, *panel)) << c.where;
        }
        EXPECT_FALSE(Meet(places.levelUp, places.nuke)) << c.where;
        const int levelUpX = places.levelUp.x + places.levelUp.w / 2;
        const int levelUpY = places.levelUp.y + places.levelUp.h / 2;
        const int nukeX = places.nuke.x + places.nuke.w / 2, nukeY = places.nuke.y + places.nuke.h / 2;
        EXPECT_TRUE(hud->IsOnLevelUpIcon(levelUpX, levelUpY, W, H)) << c.where;
        EXPECT_TRUE(hud->IsOnNukeIcon(nukeX, nukeY, W, H)) << c.where;
        EXPECT_FALSE(hud->IsOnLevelUpIcon(W - levelUpX, levelUpY, W, H)) << c.where << ": the other side";
        EXPECT_FALSE(hud->IsOnNukeIcon(W - nukeX, nukeY, W, H)) << c.where << ": the other side";
        char call[96];
        std::snprintf(call, sizeof call, "return Hud:IsOnLevelUpIcon(%d, %d) and 'true' or 'false'", levelUpX,
                      levelUpY);
        EXPECT_EQ(InterfaceTest::RunForText(lua->GetState(), call), "true") << c.where;
        std::snprintf(call, sizeof call, "return Hud:IsOnNukeIcon(%d, %d) and 'true' or 'false'", W - nukeX, nukeY);
        EXPECT_EQ(InterfaceTest::RunForText(lua->GetState(), call), "false") << c.where;
    }
    hud->SetLevelUpPending(false);
    EXPECT_FALSE(hud->IsOnLevelUpIcon(30, 75, W, H)) << "no icon, no tap";
}

// Arrows to pickups beyond each edge keep clear of the panels, the icons, the pads' buttons handed in and the
// soldier: each is drawn (on the screen, near its edge) where it covers none of them.
TEST_F(HudPlacesTest, ArrowsKeepClearOfEverythingElseOnTheScreen) {
    SoldierAt(W / 2, H - 30);
    hud->pickups = {{Vector<float>(W / 2, -300), 11},  {Vector<float>(W + 300, H / 2 - 20), 3},
                    {Vector<float>(W / 2, H + 300), 12}, {Vector<float>(-300, 75), 13},
                    {Vector<float>(W + 300, -300), 11}};
    // A button where the arrow to the pickup below would stand.
    hud->padParts[0] = Vorn::Rect{W / 2 - 40, H - 60, 80, 60};
    hud->padPartCount = 1;
    Vorn::Rect arrows[8];
    int count = hud->GetArrowBoxes(W, H, arrows, 8);
    ASSERT_EQ(count, 5);
    Hud::Places places = hud->GetPlaces(W, H);
    Vorn::Rect soldier;
    ASSERT_TRUE(hud->GetSoldierBox(soldier));
    for (int i = 0; i < count; ++i) {
        const Vorn::Rect& a = arrows[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= W && a.y + a.h <= H) << i;
        for (const Vorn::Rect* part : {&places.life, &places.score, &places.weapon, &places.weaponPicture,
                                       &places.levelUp, &places.nuke, &hud->padParts[0], &soldier})
            EXPECT_FALSE(Meet(a, *part)) << "arrow " << i << " at " << a.x << "," << a.y;
        // Still at the border: within 40 pixels of an edge.
        EXPECT_TRUE(a.x < 40 || a.y < 100 || a.x + a.w > W - 40 || a.y + a.h > H - 40) << i;
    }
}

} // namespace
