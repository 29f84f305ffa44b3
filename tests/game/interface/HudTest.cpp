// The HUD's own state: the pause hint at the start of a level, the reload-end animation and the panel switches
// of its Lua class.

#include "tests/game/interface/InterfaceTestSupport.h"

#include "engine/system/Lua.h"
#include "game/interface/Hud.h"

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

} // namespace
