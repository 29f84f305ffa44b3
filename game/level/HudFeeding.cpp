// The level's HUD feed: the frame's figures, the script's weapon answers and what the HUD's drawing reads of the
// world.
#include "game/level/HudFeeding.h"

#include "game/core/FloatToInt.h"
#include "game/entity/Entity.h"
#include "game/entity/EntityManager.h"
#include "game/level/LevelState.h"
#include "game/pickup/Pickup.h"
#include "game/pickup/PickupManager.h"
#include "game/progression/Mission.h"
#include "game/progression/Stats.h"
#include "game/script/ScriptCatalogue.h"
#include "game/store/Shop.h"
#include "game/world/Map.h"

namespace KrellixAI::HudFeeding {

namespace {

// A missing shop reads as a count of zero, so the buttons show nothing in stock.
int ShopCount(const KrellixAI::Shop* shop, int item) {
    return shop ? shop->GetItemCount(item) : 0;
}

} // namespace

// Runs once per frame, also while the world is paused, since the HUD update comes before that
// test. The feed still holds the last frame's figures on entry, and the changed flags are found by
// comparing with them.
void Fill(LevelState& level, bool nukeFalling) {
    HudFeed& feed = level.hudFeed;
    // Starts from the figure already shown. If the script gives no answer, neither the figure nor
    // progressShown is touched, so a bar once shown stays. An answer of 1.3 is cut to 1.
    double progress = feed.progress;
    if (!level.survival &&
        KrellixAI::CallScriptForNumbers(level.lua.Get(), KrellixAI::ScriptFunction::GetProgress, &progress)) {
        feed.progressShown = true;
        feed.progress = progress > 1.0 ? 1.0f : float(progress);
    }
    // Zero stands for missing statistics and also keeps the division from running on a zero
    // maximum. With 45 of 60 hit points the ratio is 0.75.
    float maxHitPoints = level.stats ? level.stats->GetPlayerHP() : 0.0f;
    feed.healthRatio = level.player && maxHitPoints > 0 ? level.player->hitPoints / maxHitPoints : 0.0f;
    if (level.stats) {
        feed.levelProgress = level.stats->GetLevelProgress();
        feed.levelUpPending = level.stats->pendingPerkPicks > 0;
        // The comparison must come before the new value is stored. Going from level 4 to 5 sets
        // the flag for one call; the next compares 5 with 5 and clears it. Score and multiplier
        // follow the same order.
        feed.levelChanged = level.stats->level != feed.level;
        feed.level = level.stats->level;
        // Adding a half before truncating rounds a positive score to the nearest whole: 99.4 shows
        // as 99 and 99.5 as 100.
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
    // Since shieldActive stays set after the shield runs out, the button remains unusable for the
    // rest of the level even with shields in stock.
    feed.shieldUsable = ShopCount(shop, ShopItem::Shield) != 0 && !level.shieldActive;
    feed.paused = level.paused;
    feed.nukeFalling = nukeFalling;
    const Mission* missions = level.services->missions;
    for (int slot = 0; slot < Mission::kSlots; ++slot)
        feed.missionTypes[slot] = missions ? missions->GetSlotType(slot) : 0;
}

// The answers start at zero and the slow-down at the entity manager's present value, which stand
// where the script writes nothing. The slow-down is returned and not put in the feed, so applying
// it is left to the caller.
double AskWeaponQuestions(LevelState& level) {
    HudFeed& feed = level.hudFeed;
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
    // The fraction is dropped, so 2.9 becomes 2. The value passes through float first, which is
    // exact for whole numbers up to 16777216.
    feed.weapon = TruncateToInt(float(weapon));
    feed.boughtWeapons = TruncateToInt(float(bought));
    feed.reload = float(reload);
    feed.ammo[0] = TruncateToInt(float(ammo[0]));
    feed.ammo[1] = TruncateToInt(float(ammo[1]));
    return slowDown;
}

// Positions are copied into the feed, so drawing needs no pointers to pickups or entities that may
// be gone by then.
void FillView(LevelState& level, bool nukeFalling) {
    HudFeed& feed = level.hudFeed;
    feed.hasMap = level.map != nullptr;
    feed.camera[0] = level.map ? level.map->camera[0] : 0;
    feed.camera[1] = level.map ? level.map->camera[1] : 0;
    // The lists keep their room from frame to frame.
    feed.pickups.clear();
    if (level.pickupManager)
        level.pickupManager->GetPickups().ForEach([&feed](const Pickup* pickup) {
            feed.pickups.push_back({Vector<float>(pickup->x, pickup->y), pickup->type});
        });
    // Cleared even when there is no player, so that enemies from an earlier frame do not linger;
    // without a player the list stays empty.
    feed.enemies.clear();
    if (level.entityManager && level.player)
        level.entityManager->GetEntities().ForEach([&feed](const Entity* entity) {
            if (entity->type != Entity::Player)
                feed.enemies.push_back(Vector<float>(entity->x, entity->y));
        });
    // Ready wins over falling: the falling state is reported only once nukeReady is off.
    if (level.nukeReady)
        feed.nuke = HudFeed::Nuke::Ready;
    else
        feed.nuke = nukeFalling ? HudFeed::Nuke::Falling : HudFeed::Nuke::None;
}

} // namespace KrellixAI::HudFeeding
