// The frame of play: the input side in real time (touch pads and the idle pause, the in-game menu, tutorials, the
// HUD feed), then the world in time scaled by the time controller: mission clocks, the fixed 1/60 s step of the
// script's "Tick" and the entities, the managers, floor decals, timed animations, the nuke, the glop trail,
// rage, the white death flash and the shield.
#include "game/GameManager.h"

#include "engine/base/Console.h"
#include "engine/system/Registry.h"
#include "game/FloatToInt.h"
#include "game/KrellixAIApplication.h"
#include "game/Map.h"
#include "game/PickupManager.h"
#include "game/TimeController.h"
#include "game/VibraController.h"
#include "game/entity/EffectRage.h"
#include "game/entity/EffectShield.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/particle/ParticleSystem.h"
#include "game/progression/Mission.h"
#include "game/script/ScriptCatalogue.h"
#include "game/shot/ShotManager.h"
#include "game/store/Shop.h"
#include "game/trigger/TriggerManager.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kTick = 1.0f / 60.0f;
// A microsecond under which the accumulator counts as exactly one step: the rounding of the running sum must not
// run a step early (a frame of 0.1 s is six steps, of which the last waits).
constexpr float kTickSlack = 1e-6f;
constexpr float kAutoAimHold = 1.0f;
constexpr float kIdleCountdown = 5.0f;
constexpr int kStunStars = 128;
constexpr int kWhiteCorpse = 117;
constexpr int kShopGrenade = 12;
constexpr int kShopHealthKit = 16;
constexpr int kShopMine = 28;
constexpr int kShopShield = 29;

struct SurvivalMission {
    bool GameManager::Missions::*armed;
    float seconds;
    int type;
};
const SurvivalMission kSurvivalMissions[] = {
    {&GameManager::Missions::survival4, 240.0f, 68},
    {&GameManager::Missions::survival7, 420.0f, 69},
    {&GameManager::Missions::survival10, 600.0f, 70},
};

bool TouchPadPresent() {
    auto* app = static_cast<KrellixAI::KrellixAIApplication*>(Vorn::PlaybookApplication::s_instance);
    return app && app->IsTouchPadPresent();
}

int ShopCount(int item) {
    return KrellixAI::Shop::s_instance ? KrellixAI::Shop::s_instance->GetItemCount(item) : 0;
}

} // namespace

void GameManager::ShowTutorialPage(int page) {
    if (page < 1 || page > kTutorials)
        return;
    StartMenuTutorial(page);
    paused = true;
    if (VibraController* vibra = VibraController::GetInstance())
        vibra->StopVibration();
    if (timeController)
        timeController->Start(0.25f);
    tutorialShown[page - 1] = true;
    if (Vorn::g_registry) {
        char path[32];
        std::snprintf(path, sizeof path, "/krellix/tutorial/%i", page);
        Vorn::g_registry->SetBool(path, true);
    }
}

void GameManager::Update(float dt) {
    // The level's script chose the map type on the loading thread; its music (and a survival map's timed event)
    // starts with the first frame, even one that opens paused on a tutorial page.
    if (map)
        map->StartPendingMusic();
    // The auto-aim target is chosen again at least once a second.
    if (autoAimTarget.Get()) {
        autoAimAge += dt;
        if (autoAimAge > kAutoAimHold) {
            autoAimTarget = nullptr;
            autoAimAge = 0;
        }
    } else {
        autoAimAge = 0;
    }

    float idle = UpdateTouchControls(dt, paused);
    if (!paused && idle <= 0 && !TouchPadPresent()) {
        PauseIntoMenu();
        return;
    }
    UpdateMenuInGame(dt);

    if (!paused) {
        if (!tutorialShown[0])
            ShowTutorialPage(1);
        if (!tutorialShown[3] && stats && stats->pendingPerkPicks > 0)
            ShowTutorialPage(4);
        if (!tutorialShown[5] && !paused && tutorialShown[0] && tutorialShown[1] && tutorialShown[2] &&
            tutorialShown[3] && tutorialShown[4]) {
            ShowTutorialPage(6);
            tutorial6HintPending = true;
        }
        if (!tutorialShown[7] && player && stats && stats->GetPlayerHP() > 0 &&
            player->hitPoints / stats->GetPlayerHP() < 0.5f)
            ShowTutorialPage(8);
        if (tutorial6HintPending && !paused) {
            tutorial6HintPending = false;
            hudFeed.centreHintTimer = 1.0f;
        }
    }

    UpdateHud(dt);
    if (timeController) {
        timeController->Update(dt);
        dt *= timeController->scale;
    }
    if (playerDead)
        deathTime += dt;
    // Paused, the world stands still, except under the summary: after a death for good, after a win until the
    // summary's delay has run out.
    if (paused && !(summaryPending && (summaryDelay > 0 || playerDead)))
        return;

    gameTime += dt;
    for (const SurvivalMission& mission : kSurvivalMissions) {
        if (missions.*mission.armed && gameTime >= mission.seconds) {
            if (KrellixAI::Mission::s_instance)
                KrellixAI::Mission::s_instance->Accomplish(mission.type);
            missions.*mission.armed = false;
        }
    }
    if (!tutorialShown[6] && gameTime > 10.0f)
        ShowTutorialPage(7);

    // The fixed step: a remainder of exactly one step waits for the next frame.
    tickAccumulator += dt;
    while (tickAccumulator > kTick + kTickSlack) {
        tickAccumulator -= kTick;
        CallScript(KrellixAI::ScriptFunction::Tick);
        if (entityManager)
            entityManager->Update(kTick);
    }

    if (summaryPending)
        summaryDelay -= dt;
    if (weaponBoostTimer > 0) {
        weaponBoostTimer -= dt;
        if (weaponBoostTimer <= 0 && lua && lua->IsValid()) {
            lua_pushboolean(lua->GetState(), false);
            CallScript(KrellixAI::ScriptFunction::WeaponBoost);
        }
    }

    if (shotManager)
        shotManager->Update(dt);
    if (pickupManager)
        pickupManager->Update(dt);
    if (explosionManager)
        explosionManager->Update(dt);
    if (stats)
        stats->Update(dt, entityManager ? int(entityManager->GetEntities().Size()) : 0);
    if (map)
        map->Update(dt);
    if (particleSystem)
        particleSystem->Update(dt);
    if (player && triggerManager)
        triggerManager->Test(Vector<float>(player->x, player->y));

    UpdateFadingDecals(dt);
    UpdateAnimations(dt);
    UpdateNuke(dt);
    UpdateTrail();

    // One clock for the stars over every stunned monster.
    if (!stunAnimation)
        stunAnimation = dynamic_cast<Vorn::AnimatedSurface*>(effectPictures[kStunStars].Get());
    if (stunAnimation) {
        stunAnimation->Update(dt);
    } else if (!starsReported) {
        starsReported = true;
        Vorn::ConsolePrint("GameManager: no stun-stars animation (gfx/fx/sq_stars.ani)");
    }

    // A script that cannot answer leaves rage off.
    bool rage = KrellixAI::CallScriptForBool(lua.Get(), KrellixAI::ScriptFunction::CheckRage);
    if (player) {
        if (Vorn::SmartPtr<KrellixAI::EffectRage> effect = rageEffect.Lock())
            effect->SetActive(rage);
    }

    if (whiteFlash) {
        whiteFlashTime += dt;
        float alpha = std::sin(whiteFlashTime * 3.14159265f) * 255.0f;
        if (Vorn::Surface* white = effectPictures[kWhiteCorpse].Get())
            white->alpha = alpha > 0 ? uint8_t(alpha) : 0;
    }

    if (shieldTimer > 0) {
        shieldTimer -= dt;
        if (shieldTimer <= 0) {
            // The shield stays used: once per level.
            shieldTimer = 0;
            if (Vorn::SmartPtr<KrellixAI::EffectShield> effect = shieldEffect.Lock())
                effect->SetActive(false);
        }
    }
}

void GameManager::UpdateHud(float dt) {
    // A failed call, or an answer that is no number, keeps the last progress.
    double progress = hudFeed.progress;
    if (!survival && KrellixAI::CallScriptForNumbers(lua.Get(), KrellixAI::ScriptFunction::GetProgress, &progress)) {
        hudFeed.progressShown = true;
        hudFeed.progress = progress > 1.0 ? 1.0f : float(progress);
    }
    float maxHitPoints = stats ? stats->GetPlayerHP() : 0.0f;
    hudFeed.healthRatio = player && maxHitPoints > 0 ? player->hitPoints / maxHitPoints : 0.0f;
    if (stats) {
        hudFeed.levelProgress = stats->GetLevelProgress();
        hudFeed.levelUpPending = stats->pendingPerkPicks > 0;
        hudFeed.levelChanged = stats->level != hudFeed.level;
        hudFeed.level = stats->level;
        int score = KrellixAI::TruncateToInt(double(stats->GetScore()) + 0.5);
        hudFeed.scoreChanged = score != hudFeed.score;
        hudFeed.score = score;
        int multiplier = stats->GetRoundedMultiplier();
        hudFeed.multiplierChanged = multiplier != hudFeed.multiplier;
        hudFeed.multiplier = multiplier;
    }
    hudFeed.cash = KrellixAI::Shop::s_instance ? KrellixAI::Shop::s_instance->GetCash() : 0;
    hudFeed.grenades = ShopCount(kShopGrenade);
    hudFeed.healthKits = ShopCount(kShopHealthKit);
    hudFeed.mines = ShopCount(kShopMine);
    hudFeed.shieldUsable = ShopCount(kShopShield) != 0 && !shieldActive;
    UpdateHudWidgets(dt);
}

void GameManager::UpdateFadingDecals(float dt) {
    // Compacted in place, keeping the drawing order of the marks that stay.
    std::vector<KrellixAI::Decal>& fading = decals.GetFading();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fading.size(); ++i) {
        KrellixAI::Decal& decal = fading[i];
        decal.fadeTime -= dt;
        int dx = KrellixAI::TruncateToInt(decal.x - float(decalView[0]));
        int dy = KrellixAI::TruncateToInt(decal.y - float(decalView[1]));
        bool inView = dx >= 0 && dx <= decalView[2] && dy >= 0 && dy <= decalView[3];
        if (decal.fadeTime > 0 && inView) {
            if (kept != i)
                fading[kept] = std::move(decal);
            ++kept;
        }
    }
    fading.resize(kept);
}
