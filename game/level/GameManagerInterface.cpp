// The game manager's share of the player interface: the per-frame calls into the touch pads, the in-game menu
// and the HUD, the HUD's feed and the overlay drawing, and what the pads and the menu read and ask of the level
// (PlayLevel.h). Main thread only.

#include "game/level/GameManager.h"

#include "game/level/HudFeeding.h"

#include "game/core/FloatToInt.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/interface/Hud.h"
#include "game/interface/InterfaceLayout.h"
#include "game/interface/TouchControls.h"
#include "game/script/ScriptCatalogue.h"

#include <algorithm>
#include <limits>

namespace KrellixAI {

float GameManager::UpdateTouchControls(float dt, bool whilePaused) {
    if (!state.touchControls)
        return KrellixAI::TouchControls::kIdleSeconds;
    // A direction key held on the keyboard is play, as a held pad is: no idle pause while one is down.
    if (whilePaused || state.input.AnyKey())
        state.touchControls->SetIdleCountdown(std::max(state.touchControls->GetIdleCountdown(), 5.0f));
    if (!whilePaused) {
        state.touchControls->Update(dt);
        Vector<float> move, aim;
        if (state.touchControls->GetMoveAndAim(move, aim))
            SetInput(move, aim);
    }
    return state.touchControls->GetIdleCountdown();
}

void GameManager::UpdateMenuInGame(float dt) {
    if (state.menuInGame)
        state.menuInGame->Update(dt);
}

void GameManager::StartMenuTutorial(int page) {
    if (state.menuInGame)
        state.menuInGame->StartTutorial(page);
}

void GameManager::UpdateHudWidgets(float dt) {
    if (state.hud)
        state.hud->Update(dt);
}

void GameManager::AskWeaponQuestions() {
    if (!HasScript())
        return;
    SetWeaponSlowDown(float(HudFeeding::AskWeaponQuestions(state)));
}

void GameManager::RenderTouchControls(Vorn::Surface* target) {
    if (state.touchControls && state.touchMode)
        state.touchControls->Render(target);
}

void GameManager::RenderHud(Vorn::Surface* target) {
    HudFeeding::FillView(state, effects.nuke.phase == Nuke::kFalling);
    if (state.hud)
        state.hud->Render(target);
}

void GameManager::RenderMenuInGame(Vorn::Surface* target) {
    if (state.menuInGame)
        state.menuInGame->Render(target);
}

namespace {

// One number of the gameplay script; empty when the call fails or gives no number.
std::optional<double> ScriptNumber(Vorn::Lua* lua, KrellixAI::ScriptFunction function) {
    double value = KrellixAI::CallScriptForNumber(lua, function, std::numeric_limits<double>::quiet_NaN());
    if (value != value)
        return std::nullopt;
    return value;
}

} // namespace

bool GameManager::IsMenuPageOpen() const { return state.paused && state.menuInGame; }
bool GameManager::IsNukeReady() const { return state.nukeReady; }
bool GameManager::IsAutoAimOn() const { return state.input.autoAim; }

bool GameManager::IsPlayerHurt() const {
    if (!state.player)
        return false;
    float maximum = GetStats() ? GetStats()->maxHitPoints : 0.0f;
    return state.player->hitPoints < maximum;
}

bool GameManager::IsShieldUp() const { return state.shieldActive; }
bool GameManager::IsPerkPickPending() const { return GetStats() && GetStats()->pendingPerkPicks != 0; }

std::optional<double> GameManager::GetBoughtWeaponCount() const {
    return ScriptNumber(state.lua.Get(), KrellixAI::ScriptFunction::CheckNumBoughtWeapons);
}

std::optional<double> GameManager::GetAmmo() const {
    return ScriptNumber(state.lua.Get(), KrellixAI::ScriptFunction::GetAmmo);
}

void GameManager::EnableTouchInput() { SetTouchEnabled(true); }

void GameManager::UseItem(Item item) {
    switch (item) {
    case Item::HealthKit: UseMedkit(); break;
    case Item::Shield: ActivateShield(); break;
    case Item::Grenade: FireGrenade(); break;
    case Item::Mine: PlaceMine(); break;
    }
}

void GameManager::PickPerk(int perk) {
    if (GetStats())
        GetStats()->ApplyPerk(perk);
}

void GameManager::ReloadWeapon() { CallScript(KrellixAI::ScriptFunction::DoReload); }

void GameManager::SwitchWeapon(bool next) {
    CallScript(next ? KrellixAI::ScriptFunction::NextBoughtWeapon : KrellixAI::ScriptFunction::PrevBoughtWeapon);
}

void GameManager::BuyAmmo() { CallScript(KrellixAI::ScriptFunction::BuyAmmo); }

void DumpInterfaceLayout(GameManager* game) {
    if (!game)
        return;
    DumpInterfaceLayout(game->GetHud(), game->state.touchMode ? game->state.touchControls.get() : nullptr,
                        game->state.viewWidth, game->state.viewHeight);
    DumpCameraLayout(game);
}

} // namespace KrellixAI
