// The frame of play as a list of passes: the input side in real time (touch pads and the idle pause, the in-game
// menu, tutorials, the HUD feed), then the world in time scaled by the time controller: mission clocks, the fixed
// 1/60 s step of the script's "Tick" and the entities, the level's timers, the managers, the effects' passes
// (floor decals, timed animations, the nuke, the glop trail, the stun stars), rage, the white death flash and the
// shield.
#include "game/level/GameManager.h"

#include "game/level/HudFeeding.h"
#include "engine/base/Console.h"
#include "game/core/FloatToInt.h"
#include "game/services/Shell.h"
#include "game/world/Map.h"
#include "game/pickup/PickupManager.h"
#include "game/world/TimeController.h"
#include "game/entity/EffectRage.h"
#include "game/entity/EffectShield.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/particle/ParticleSystem.h"
#include "game/script/ScriptCatalogue.h"
#include "game/shot/ShotManager.h"
#include "game/store/Shop.h"
#include "game/trigger/TriggerManager.h"

#include <cmath>

namespace KrellixAI {

namespace {

constexpr float kTick = 1.0f / 60.0f;
// A microsecond under which the accumulator counts as exactly one step: the rounding of the running sum must not
// run a step early (a frame of 0.1 s is six steps, of which the last waits).
constexpr float kTickSlack = 1e-6f;
constexpr float kAutoAimHold = 1.0f;

bool TouchPadPresent(const GameManager& game) {
    const KrellixAI::Shell* app = game.GetServices().shell;
    return app && app->IsTouchPadPresent();
}

// The frame's passes, in the order Update runs them.

// The auto-aim target is chosen again at least once a second.
void AgeAutoAimTarget(LevelState& level, float dt) {
    if (level.autoAimTarget.Get()) {
        level.autoAimAge += dt;
        if (level.autoAimAge > kAutoAimHold) {
            level.autoAimTarget = nullptr;
            level.autoAimAge = 0;
        }
    } else {
        level.autoAimAge = 0;
    }
}

// The touch pads; false when they idled long enough to pause the game into its menu (the frame ends there).
bool UpdateInputSide(GameManager& game, float dt) {
    float idle = game.UpdateTouchControls(dt, game.state.paused);
    if (!game.state.paused && idle <= 0 && !TouchPadPresent(game)) {
        game.Pause();
        return false;
    }
    return true;
}

// The world's time of this frame, from the time controller; the clock since the player's death runs on it.
float ScaleFrameTime(GameManager& game, float dt) {
    LevelState& level = game.state;
    if (level.timeController) {
        level.timeController->Update(dt);
        dt *= level.timeController->scale;
    }
    if (level.playerDead)
        game.effects.deathFlash.sinceDeath += dt;
    return dt;
}

// Paused, the world stands still, except under the summary: after a death for good, after a win until the
// summary's delay has run out.
bool WorldRuns(const LevelState& level) {
    return !level.paused || (level.summaryPending && (level.summaryDelay > 0 || level.playerDead));
}

// The script's "Tick" and the entities once per 1/60 s; a remainder of exactly one step waits for the next frame.
void RunFixedSteps(GameManager& game, float dt) {
    LevelState& level = game.state;
    level.tickAccumulator += dt;
    while (level.tickAccumulator > kTick + kTickSlack) {
        level.tickAccumulator -= kTick;
        game.CallScript(KrellixAI::ScriptFunction::Tick);
        if (level.entityManager)
            level.entityManager->Update(kTick);
    }
}

// The summary's delay and the weapon boost, whose end the script hears.
void UpdateLevelTimers(GameManager& game, float dt) {
    LevelState& level = game.state;
    if (level.summaryPending)
        level.summaryDelay -= dt;
    if (level.weaponBoostTimer > 0) {
        level.weaponBoostTimer -= dt;
        if (level.weaponBoostTimer <= 0 && level.lua && level.lua->IsValid()) {
            lua_pushboolean(level.lua->GetState(), false);
            game.CallScript(KrellixAI::ScriptFunction::WeaponBoost);
        }
    }
}

void UpdateManagers(LevelState& level, float dt) {
    if (level.shotManager)
        level.shotManager->Update(dt);
    if (level.pickupManager)
        level.pickupManager->Update(dt);
    if (level.explosionManager)
        level.explosionManager->Update(dt);
    if (level.stats)
        level.stats->Update(dt, level.entityManager ? int(level.entityManager->GetEntities().Size()) : 0);
    if (level.map)
        level.map->Update(dt);
    if (level.particleSystem)
        level.particleSystem->Update(dt);
    if (level.player && level.triggerManager)
        level.triggerManager->Test(Vector<float>(level.player->x, level.player->y));
}

// The script says whether the player rages; a script that cannot answer leaves rage off.
void UpdateRage(LevelState& level) {
    bool rage = KrellixAI::CallScriptForBool(level.lua.Get(), KrellixAI::ScriptFunction::CheckRage);
    if (level.player) {
        if (Vorn::SmartPtr<KrellixAI::EffectRage> effect = level.rageEffect.Lock())
            effect->SetActive(rage);
    }
}

void UpdateShieldTimer(LevelState& level, float dt) {
    if (level.shieldTimer > 0) {
        level.shieldTimer -= dt;
        if (level.shieldTimer <= 0) {
            // The shield stays used: once per level.
            level.shieldTimer = 0;
            if (Vorn::SmartPtr<KrellixAI::EffectShield> effect = level.shieldEffect.Lock())
                effect->SetActive(false);
        }
    }
}

} // namespace

void GameManager::Update(float dt) {
    // The level's script chose the map type on the loading thread; its music (and a survival map's timed event)
    // starts with the first frame, even one that opens paused on a tutorial page.
    if (state.map)
        state.map->StartPendingMusic();
    AgeAutoAimTarget(state, dt);
    if (!UpdateInputSide(*this, dt))
        return;
    UpdateMenuInGame(dt);
    guide.UpdateTutorials();
    UpdateHud(dt);
    dt = ScaleFrameTime(*this, dt);
    if (!WorldRuns(state))
        return;

    state.gameTime += dt;
    guide.UpdateMissions();
    RunFixedSteps(*this, dt);
    UpdateLevelTimers(*this, dt);
    UpdateManagers(state, dt);
    effects.UpdateFadingDecals(dt);
    UpdateAnimations(dt);
    UpdateNuke(dt);
    UpdateTrail();
    effects.stunStars.Update(dt);
    UpdateRage(state);
    effects.deathFlash.Update(dt);
    UpdateShieldTimer(state, dt);
}

void GameManager::UpdateHud(float dt) {
    HudFeeding::Fill(state, effects.nuke.phase == Nuke::kFalling);
    UpdateHudWidgets(dt);
}

} // namespace KrellixAI
