/*
 * Runs the in-game menu as a Lua script in a GUI screen of its own. The constructor fills the
 * script's state with globals and runs the script last; from then on touches, keys and drawing go
 * straight to the screen. The functions that open a page quiet the looped sounds, push their
 * arguments on the Lua stack and call the matching script function. Sounds, shop, missions and
 * scores come from the level's services, so without a level the script gets the empty set.
 */
#include "game/interface/MenuInGame.h"

#include "engine/base/RNG.h"
#include "engine/system/Lua.h"
#include "game/audio/AudioManager.h"
#include "game/services/Shell.h"
#include "game/audio/VibraController.h"
#include "game/interface/Hud.h"
#include "game/interface/InGameRegistry.h"
#include "game/menu/MenuApp.h"
#include "game/progression/GameCenterManager.h"
#include "game/progression/Mission.h"
#include "game/progression/Perks.h"
#include "game/script/ScriptCatalogue.h"
#include "game/store/Shop.h"
#include "gui/Control.h"
#include "gui/Screen.h"

#include <cstdio>

namespace KrellixAI {

namespace {

// The index of a name is the number the script sees for it and hands back to PerkSelected, so the
// order must follow the perk numbers: "Perks::Runner1" is 0, "Perks::AmmoManiac1" is 3 and
// "Perks::Greed" is 26.
const char* const kPerkNames[PerkCount] = {
    "Perks::Runner1",       "Perks::Runner2",       "Perks::Runner3",       "Perks::AmmoManiac1",
    "Perks::AmmoManiac2",   "Perks::AmmoManiac3",   "Perks::FastHands1",    "Perks::FastHands2",
    "Perks::FastHands3",    "Perks::ComeGetSome1",  "Perks::ComeGetSome2",  "Perks::ComeGetSome3",
    "Perks::Slaughter",     "Perks::Regeneration",  "Perks::Unstoppable",   "Perks::Rage",
    "Perks::BonusItems",    "Perks::Endoskeleton1", "Perks::Endoskeleton2", "Perks::Endoskeleton3",
    "Perks::Sniper",        "Perks::ColdVengeance", "Perks::FirstAid",      "Perks::ToughSkin",
    "Perks::OrbExtender",   "Perks::MonsterVision", "Perks::Greed",
};

} // namespace

MenuInGame::MenuInGame(const char* script, Shell* shell, PlayLevel* level) : shell(shell), level(level) {
    screen = new Mivo::Screen(0, nullptr);
    Vorn::Lua* lua = screen->GetLua();
    // Without a working Lua state the screen stays but no globals are set and no script runs;
    // Update tests for the same case.
    if (!lua || !lua->IsValid())
        return;
    lua->OpenLibs(Vorn::Lua::kLibMath);
    // Seeds the script's math.random from the game's generator, before the script runs so that
    // numbers drawn while it loads vary too. The longest text is 28 characters (16, then 11 for a
    // negative int, then the bracket), well within the buffer.
    char seed[48];
    std::snprintf(seed, sizeof(seed), "math.randomseed(%i)", int(Vorn::g_rng.GetInt()));
    lua->RunString(seed);
    Vorn::Lunar<MenuInGame>::Register(lua);
    Vorn::Lunar<MenuInGame>::Push(lua->GetState(), this);
    lua->SetGlobal("callback");
    MenuApp::RegisterGlobals(shell, lua);
    // Held in a member because Publish leaves it to the caller to keep the object alive while the
    // script can reach it.
    registry = InGameRegistry::Publish(lua);
    Vorn::NarrowString perks;
    Vorn::Lua::EnumBegin(perks, "Perk");
    for (int i = 0; i < PerkCount; ++i)
        Vorn::Lua::EnumAdd(perks, kPerkNames[i], i);
    lua->EnumEnd(perks);
    const Services& services = GetServices();
    AudioManager::RegisterLua(services.audio, lua);
    VibraController::RegisterLua(services.vibration, lua);
    Shop::RegisterLua(services.shop, lua);
    GameCenterManager::RegisterLua(services.scores, lua);
    Mission::RegisterLua(services.missions, lua);
    Hud::RegisterLua(lua);
    // Last, because the script's top-level code may already use any of the globals set above.
    lua->RunFile(script);
}

MenuInGame::~MenuInGame() {
    // The screen is a member and so is destroyed after this body, which leaves its Lua state still
    // there to unregister from.
    Hud::UnregisterLua(GetLua());
}

Vorn::Lua* MenuInGame::GetLua() const { return screen ? screen->GetLua() : nullptr; }

const Services& MenuInGame::GetServices() const { return level ? level->GetServices() : Services::None(); }

void MenuInGame::Update(float dt) {
    Vorn::Lua* lua = GetLua();
    if (lua && lua->IsValid()) {
        lua_State* L = lua->GetState();
        // The push order is the argument order of PM: perk pending, then nuke ready. Both are
        // false without a level. The call comes before the screen's update so that the update
        // works with this frame's answers.
        lua_pushboolean(L, level && level->IsPerkPickPending());
        lua_pushboolean(L, level && level->IsNukeReady());
        CallScriptFunction(lua, ScriptFunction::PM);
    }
    screen->Update(dt);
}

void MenuInGame::Render(Vorn::Surface* target) { screen->Render(target); }
bool MenuInGame::OnTouchDown(int x, int y, int id) { return screen->OnTouchDown(x, y, id); }
bool MenuInGame::OnTouchMove(int x, int y, int id) { return screen->OnTouchMove(x, y, id); }
void MenuInGame::OnTouchUp(int x, int y, int id) { screen->OnTouchUp(x, y, id); }
bool MenuInGame::OnKeyDown(int key) { return screen->OnKeyDown(unsigned(key)); }

// Pauses instead of stopping, so that StopPerkMenu can let the same loops go on.
void MenuInGame::PauseLoops() {
    if (AudioManager* audio = GetServices().audio)
        audio->PauseLoopedSounds(true);
}

void MenuInGame::StartPauseMenu() {
    PauseLoops();
    CallScriptFunction(GetLua(), ScriptFunction::StartPauseMenu);
}

void MenuInGame::StartPerkMenu() {
    PauseLoops();
    CallScriptFunction(GetLua(), ScriptFunction::StartPerkMenu);
}

void MenuInGame::StartTutorial(int page) {
    PauseLoops();
    lua_pushnumber(GetLua()->GetState(), page);
    CallScriptFunction(GetLua(), ScriptFunction::StartTutorial);
}

void MenuInGame::StartStoryTutorial(const char* name) {
    PauseLoops();
    // A null name reaches the script as an empty string, so the function still gets its one
    // argument.
    lua_pushstring(GetLua()->GetState(), name ? name : "");
    CallScriptFunction(GetLua(), ScriptFunction::StartStoryTutorial);
}

void MenuInGame::StartSummary(int level, int seconds, int kills, int bestMultiplier, int score, bool died) {
    // Stopped, not paused as for the other pages: leaving the summary does not resume these
    // sounds.
    if (AudioManager* audio = GetServices().audio)
        audio->StopAllLoopedSounds();
    lua_State* L = GetLua()->GetState();
    // The script function takes its six arguments by position, so this list and the flag pushed
    // after it must keep their order.
    for (int value : {level, seconds, kills, bestMultiplier, score})
        lua_pushnumber(L, value);
    lua_pushboolean(L, died);
    CallScriptFunction(GetLua(), ScriptFunction::StartSummary);
}

void MenuInGame::SetXperiaTutorialVisible() {
    lua_pushboolean(GetLua()->GetState(), shell && shell->IsTouchPadPresent());
    CallScriptFunction(GetLua(), ScriptFunction::SetXperiaTutorialVisible);
}

// All three must hold: the script's screen has a control of that name, it takes touches, and it is
// visible.
bool MenuInGame::IsPerkAreaVisible() const {
    Mivo::Control* area = screen->FindControl("PerkArea");
    return area && area->touchable && area->IsVisible();
}

} // namespace KrellixAI
