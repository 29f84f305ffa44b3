/*
 * Loads the pictures, animations and fonts of the in-play display, turns the level's feed into the
 * display's own state, and fixes the order in which its parts are drawn. Update copies the frame's
 * figures through the setters, which compare new with stored values to notice changes, and then
 * advances timers, animations and banners. Render takes the feed's late entries a second time,
 * rebuilds texts and draws. Both write to the feed as they go: lists are cleared and the hint
 * timer is zeroed, so that nothing is counted twice.
 */
#include "game/interface/Hud.h"

#include "engine/application/AssetDict.h"
#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/ScreenText.h"
#include "engine/system/Lua.h"
#include "engine/system/Registry.h"
#include "game/audio/AudioManager.h"
#include "game/settings/Settings.h"
#include "game/world/Renderable.h"
#include "game/audio/SoundTable.h"

#include <algorithm>

namespace KrellixAI {

namespace {

// Set by the constructor, so the HUD built last is the current one.
Hud* g_hud = nullptr;

// Indexed by Picture, so the order must follow that enum. The constructor's static_assert compares
// the counts alone: two swapped names would still compile and show the wrong pictures.
const char* const kPictureNames[] = {
    "gfx/hud/life_bar_bg.png@linear", "gfx/hud/life_bar.png@linear", "gfx/hud/life_bar_white.png@linear",
    "gfx/hud/xp_bar.png@linear", "gfx/hud/ammo_bar_bg.png@linear", "gfx/hud/life_xp_ico.png@linear",
    "gfx/hud/reload.png@linear", "gfx/hud/level_up_ico.png@linear", "gfx/hud/level_up_ico_white.png@linear",
    "gfx/hud/level_up_glow.png@linear", "gfx/hud/level_up_arrow.png@linear", "gfx/hud/score_bar.png@linear",
    "gfx/hud/score_ico.png@linear", "gfx/hud/cash_bg.png@linear", "gfx/items/pickup_cash.png@linear",
    "gfx/hud/hit.png@linear", "gfx/hud/progress_bg.png@linear", "gfx/hud/progress.png@linear",
    "menu/gfx/complete.png@linear", "plate/pause.@linear", "menu/gfx/shop_grenades.png@linear",
    "menu/gfx/stim-pack.png@linear", "menu/gfx/shop_mine.png@linear", "menu/gfx/shop_shield.png@linear",
    "gfx/hud/item_arrow.png@linear", "gfx/hud/weapon_arrow.png@linear", "gfx/hud/enemy_arrow.png@linear",
    "gfx/hud/item_arrow_exclamation.png@linear", "gfx/hud/weapon_arrow_exclamation.png@linear",
    "gfx/hud/enemy_icon.png@linear", "gfx/hud/nuke_ico.png@linear", "menu/gfx/ico_armory.png@linear",
    "menu/gfx/ico_cash.png@linear", "menu/gfx/ico_orb.png@linear",
};

// Indexed by Animation, in the same order as that enum.
const char* const kAnimationNames[] = {
    "gfx/hud/reload_fill.ani", "gfx/hud/reload_end.ani", "gfx/hud/weapon_arrow_l.ani",
    "gfx/hud/weapon_arrow_r.ani", "gfx/hud/nuke_active.ani",
};

const char* const kWeaponNames[Hud::kWeapons] = {
    "gfx/hud/hud_plasma.png@linear",  "gfx/hud/hud_shotgun.png@linear",  "gfx/hud/hud_grenade.png@linear",
    "gfx/hud/hud_SMG.png@linear",     "gfx/hud/hud_minigun.png@linear",  "gfx/hud/hud_rocket.png@linear",
    "gfx/hud/hud_flamer.png@linear",  "gfx/hud/hud_electricity_gun.png@linear",
    "gfx/hud/hud_railgun.png@linear", "gfx/hud/hud_saw.png@linear",      "gfx/hud/hud_spiral.png@linear",
};

// Runs parallel to kWeaponNames, slot by slot. Slots 1 and 2 share the shotgun ammunition picture,
// so the repeated name is an entry of its own and has to stay, or every later weapon would shift
// by one.
const char* const kAmmoNames[Hud::kWeapons] = {
    "gfx/hud/hud_ammo_plasma.png@linear",  "gfx/hud/hud_ammo_shotgun.png@linear",
    "gfx/hud/hud_ammo_shotgun.png@linear", "gfx/hud/hud_ammo_SMG.png@linear",
    "gfx/hud/hud_ammo_minigun.png@linear", "gfx/hud/hud_ammo_rocket.png@linear",
    "gfx/hud/hud_ammo_flamer.png@linear",  "gfx/hud/hud_ammo_electricity.png@linear",
    "gfx/hud/hud_ammo_rail.png@linear",    "gfx/hud/hud_ammo_saw.png@linear",
    "gfx/hud/hud_ammo_spiral.png@linear",
};

} // namespace

// The feed pointer is never null after this: without a level it points at the member blank, which
// is why the methods below read it unchecked.
Hud::Hud(HudFeed* levelFeed, AudioManager* audio)
    : feed(levelFeed ? levelFeed : &blank), audio(audio), scale(Renderable::s_gameScale) {
    static_assert(sizeof(kPictureNames) / sizeof(kPictureNames[0]) == PictureCount, "one name per picture");
    static_assert(sizeof(kAnimationNames) / sizeof(kAnimationNames[0]) == AnimationCount, "one name each");
    // Without an asset dictionary the pictures, animations and fonts stay null, so code using them
    // has to test for that.
    if (Vorn::AssetDict* assets = Vorn::g_assetDict.Get()) {
        for (int i = 0; i < PictureCount; ++i)
            pictures[i] = assets->Get<Vorn::Surface>(kPictureNames[i]);
        for (int i = 0; i < kWeapons; ++i) {
            weaponPictures[i] = assets->Get<Vorn::Surface>(kWeaponNames[i]);
            ammoPictures[i] = assets->Get<Vorn::Surface>(kAmmoNames[i]);
        }
        for (int i = 0; i < AnimationCount; ++i) {
            // The local pointer holds the surface during the cast. An asset that is not an
            // AnimatedSurface leaves a null entry, which Update skips.
            Vorn::SmartPtr<Vorn::Surface> surface = assets->Get<Vorn::Surface>(kAnimationNames[i]);
            animations[i] = dynamic_cast<Vorn::AnimatedSurface*>(surface.Get());
        }
        bigFont = assets->Get<Vorn::FontEx>("gfx/font/font_big.xml@linear");
        smallFont = assets->Get<Vorn::FontEx>("gfx/font/font_small.xml@linear");
    }
    if (Vorn::Registry* registry = Vorn::g_registry.Get()) {
        bool pauseDone = Settings::Get(registry, RegistryKeys::kPauseDone);
        int storyLevel = Settings::Get(registry, RegistryKeys::kStoryLevel);
        // One second of hint while pausing is not marked done and the story level is not 1;
        // otherwise the timer starts below zero, as if already run out.
        pauseHintTimer = !pauseDone && storyLevel != 1 ? 1.0f : -1.0f;
        lowEnd = Settings::Get(registry, RegistryKeys::kLowEnd);
    }
    g_hud = this;
}

Hud::~Hud() {
    // A newer HUD may have taken the pointer before this one is destroyed; it must then stay.
    if (g_hud == this)
        g_hud = nullptr;
}

Hud* Hud::GetInstance() { return g_hud; }

void Hud::ReadFrame() {
    // Missions first: a cash banner the new amount brings joins the queue behind the banners of missions
    // accomplished before it.
    TakeAnswersAndEntries();
    SetLevelUpPending(feed->levelUpPending);
    SetCash(feed->cash);
    SetItemCounts(feed->grenades, feed->healthKits, feed->mines, feed->shieldUsable);
    // The hint is raised once; the HUD counts it down from there.
    if (feed->centreHintTimer > 0) {
        // Zeroing the feed's value lets the countdown proceed; left set, it would restart the hint
        // at each update.
        pauseHintTimer = feed->centreHintTimer;
        feed->centreHintTimer = 0;
    }
}

// Runs twice a frame, from ReadFrame and from Render. Clearing the lists means the second run adds
// just what arrived in between, and repeating the same reload value has no effect. The death flag
// is latched and is not lowered here.
void Hud::TakeAnswersAndEntries() {
    SetReloadProgress(feed->reload);
    for (int slot : feed->missionsAccomplished)
        ShowMissionAccomplished(slot);
    feed->missionsAccomplished.clear();
    // One bite after another, as they came.
    for (float damage : feed->bites)
        damageFlash += damage;
    feed->bites.clear();
    // The death comes in the world's step, after the HUD's update: the frame of the kill is drawn with it.
    playerDead = playerDead || feed->playerDead;
}

// The feed is read before the timers move, so a value raised this frame already loses dt: a hint
// of 3 s at a dt of 0.1 stands at 2.9 afterwards.
void Hud::Update(float dt) {
    ReadFrame();
    clock += dt;
    // The cycle restarts at 0 and drops the excess: steps of 0.2 give 0.2, 0.4, then 0.6, which
    // becomes 0 rather than 0.1.
    levelUpArrowCycle += dt;
    if (levelUpArrowCycle > 0.5f)
        levelUpArrowCycle = 0;
    levelUpFlashTimer += dt;
    pauseHintTimer -= dt;
    for (int i : {WeaponArrowLeft, WeaponArrowRight})
        if (animations[i])
            animations[i]->Update(dt);
    // Bites are added unbounded and limited here, after the decay: 1.5 plus bites of 0.4 and 0.6
    // is 2.5, less a dt of 0.1 is 2.4, stored as 2.
    damageFlash = std::min(std::max(damageFlash - dt, 0.0f), 2.0f);
    if (reloadProgress != 1.0f && animations[ReloadFill])
        animations[ReloadFill]->Update(dt);
    // The flag drops when the animation's Update returns false. A missing animation drops it at
    // once, since nothing else would end it.
    if (reloadEnd) {
        if (!animations[ReloadEnd] || !animations[ReloadEnd]->Update(dt))
            reloadEnd = false;
    }
    StepBanner(dt);
    if (feed->nukeFalling && animations[NukeActive])
        animations[NukeActive]->Update(dt);
}

// The changed flags are raised here and not lowered. They start true, so a count that is 0 from
// the start still gets its text.
void Hud::SetItemCounts(int newGrenades, int newHealthKits, int newMines, int newShieldUsable) {
    if (newGrenades != grenades) {
        grenades = newGrenades;
        grenadesChanged = true;
    }
    if (newHealthKits != healthKits) {
        healthKits = newHealthKits;
        healthKitsChanged = true;
    }
    if (newMines != mines) {
        mines = newMines;
        minesChanged = true;
    }
    shieldUsable = newShieldUsable;
}

// Called each update with the current state, so the sound depends on the stored value: it plays on
// the step from false to true and not while the state lasts.
void Hud::SetLevelUpPending(bool pending) {
    if (!pending) {
        levelUpArrowCycle = 0;
        levelUpFlashTimer = 0;
    } else if (!levelUpPending) {
        if (audio)
            audio->PlaySound(SFX_LEVELUP);
    }
    levelUpPending = pending;
}

void Hud::SetReloadProgress(float progress) {
    // The comparison is exact: 0.9 to 1 rewinds and starts the end animation, 1 to 1 does nothing,
    // and 0.99 does not count as finished. The old value must be tested before it is overwritten
    // below.
    if (reloadProgress != 1.0f && progress == 1.0f) {
        if (animations[ReloadEnd])
            animations[ReloadEnd]->SetFrame(0);
        reloadEnd = true;
    }
    reloadProgress = progress;
}

bool Hud::IsAmmunitionTextStale() const {
    return !feedTextsBuilt || builtAmmunition[0] != feed->ammo[0] || builtAmmunition[1] != feed->ammo[1];
}

void Hud::Render(Vorn::Surface* target) {
    if (!target)
        return;
    // Must come before BuildTexts, so that the texts are built from the answers that arrived after
    // Update.
    TakeAnswersAndEntries();
    BuildTexts();
    // Later calls paint over earlier ones, so the vignette lies beneath the panels and the
    // banner's background beneath the texts.
    if (showXp) {
        RenderVignette(target);
        RenderBars(target);
    }
    RenderWeaponPanel(target);
    RenderLevelUp(target);
    if (showScore)
        RenderScorePanel(target);
    RenderBannerBackground(target);
    if (showNuke)
        RenderNuke(target);
    RenderTexts(target);
    RenderArrows(target);
    RenderPauseHint(target);
    if (feed->itemCountersShown)
        RenderItemCounters(target);
}

} // namespace KrellixAI
