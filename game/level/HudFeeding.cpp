// The level's HUD feed: filled each frame from what the level holds, handed to the HUD's panel, and the script's
// weapon answers.
#include "game/level/HudFeeding.h"

#include "game/core/FloatToInt.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/interface/Hud.h"
#include "game/level/LevelState.h"
#include "game/progression/Stats.h"
#include "game/script/ScriptCatalogue.h"
#include "game/store/Shop.h"

namespace KrellixAI::HudFeeding {

namespace {

int ShopCount(const KrellixAI::Shop* shop, int item) {
    return shop ? shop->GetItemCount(item) : 0;
}

} // namespace

void Fill(LevelState& level) {
    LevelState::HudFeed& feed = level.hudFeed;
    double progress = feed.progress;
    if (!level.survival &&
        KrellixAI::CallScriptForNumbers(level.lua.Get(), KrellixAI::ScriptFunction::GetProgress, &progress)) {
        feed.progressShown = true;
        feed.progress = progress > 1.0 ? 1.0f : float(progress);
    }
    float maxHitPoints = level.stats ? level.stats->GetPlayerHP() : 0.0f;
    feed.healthRatio = level.player && maxHitPoints > 0 ? level.player->hitPoints / maxHitPoints : 0.0f;
    if (level.stats) {
        feed.levelProgress = level.stats->GetLevelProgress();
        feed.levelUpPending = level.stats->pendingPerkPicks > 0;
        feed.levelChanged = level.stats->level != feed.level;
        feed.level = level.stats->level;
        int score = KrellixAI::TruncateToInt(double(level.stats->GetScore()) + 0.5);
        feed.scoreChanged = score != feed.score;
        feed.score = score;
        int multiplier = level.stats->GetRoundedMultiplier();
        feed.multiplierChanged = multiplier != feed.multiplier;
        feed.multiplier = multiplier;
    }
    const KrellixAI::Shop* shop = level.services->shop;
    feed.cash = shop ? shop->GetCash() : 0;
    feed.grenades = ShopCount(shop, ShopItem::Grenade);
    feed.healthKits = ShopCount(shop, ShopItem::HealthKit);
    feed.mines = ShopCount(shop, ShopItem::Mine);
    feed.shieldUsable = ShopCount(shop, ShopItem::Shield) != 0 && !level.shieldActive;
}

void HandTo(LevelState& level, Hud& panel) {
    LevelState::HudFeed& feed = level.hudFeed;
    panel.levelProgressShown = feed.progressShown;
    panel.levelProgress = feed.progress;
    panel.healthFraction = feed.healthRatio;
    panel.levelRemaining = feed.levelProgress;
    panel.SetLevelUpPending(feed.levelUpPending);
    // A panel that drew before its first feed (a level the console built while it was open) shows its own first
    // figures, which the feed's own change flags know nothing of.
    panel.scoreChanged = panel.scoreChanged || feed.scoreChanged || panel.score != feed.score;
    panel.score = feed.score;
    panel.multiplierChanged =
        panel.multiplierChanged || feed.multiplierChanged || panel.multiplier != feed.multiplier;
    panel.multiplier = feed.multiplier;
    panel.SetCash(feed.cash);
    panel.SetItemCounts(feed.grenades, feed.healthKits, feed.mines, feed.shieldUsable);
    panel.playerDead = feed.playerDead;
    // The hint is raised once; the HUD counts it down from there.
    if (feed.centreHintTimer > 0) {
        panel.pauseHintTimer = feed.centreHintTimer;
        feed.centreHintTimer = 0;
    }
}

double AskWeaponQuestions(LevelState& level, Hud* panel) {
    LevelState::HudFeed& feed = level.hudFeed;
    double reload = 0, ammo[2] = {0, 0}, weapon = 0, bought = 0;
    Vorn::Lua* script = level.lua.Get();
    double slowDown = level.entityManager ? level.entityManager->playerAcceleration : 0;
    KrellixAI::CallScriptForNumbers(script, KrellixAI::ScriptFunction::CheckReload, &reload);
    KrellixAI::CallScriptForNumbers(script, KrellixAI::ScriptFunction::CheckAmmo, ammo);
    KrellixAI::CallScriptForNumbers(script, KrellixAI::ScriptFunction::CheckWeapon, &weapon);
    KrellixAI::CallScriptForNumbers(script, KrellixAI::ScriptFunction::CheckWeaponSlowDown, &slowDown);
    KrellixAI::CallScriptForNumbers(script, KrellixAI::ScriptFunction::CheckNumBoughtWeapons, &bought);

    // Script numbers may be anything: kept inside the int range.
    using KrellixAI::TruncateToInt;
    feed.weapon = TruncateToInt(float(weapon));
    feed.boughtWeapons = TruncateToInt(float(bought));
    feed.reload = float(reload);
    int a = TruncateToInt(float(ammo[0])), b = TruncateToInt(float(ammo[1]));
    feed.ammo[0] = a;
    feed.ammo[1] = b;
    if (panel) {
        panel->weaponIndex = feed.weapon;
        panel->boughtWeapons = feed.boughtWeapons;
        panel->SetReloadProgress(feed.reload);
        panel->SetAmmunition(a, b);
    }
    return slowDown;
}

} // namespace KrellixAI::HudFeeding
