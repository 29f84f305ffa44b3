// The HUD's own state: the pause hint at the start of a level, the reload-end animation and the panel switches
// of its Lua class; where its icons and arrows stand.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "engine/system/Lua.h"
#include "game/entity/Entity.h"
#include "game/interface/Hud.h"
#include "game/level/HudFeeding.h"
#include "game/world/Map.h"

#include <memory>
#include <string>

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
        Vorn::SmartPtr<Hud> hud = new Hud(&game->state.hudFeed);
        EXPECT_EQ(hud->GetPauseHintTimer() > 0, c.hint) << c.pauseDone << " " << c.storyLevel;
    }
}

TEST_F(HudTest, TheReloadEndAnimationStartsOnlyWhenAReloadCompletes) {
    Vorn::SmartPtr<Hud> hud = new Hud();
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
    Vorn::SmartPtr<Hud> hud = new Hud(&game->state.hudFeed);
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

// A HUD on a 480 x 320 view at scale 1 with pictures of known sizes, fed by a level with a map, its camera at the
// origin, a nuke ready and a player the test places: the level-up icon 30 x 30 (its glow 40 x 40, its arrow
// 10 x 10), the nuke 34 x 34, the arrows 9 x 28 with 20 x 20 icons, the panels' pictures (health 140 x 34, score
// 180 x 30, ammunition 120 x 30, weapons 50 x 26).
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
        game->state.map = map.Get();
        player = std::make_unique<KrellixAI::Entity>();
        player->type = 1;
        game->state.player = player.get();
        game->state.nukeReady = true;
        hud = new Hud(&game->state.hudFeed);
        game->state.hudFeed.levelUpPending = true;
        hud->Update(0);
    }
    void TearDown() override {
        hud = nullptr;
        game->state.player = nullptr;
        game->state.map = nullptr;
        player.reset();
        map = nullptr;
        lua = nullptr;
        InterfaceFixture::TearDown();
    }
    // The player at a world point, which is his screen point (the camera at the origin), and the view the HUD
    // draws fed from there.
    void SoldierAt(float x, float y) {
        player->x = x;
        player->y = y;
        HudFeeding::FillView(game->state, false);
    }

    Vorn::SmartPtr<Vorn::Lua> lua;
    Vorn::SmartPtr<KrellixAI::Map> map;
    std::unique_ptr<KrellixAI::Entity> player;
    Vorn::SmartPtr<Hud> hud;
};

std::string Text(const Vorn::Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// The level-up icon stands at (15, 60) and the nuke at (W - 34 - 10, (H - 34) / 2 - 20) wherever the soldier is,
// under them included.
TEST_F(HudPlacesTest, TheLevelUpIconAndTheNukeKeepTheirPlacesWhereverTheSoldierIs) {
    struct Case {
        const char* where;
        float x, y;
    } cases[] = {
        {"in the middle", W / 2, H / 2},
        {"under the level-up icon", 30, 75},
        {"under the nuke", W - 27, H / 2 - 20},
    };
    for (const Case& c : cases) {
        SoldierAt(c.x, c.y);
        Hud::Places places = hud->GetPlaces(W, H);
        EXPECT_EQ(Text(places.levelUp), "15,60 30x30") << c.where;
        EXPECT_EQ(Text(places.nuke), "436,123 34x34") << c.where;
    }
}

// Each arrow stands where the line from the view's centre (240, 160) to its pickup leaves the rectangle inset 12.5
// units from the view's edges (227 across and 147 up and down from the centre, in whole units), over the panels
// along the top as anywhere else, and whatever stands near it.
TEST_F(HudPlacesTest, ArrowsStandWhereTheLineToTheirTargetLeavesTheInsetRectangle) {
    SoldierAt(W / 2, 20);
    struct Case {
        float x, y;          // the pickup, world units
        float edgeX, edgeY;  // its arrow's point on the screen
    } cases[] = {
        {W / 2, -300, 240, 13},          // straight up: under the score panel
        {W + 300, 140, 467, 151.593f},   // right, a little up
        {W / 2, H + 300, 240, 307},      // straight down
        {-300, 75, 13, 124.269f},        // left, up
        {W + 300, -300, 412.565f, 13},   // up and right: the top edge first, under the weapon panel
    };
    for (const Case& c : cases)
        game->state.hudFeed.pickups.push_back({Vector<float>(c.x, c.y), 11});
    Vector<float> points[8];
    ASSERT_EQ(hud->GetArrowPoints(W, H, points, 8), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(points[i].x, cases[i].edgeX, 0.01f) << i;
        EXPECT_NEAR(points[i].y, cases[i].edgeY, 0.01f) << i;
    }
}

} // namespace
