// The places of the HUD's panels and of the pads and their buttons as console lines (LayoutDump.h), from the same
// numbers their drawing uses, for the developer console's "dump".

#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/text/ScreenText.h"
#include "game/interface/Hud.h"
#include "game/interface/HudDrawing.h"
#include "game/interface/InterfaceLayout.h"
#include "game/interface/TouchControls.h"
#include "game/menu/LayoutDump.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

namespace {

// The rectangle that holds both (either may be empty).
Vorn::Rect Union(const Vorn::Rect& a, const Vorn::Rect& b) {
    if (a.w <= 0 || a.h <= 0)
        return b;
    if (b.w <= 0 || b.h <= 0)
        return a;
    int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return Vorn::Rect{x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// A picture drawn with its top left corner at (x, y); empty without the picture.
Vorn::Rect At(const Vorn::Surface* picture, float x, float y) {
    if (!picture)
        return Vorn::Rect{};
    return Vorn::Rect{int(std::floor(x)), int(std::floor(y)), picture->width, picture->height};
}

} // namespace

void Hud::DumpLayout(int width, int height) const {
    const char* group = "hud";
    float s = scale, W = float(width), H = float(height);
    LayoutDump::Begin(group, width, height);
    Vorn::Rect life = Union(At(Pic(LifeBarBg), 25 * s, 7 * s), At(Pic(LifeXpIcon), 6 * s, 8 * s));
    LayoutDump::Box(group, "hud_life", showXp, life);

    float shift = ScorePanelShift(W);
    Vorn::Surface* bar = Pic(ScoreBar);
    float L = (W - float(HudWidth(bar)) - float(HudWidth(Pic(ScoreIcon)))) / 2 + shift;
    Vorn::Rect score = Union(At(bar, (W - float(HudWidth(bar))) / 2 + shift, 8 * s), At(Pic(ScoreIcon), L, 3 * s));
    if (levelProgressShown)
        score = Union(score, At(Pic(ProgressBg), L + 19 * s, 29 * s));
    LayoutDump::Box(group, "hud_score", showScore, score);

    bool known = weaponIndex >= 0 && weaponIndex < kWeapons;
    const Vorn::Surface* ammo = known ? ammoPictures[weaponIndex].Get() : nullptr;
    const Vorn::Surface* weapon = known ? weaponPictures[weaponIndex].Get() : nullptr;
    Vorn::Rect panel = At(Pic(AmmoBarBg), W - 126 * s, 8 * s);
    if (ammo)
        panel = Union(panel, At(ammo, W - 126 * s - float(ammo->width / 2), 21 * s - float(ammo->height / 2)));
    if (weapon)
        panel = Union(panel, At(weapon, W - 70 * s - float(weapon->width / 2), 35 * s));
    if (boughtWeapons > 1) {
        const Vorn::Surface* left = animations[WeaponArrowLeft].Get();
        const Vorn::Surface* right = animations[WeaponArrowRight].Get();
        int weaponWidth = HudWidth(weapon);
        panel = Union(panel, At(left, W - 70 * s - float(HudWidth(left)) - float(weaponWidth / 2), 40 * s));
        panel = Union(panel, At(right, W - 70 * s + float(weaponWidth / 2), 40 * s));
    }
    LayoutDump::Box(group, "hud_weapon", true, panel);

    if (levelUpPending) {
        const Vorn::Surface* icon = Pic(LevelUpIcon);
        const Vorn::Surface* glow = Pic(LevelUpGlow);
        int iconW = HudWidth(icon), iconH = HudHeight(icon);
        Vorn::Rect indicator = At(icon, 15 * s, 60 * s);
        if (glow)
            indicator = Union(indicator, At(glow, float(iconW / 2) + 15 * s - float(glow->width / 2),
                                            float(iconH / 2) + 60 * s - float(glow->height / 2)));
        // The arrow where it starts; it rises 15 scale-1 pixels towards the health panel as it fades out.
        if (const Vorn::Surface* arrow = Pic(LevelUpArrow))
            indicator = Union(indicator, At(arrow, 15 * s - float((arrow->width - iconW) / 2), 50 * s));
        LayoutDump::Box(group, "hud_levelup", true, indicator);
    }

    const Vorn::Surface* nuke = !level                  ? nullptr
                                : level->IsNukeReady()   ? Pic(NukeIcon)
                                : level->IsNukeFalling() ? animations[NukeActive].Get()
                                                         : nullptr;
    if (nuke)
        LayoutDump::Box(group, "hud_nuke", showNuke,
                        At(nuke, W - float(nuke->width) - 10 * s, float((height - nuke->height) / 2) - 20 * s));

    if (bannerState != 0) {
        float d = bannerSlide;
        if (bannerKind == kCashBanner) {
            const Vorn::Surface* cash = Pic(CashBg);
            Vorn::Rect r = At(cash, (W - float(HudWidth(cash))) / 2, H - float(HudHeight(cash)) * d);
            r.h = std::min(r.h, height - r.y);
            LayoutDump::Box(group, "hud_banner", true, r);
        } else {
            int x = int((W - 270 * s) / 2), y = int(H - 35 * s * d);
            LayoutDump::Box(group, "hud_banner", true, Vorn::Rect{x, y, int(270 * s), height - y});
        }
    }

    if (itemCountersShown) {
        int m = int(float(HudHeight(Pic(StimPack))) * 0.25f);
        const Vorn::Surface* mine = Pic(ShopMine);
        const Vorn::Surface* grenade = Pic(ShopGrenades);
        bool mineDrawn = mines > 0 && mine, grenadeDrawn = grenades > 0 && grenade;
        if (mineDrawn)
            LayoutDump::Box(group, "counter_mine", true, At(mine, float(m), H - float(mine->height + m)));
        if (const Vorn::Surface* kit = Pic(StimPack); healthKits > 0 && kit)
            LayoutDump::Box(group, "counter_healthkit", true,
                            At(kit, float(m), H - float(kit->height + m + (mineDrawn ? mine->height + m : 0))));
        if (grenadeDrawn)
            LayoutDump::Box(group, "counter_grenade", true,
                            At(grenade, W - float(grenade->width + m), H - float(grenade->height + m)));
        if (const Vorn::Surface* shield = Pic(ShopShield); shieldUsable > 0 && shield)
            LayoutDump::Box(group, "counter_shield", true,
                            At(shield, W - float(shield->width + m),
                               H - float(shield->height + m + (grenadeDrawn ? grenade->height + m : 0))));
    }
    LayoutDump::End(group);
}

void TouchControls::DumpLayout() const {
    const char* group = "pads";
    if (level && level->IsMenuPageOpen())
        return;   // not drawn under a page of the in-game menu
    LayoutDump::Begin(group, viewWidth, viewHeight);
    const Vorn::Surface* bg = pictures[Background].Get();
    int halfBgW = bg ? bg->width / 2 : 0;
    const char* padNames[2] = {"pad_move", "pad_aim"};
    const Pad* pads[2] = {&movePad, &aimPad};
    for (int i = 0; i < 2; ++i) {
        if (pads[i]->visible)
            LayoutDump::Box(group, padNames[i], true,
                            At(bg, pads[i]->centre.x - float(halfBgW), pads[i]->centre.y - float(halfBgW)));
    }
    static const char* const kButtonNames[ButtonCount] = {"btn_healthkit", "btn_grenade", "btn_mine", "btn_shield"};
    for (int button = 0; button < ButtonCount; ++button) {
        if (!IsButtonShown(button))
            continue;
        LayoutDump::Box(group, kButtonNames[button], true, GetButtonBox(button));
    }
    static const char* const kCountNames[CountTextCount] = {"count_healthkit", "count_grenade", "count_mine"};
    static constexpr int kCountButtons[CountTextCount] = {HealthKitButton, GrenadeButton, MineButton};
    for (int which = 0; which < CountTextCount; ++which) {
        Vector<float> at;
        const Vorn::ScreenText* text = countTexts[which].Get();
        if (!IsButtonShown(kCountButtons[which]) || !GetCountCorner(which, at) || !text)
            continue;
        LayoutDump::Box(group, kCountNames[which], true, Vorn::Rect{int(at.x), int(at.y), text->width, text->height});
    }
    LayoutDump::End(group);
}

void DumpInterfaceLayout(const Hud* hud, const GameplayPads* pads, int viewWidth, int viewHeight) {
    if (hud)
        hud->DumpLayout(viewWidth, viewHeight);
    if (auto* touchControls = dynamic_cast<const TouchControls*>(pads))
        touchControls->DumpLayout();
}

} // namespace KrellixAI
