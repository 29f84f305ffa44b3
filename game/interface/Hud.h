#pragma once
// Hud: the heads-up display of play, drawn in screen space over the world: health and experience bars with the
// damage vignette, the level-up indicator, the weapon panel with ammunition and reload gauge, score, multiplier
// and level progress, the nuke icon, item counters, a queue of banners sliding up from the bottom edge (the cash
// amount and accomplished missions), arrows to pickups and the nearest enemy outside the view, and a pause hint.
//
// It takes no input: the game manager's feed writes the public values below (and SetCash, SetItemCounts,
// SetLevelUpPending, the weapon values and the reload progress) and calls Update every frame; the missions queue
// banners through the level; the in-game menu's script switches three panels through the Lua class
// "Hud". What it shows of the level itself (the pause, the nuke, the camera, the enemies for the arrow) it reads
// from the level view handed in (PlayLevel.h), and through it the level's services (the level-up sound, the
// missions a banner names); nothing of them without a level. One per level; GetInstance answers the current one,
// for the Lua class alone.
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
#include "game/interface/PlayLevel.h"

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

struct ArrowView;

class Hud : public Vorn::RefCounter, public Vorn::LunarObject, public GameplayHud {
public:
    static constexpr int kWeapons = 11;
    static constexpr int kCashBanner = 1;
    static constexpr int kUnlimitedAmmo = -1;

    // A pickup or enemy the arrows may point to (world position; pickup type, or -1 for an enemy).
    struct ArrowTarget {
        Vector<float> position;
        int type = -1;
    };

    // The level (null: none, as in a test of the panels alone) outlives the HUD.
    explicit Hud(const LevelView* level = nullptr);
    ~Hud() override;
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;

    static Hud* GetInstance();

    void Update(float dt) override;
    void Render(Vorn::Surface* target) override;

    void SetItemCounts(int grenades, int healthKits, int mines, int shieldUsable);
    void SetLevelUpPending(bool pending);
    void SetReloadProgress(float progress);
    // The two answers of the script's "CheckAmmo"; the first is shown (-1: unlimited). A pair that differs from
    // the stored one marks the ammunition text for rebuilding (the mark stays until the text is rebuilt).
    void SetAmmunition(int shown, int second);
    void SetCash(int amount);
    void ShowMissionAccomplished(int slot) override;

    // The class "Hud" and this HUD as the global "Hud" (nil without a HUD) in lua's state. The in-game menu calls
    // it with its own state, which the mission banners then ask for their texts.
    static void RegisterLua(Vorn::Lua* lua);
    // A state registered above goes (the in-game menu's end): the current HUD's mission banners no longer ask it.
    static void UnregisterLua(Vorn::Lua* lua);

    // --- what the game manager's feed writes -----------------------------------------------------------------
    float healthFraction = 1.0f;
    float levelRemaining = 0;
    int weaponIndex = 2;
    int boughtWeapons = 0;
    int ammunition = -2;
    bool ammunitionChanged = true;
    int score = -1;
    bool scoreChanged = true;
    int multiplier = -1;
    bool multiplierChanged = true;
    float levelProgress = 0;
    bool levelProgressShown = false;
    bool playerDead = false;
    float pauseHintTimer = -1.0f;
    // Pickups outside the view get arrows; the game manager fills the list from its pickup manager when it
    // draws (the HUD cannot see pickups itself).
    std::vector<ArrowTarget> pickups;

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

    const LevelView* level;
    float scale;
    float clock = 0;
    float reloadProgress = 1.0f;
    bool reloadEnd = false;
    int ammunitionSecond = -2;   // the second "CheckAmmo" answer, compared but not drawn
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
