// The game manager's share of the player interface: the per-frame calls into the touch pads, the in-game menu
// and the HUD, the HUD's feed and the overlay drawing. Main thread only.

#include "game/level/GameManager.h"

#include "game/pickup/PickupManager.h"
#include "game/interface/Hud.h"
#include "game/interface/TouchControls.h"
#include "game/pickup/Pickup.h"

#include <algorithm>

namespace KrellixAI {

float GameManager::UpdateTouchControls(float dt, bool whilePaused) {
    if (!touchControls)
        return KrellixAI::TouchControls::kIdleSeconds;
    // A direction key held on the keyboard is play, as a held pad is: no idle pause while one is down.
    if (whilePaused || input.AnyKey())
        touchControls->SetIdleCountdown(std::max(touchControls->GetIdleCountdown(), 5.0f));
    if (!whilePaused) {
        touchControls->Update(dt);
        Vector<float> move, aim;
        if (touchControls->GetMoveAndAim(move, aim))
            SetInput(move, aim);
    }
    return touchControls->GetIdleCountdown();
}

void GameManager::UpdateMenuInGame(float dt) {
    if (menuInGame)
        menuInGame->Update(dt);
}

void GameManager::StartMenuTutorial(int page) {
    if (menuInGame)
        menuInGame->StartTutorial(page);
}

void GameManager::UpdateHudWidgets(float dt) {
    if (KrellixAI::Hud* panel = owned.hud.Get()) {
        panel->levelProgressShown = hudFeed.progressShown;
        panel->levelProgress = hudFeed.progress;
        panel->healthFraction = hudFeed.healthRatio;
        panel->levelRemaining = hudFeed.levelProgress;
        panel->SetLevelUpPending(hudFeed.levelUpPending);
        panel->score = hudFeed.score;
        panel->scoreChanged = panel->scoreChanged || hudFeed.scoreChanged;
        panel->multiplier = hudFeed.multiplier;
        panel->multiplierChanged = panel->multiplierChanged || hudFeed.multiplierChanged;
        panel->SetCash(hudFeed.cash);
        panel->SetItemCounts(hudFeed.grenades, hudFeed.healthKits, hudFeed.mines, hudFeed.shieldUsable);
        panel->playerDead = hudFeed.playerDead;
        // The hint is raised once; the HUD counts it down from there.
        if (hudFeed.centreHintTimer > 0) {
            panel->pauseHintTimer = hudFeed.centreHintTimer;
            hudFeed.centreHintTimer = 0;
        }
    }
    if (hud)
        hud->Update(dt);
}

void GameManager::RenderTouchControls(Vorn::Surface* target) {
    if (touchControls && touchMode)
        touchControls->Render(target);
}

void GameManager::RenderHud(Vorn::Surface* target) {
    if (KrellixAI::Hud* panel = owned.hud.Get()) {
        panel->pickups.clear();
        if (pickupManager) {
            pickupManager->GetPickups().ForEach([panel](const Pickup* pickup) {
                panel->pickups.push_back({Vector<float>(pickup->x, pickup->y), pickup->type});
            });
        }
    }
    if (hud)
        hud->Render(target);
}

void GameManager::RenderMenuInGame(Vorn::Surface* target) {
    if (menuInGame)
        menuInGame->Render(target);
}

void GameManager::PauseIntoMenu() {
    Pause();
}

} // namespace KrellixAI
