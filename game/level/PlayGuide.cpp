/*
 * Opens numbered tutorial pages when the level's state calls for them and accomplishes the
 * survival missions by game time. The checks go through ShowPage, which opens the page, pauses the
 * level and notes it in shown and in the registry. The checks read shown, so they bring up a page
 * once; ShowPage itself does not test it and can repeat one. Page 6 also sets hintPending, which a
 * later UpdateTutorials turns into the HUD's centre hint once the game runs again.
 */
#include "game/level/PlayGuide.h"

#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"
#include "game/audio/VibraController.h"
#include "game/entity/Entity.h"
#include "game/level/LevelState.h"
#include "game/progression/Mission.h"
#include "game/progression/Stats.h"
#include "game/world/TimeController.h"

namespace KrellixAI {

namespace {

constexpr float kTutorial7After = 10.0f;

struct SurvivalMission {
    // A pointer to member, so one loop can both test and clear each mission's own flag.
    bool LevelState::Missions::*armed;
    float seconds;
    int type;
};
const SurvivalMission kSurvivalMissions[] = {
    {&LevelState::Missions::survival4, 240.0f, 68},
    {&LevelState::Missions::survival7, 420.0f, 69},
    {&LevelState::Missions::survival10, 600.0f, 70},
};

} // namespace

void PlayGuide::ShowPage(int page) {
    if (page < 1 || page > kTutorials)
        return;
    menu.StartMenuTutorial(page);
    level.paused = true;
    if (VibraController* vibra = level.services->vibration)
        vibra->StopVibration();
    if (level.timeController)
        level.timeController->Start(0.25f);
    // Page 1 sits at index 0. The flag is set even without a registry, so the checks still hold
    // the page back.
    shown[page - 1] = true;
    if (Vorn::g_registry)
        Vorn::g_registry->SetBool(RegistryKeys::TutorialPage(page).path, true);
}

void PlayGuide::ShowPageOnce(int page) {
    if (page >= 1 && page <= kTutorials && !shown[page - 1])
        ShowPage(page);
}

void PlayGuide::UpdateTutorials() {
    if (level.paused)
        return;
    Stats* stats = level.stats.Get();
    if (!shown[0])
        ShowPage(1);
    if (!shown[3] && stats && stats->pendingPerkPicks > 0)
        ShowPage(4);
    // A page shown just now pauses the game, which holds page 6 back for a later frame.
    if (!shown[5] && !level.paused && shown[0] && shown[1] && shown[2] && shown[3] && shown[4]) {
        ShowPage(6);
        hintPending = true;
    }
    // A player with no hit points left is dying, not low on health: the death's summary comes, not this page.
    if (!shown[7] && level.player && level.player->hitPoints > 0 && stats && stats->GetPlayerHP() > 0 &&
        level.player->hitPoints / stats->GetPlayerHP() < 0.5f)
        ShowPage(8);
    if (hintPending && !level.paused) {
        hintPending = false;
        level.hudFeed.centreHintTimer = 1.0f;
    }
}

void PlayGuide::UpdateMissions() {
    for (const SurvivalMission& mission : kSurvivalMissions) {
        if (level.missions.*mission.armed && level.gameTime >= mission.seconds) {
            if (Mission* missionList = level.services->missions)
                missionList->Accomplish(mission.type);
            // Disarmed even without a mission list, so a mission is reported at most once per
            // arming.
            level.missions.*mission.armed = false;
        }
    }
    if (!shown[6] && level.gameTime > kTutorial7After)
        ShowPage(7);
}

} // namespace KrellixAI
