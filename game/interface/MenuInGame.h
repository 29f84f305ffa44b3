#pragma once
// MenuInGame: the menu layer over a running level (pause menu, perk choice, summary, tutorial and story pages).
// Its pages and behaviour are the script "menu/ingame.lua", run in a GUI screen of its own; this class builds the
// screen and its Lua globals, forwards frames and input to it, draws it, opens pages by calling the script's
// functions (through the script catalogue), and offers the script the Lua class "MenuInGame" (MenuInGameLua.cpp)
// as the global "callback".
//
// The script's "registry" reaches only the keys the menu needs (InGameRegistry.h), not the whole registry.
//
// The job switches and saves the script asks for go to the application handed in (nothing without one); what it
// shows of the level and asks of it (perks, the nuke, the weapons) goes through the level handed in (PlayLevel.h;
// nothing without one), and so do the services the script reaches as globals ("AudioManager", "Shop", "Mission",
// "VibraController", "GameCenterManager") and the menu pauses the sounds of: the level's, none without a level.
//
// Constructed with the game manager on the gameplay job's loader thread; everything else on the main thread.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Lunar.h"
#include "engine/system/LunarObject.h"
#include "game/interface/GameplayInterface.h"
#include "game/interface/PlayLevel.h"

namespace Mivo {
class Screen;
}
namespace Vorn {
class Lua;
class Surface;
} // namespace Vorn

namespace KrellixAI {

class InGameRegistry;
class Shell;

class MenuInGame : public Vorn::RefCounter, public Vorn::LunarObject, public GameplayMenu {
public:
    static constexpr const char* kScript = "menu/ingame.lua";

    // Builds the screen and runs script (the game's menu/ingame.lua unless a test names its own). The shell (null
    // without an application) and the level (null: none) outlive the menu.
    explicit MenuInGame(const char* script = kScript, Shell* shell = nullptr, PlayLevel* level = nullptr);
    ~MenuInGame() override;
    MenuInGame(const MenuInGame&) = delete;
    MenuInGame& operator=(const MenuInGame&) = delete;

    // "PM" (perk pending, nuke available), then the screen's update.
    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;
    bool OnTouchDown(int x, int y, int id);
    bool OnTouchMove(int x, int y, int id);
    void OnTouchUp(int x, int y, int id);
    // The game manager's routing hands over unsigned contact ids.
    bool OnTouchDown(int x, int y, unsigned id) override { return OnTouchDown(x, y, int(id)); }
    bool OnTouchMove(int x, int y, unsigned id) override { return OnTouchMove(x, y, int(id)); }
    void OnTouchUp(int x, int y, unsigned id) override { OnTouchUp(x, y, int(id)); }
    bool OnKeyDown(int key) override;

    void StartPauseMenu() override;
    void StartPerkMenu() override;
    void StartTutorial(int page) override;
    void StartStoryTutorial(const char* name) override;
    void StartSummary(int level, int seconds, int kills, int bestMultiplier, int score, bool died);
    // The game manager counts play time in fractional seconds; the summary shows whole ones.
    void StartSummary(int level, float seconds, int kills, int bestMultiplier, int score, bool died) override {
        StartSummary(level, int(seconds), kills, bestMultiplier, score, died);
    }
    void SetXperiaTutorialVisible() override;
    bool IsPerkAreaVisible() const;

    Mivo::Screen* GetScreen() const { return screen.Get(); }
    Vorn::Lua* GetLua() const;

    // Lua methods (MenuInGameLua.cpp).
    int PerkSelected(lua_State* L);
    int StopPerkMenu(lua_State* L);
    int StopSummary(lua_State* L);
    int RestartLevel(lua_State* L);
    int NextLevel(lua_State* L);
    int EndGame(lua_State* L);
    int LogPerkName(lua_State* L);
    int EndEvent(lua_State* L);
    int Reload(lua_State* L);
    int PerkMenu(lua_State* L);
    int Nuke(lua_State* L);
    int NextWeapon(lua_State* L);
    int PrevWeapon(lua_State* L);
    int NumWeapons(lua_State* L);
    int BuyAmmo(lua_State* L);
    int GetAmmo(lua_State* L);
    int Save(lua_State* L);
    int Teleport(lua_State* L);
    int VideoAd(lua_State* L);
    int GetControlSize(lua_State* L);
    int Playhaven(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<MenuInGame>::MethodEntry methods[];

private:
    void PauseLoops();
    // The level's services (the sounds, the shop, the missions, the scores the script reaches); none without one.
    const Services& GetServices() const;

    Shell* shell;
    PlayLevel* level;
    Vorn::SmartPtr<Mivo::Screen> screen;
    Vorn::SmartPtr<InGameRegistry> registry;
};

} // namespace KrellixAI
