#pragma once
// Hud: the heads-up display of play, drawn in screen space over the world: health and experience bars with the
// damage vignette, the level-up indicator, the weapon panel with ammunition and reload gauge, score, multiplier
// and level progress, the nuke icon, item counters, a queue of banners sliding up from the bottom edge (the cash
// amount and accomplished missions), arrows to pickups and the nearest enemy outside the view, and a pause hint.
//
// It takes no input. Everything it shows of the level comes through the level's feed (HudFeed.h), handed in at
// construction, which it reads as it updates and as it draws: what starts something when it changes goes through
// the setters below (the level-up sound, the cash banner, the counters' texts, the reload's end), entries are taken
// once (bites, missions accomplished, the pause hint, the player's death), the rest is drawn as it stands. Without
// a feed it shows its starting state and what a test sets through the setters. The in-game menu's script switches
// three panels through the Lua class "Hud", and its state names the mission banners' texts. One per level;
// GetInstance answers the current one, for the Lua class alone.
//
// Layout is in scale-1 pixels times s (GameManager's game scale at construction), measured from the edges of the
// target surface; every part has its one place there, whatever else the screen shows at the time. Constructed on
// the gameplay job's loader thread; everything else on the main thread.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/system/Lunar.h"
#include "engine/system/LunarObject.h"
#include "game/interface/GameplayInterface.h"
#include "game/interface/HudFeed.h"

#include <deque>
#include <vector>

namespace Vorn {
class AnimatedSurface;
class FontEx;
class Lua;
class ScreenText;
class Surface;
} // namespace Vorn

namespace KrellixAI {

class AudioManager;
struct ArrowView;

class Hud : public Vorn::RefCounter, public Vorn::LunarObject, public GameplayHud {
public:
    static constexpr int kWeapons = 11;
    static constexpr int kCashBanner = 1;
    static constexpr int kUnlimitedAmmo = -1;

    // The level's feed (null: none, as in a test of the panels alone) and the audio manager that plays the
    // level-up sound (null: silent) outlive the HUD.
    explicit Hud(HudFeed* feed = nullptr, AudioManager* audio = nullptr);
    ~Hud() override;
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    static Hud* GetInstance();

    // Reads the feed (the frame's figures, the answers, the entries), then advances timers, animations and the
    // banner queue.
    void Update(float dt) override;
    // Takes the feed's answers and entries, then draws.
    void Render(Vorn::Surface* target) override;

    // A count that differs from the stored one marks its text for rebuilding; the shield's is only stored.
    void SetItemCounts(int grenades, int healthKits, int mines, int shieldUsable);
    // Rising: the level-up sound; falling: the indicator's arrow and flash start over.
    void SetLevelUpPending(bool pending);
    // Reaching 1 from below starts the reload-end animation.
    void SetReloadProgress(float progress);
    // A new amount brings the cash banner, or updates the one on screen.
    void SetCash(int amount);
    // Queues the banner of an accomplished mission slot, 1 to 3 (another slot is ignored).
    void ShowMissionAccomplished(int slot);

    // The class "Hud" and this HUD as the global "Hud" (nil without a HUD) in lua's state. The in-game menu calls
    // it with its own state, which the mission banners then ask for their texts.
    static void RegisterLua(Vorn::Lua* lua);
    // A state registered above goes (the in-game menu's end): the current HUD's mission banners no longer ask it.
    static void UnregisterLua(Vorn::Lua* lua);

    // Where the HUD's parts stand now on a target of width x height, in screen pixels; an empty box for a part
    // not drawn. The panels are the unions of their pictures; the weapon panel is its bar and, below that, the
    // weapon's picture with what is drawn round it; the level-up indicator is its icon.
    struct Places {
        Vorn::Rect life, score, weapon, weaponPicture, levelUp, nuke, banner;
        Vorn::Rect counters[4];   // mine, health kit, grenade, shield
    };
    Places GetPlaces(int width, int height) const;
    // The arrows drawn now: the screen point each stands on (its edge point), at most max; the count.
    int GetArrowPoints(int width, int height, Vector<float>* points, int max) const;

    // --- read by tests and the menu -------------------------------------------------------------------------
    int GetBannerState() const { return bannerState; }
    int GetBannerKind() const { return bannerKind; }
    float GetBannerSlide() const { return bannerSlide; }
    const std::deque<int>& GetBannerQueue() const { return bannerQueue; }
    int GetCashShown() const { return cashShown; }
    int GetMissionIcon() const { return missionIcon; }
    const Vorn::ScreenText* GetBannerText() const { return texts[BannerText].Get(); }
    bool IsReloadEndRunning() const { return reloadEnd; }
    float GetReloadProgress() const { return reloadProgress; }
    bool IsLowEnd() const { return lowEnd; }
    float GetPauseHintTimer() const { return pauseHintTimer; }
    float GetDamageFlash() const { return damageFlash; }
    bool IsPlayerDeadShown() const { return playerDead; }
    // The ammunition text is not yet built for the answers in the feed (drawing builds it).
    bool IsAmmunitionTextStale() const;
    bool showXp = true, showScore = true, showNuke = true;
    // The panels, banner and counters shown now on a target of width x height, as console lines (LayoutDump.h,
    // group "hud").
    void DumpLayout(int width, int height) const;

    // Lua methods.
    int ShowXp(lua_State* L);
    int ShowScore(lua_State* L);
    int ShowNuke(lua_State* L);
    static const char className[];
    static const Vorn::Lunar<Hud>::MethodEntry methods[];

private:
    enum TextSlot { AmmunitionText, ScoreText, MultiplierText, BannerText, HealthKitText, GrenadeText, MineText,
                    TextCount };
    enum Picture {
        LifeBarBg, LifeBar, LifeBarWhite, XpBar, AmmoBarBg, LifeXpIcon, Reload, LevelUpIcon, LevelUpIconWhite,
        LevelUpGlow, LevelUpArrow, ScoreBar, ScoreIcon, CashBg, CashPickup, Hit, ProgressBg, Progress, Complete,
        PauseHint, ShopGrenades, StimPack, ShopMine, ShopShield, ItemArrow, WeaponArrow, EnemyArrow,
        ItemArrowIcon, WeaponArrowIcon, EnemyIcon, NukeIcon, MissionArmory, MissionCash, MissionOrb, PictureCount
    };
    enum Animation { ReloadFill, ReloadEnd, WeaponArrowLeft, WeaponArrowRight, NukeActive, AnimationCount };

    Vorn::Surface* Pic(int picture) const { return pictures[picture].Get(); }
    void StepBanner(float dt);
    void TakeBanner(int kind);
    void BuildBannerText();
    // The frame's figures and every entry (at the update); the answers and the entries that come during the
    // world's step, after the update (at the update and the drawing).
    void ReadFrame();
    void TakeAnswersAndEntries();
    void BuildTexts();
    void RenderVignette(Vorn::Surface* target);
    void RenderBars(Vorn::Surface* target);
    void RenderWeaponPanel(Vorn::Surface* target);
    void RenderLevelUp(Vorn::Surface* target);
    void RenderScorePanel(Vorn::Surface* target);
    void RenderBannerBackground(Vorn::Surface* target);
    void RenderNuke(Vorn::Surface* target);
    void RenderTexts(Vorn::Surface* target);
    void RenderBannerText(Vorn::Surface* target);
    void RenderArrows(Vorn::Surface* target);
    void RenderArrow(Vorn::Surface* target, const ArrowView& view, const Vector<float>& worldTarget, int arrow,
                     int icon, const int* camera);
    // Every arrow of this frame, handed to draw (or to record) one by one: pickups outside the view, then the
    // nearest enemy while none is in view.
    template <class Each> void ForEachArrow(int width, int height, Each each) const;
    // The nuke's picture while it is drawn (ready, or the bomb falling); null otherwise.
    Vorn::Surface* NukePicture() const;
    void RenderPauseHint(Vorn::Surface* target);
    void RenderItemCounters(Vorn::Surface* target);

    HudFeed blank;     // read in place of a level's feed when none is handed in
    HudFeed* feed;
    AudioManager* audio;
    float scale;
    float clock = 0;
    float damageFlash = 0;   // raised by bites; lowered by a second each second, within 0 to 2
    bool playerDead = false;
    float pauseHintTimer = -1.0f;
    float reloadProgress = 1.0f;
    bool reloadEnd = false;
    // The feed's numbers the ammunition, score and multiplier texts were built from (none before the first
    // drawing): a text is rebuilt when its numbers differ.
    bool feedTextsBuilt = false;
    int builtAmmunition[2] = {0, 0};
    int builtScore = 0, builtMultiplier = 0;
    bool levelUpPending = false;
    float levelUpArrowCycle = 0;
    float levelUpFlashTimer = 0;
    int cashShown = -1;
    bool lowEnd = false;
    int bannerKind = 0;
    std::deque<int> bannerQueue;
    int missionIcon = 0;
    int grenades = 0, healthKits = 0, mines = 0, shieldUsable = 0;
    bool healthKitsChanged = true, grenadesChanged = true, minesChanged = true;
    int bannerState = 0;
    float bannerTimer = 0;
    float bannerSlide = 0;

    Vorn::SmartPtr<Vorn::Surface> pictures[PictureCount];
    Vorn::SmartPtr<Vorn::Surface> weaponPictures[kWeapons];
    Vorn::SmartPtr<Vorn::Surface> ammoPictures[kWeapons];
    Vorn::SmartPtr<Vorn::AnimatedSurface> animations[AnimationCount];
    Vorn::SmartPtr<Vorn::FontEx> bigFont;
    Vorn::SmartPtr<Vorn::FontEx> smallFont;
    Vorn::SmartPtr<Vorn::ScreenText> texts[TextCount];
    Vorn::SmartPtr<Vorn::Lua> menuScript;   // the in-game menu's state, asked for mission banner texts
};

} // namespace KrellixAI
