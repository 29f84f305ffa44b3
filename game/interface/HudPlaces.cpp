// Where the HUD's parts stand, from the same numbers their drawing uses: the panels along the top, the level-up
// indicator and the nuke icon (each on the side away from the soldier), the banner and the item counters; the
// foot of the panels, the soldier's box and the taps on the two icons.

#include "engine/graphics/anim/AnimatedSurface.h"
#include "game/entity/Entity.h"
#include "game/interface/Hud.h"
#include "game/interface/HudDrawing.h"
#include "game/world/Map.h"

#include <algorithm>
#include <cmath>

namespace KrellixAI {

namespace {

// How far the soldier's picture reaches from the player's point, scale-1 pixels: his frames are 40 across, the
// rifle's muzzle 15 from the middle.
constexpr float kSoldierReach = 16;
// The margin around an icon that a fingertip's tap still hits, scale-1 pixels.
constexpr float kFingertip = 10;

bool Holds(const Vorn::Rect& r, float margin, int x, int y) {
    return !HudEmpty(r) && float(x) >= float(r.x) - margin && float(x) < float(r.x + r.w) + margin &&
           float(y) >= float(r.y) - margin && float(y) < float(r.y + r.h) + margin;
}

} // namespace

float Hud::LifeFoot() const {
    float s = scale;
    return std::max(7 * s + float(HudHeight(Pic(LifeBarBg))), 8 * s + float(HudHeight(Pic(LifeXpIcon))));
}

float Hud::WeaponFoot() const {
    float s = scale;
    float foot = 8 * s + float(HudHeight(Pic(AmmoBarBg)));
    for (int i = 0; i < kWeapons; ++i) {
        const Vorn::Surface* weapon = weaponPictures[i].Get();
        const Vorn::Surface* ammo = ammoPictures[i].Get();
        foot = std::max(foot, 35 * s + float(HudHeight(weapon)));
        if (ammo)
            foot = std::max(foot, 21 * s - float(ammo->height / 2) + float(ammo->height));
    }
    return std::max(foot, 40 * s + float(HudHeight(animations[WeaponArrowLeft].Get())));
}

int Hud::GetPanelsFoot() const {
    float s = scale;
    float score = std::max({8 * s + float(HudHeight(Pic(ScoreBar))), 3 * s + float(HudHeight(Pic(ScoreIcon))),
                            29 * s + float(HudHeight(Pic(ProgressBg)))});
    return int(std::ceil(std::max({LifeFoot(), score, WeaponFoot()})));
}

bool Hud::GetSoldierBox(Vorn::Rect& box) const {
    const Entity* player = level ? level->GetPlayer() : nullptr;
    const Map* map = level ? level->GetMap() : nullptr;
    if (!player || !map)
        return false;
    float s = scale, reach = kSoldierReach * s;
    float x = player->x * s - float(map->camera[0]), y = player->y * s - float(map->camera[1]);
    int size = int(std::ceil(2 * reach));
    box = Vorn::Rect{int(std::floor(x - reach)), int(std::floor(y - reach)), size, size};
    return true;
}

Vorn::Rect Hud::LevelUpBox(const Vector<float>& corner) const {
    const Vorn::Surface* icon = Pic(LevelUpIcon);
    const Vorn::Surface* glow = Pic(LevelUpGlow);
    int iconW = HudWidth(icon), iconH = HudHeight(icon);
    Vorn::Rect box = HudAt(icon, corner.x, corner.y);
    if (glow)
        box = HudUnion(box, HudAt(glow, float(iconW / 2) + corner.x - float(glow->width / 2),
                                  float(iconH / 2) + corner.y - float(glow->height / 2)));
    // The arrow where it starts, 10 scale-1 pixels over the icon; it rises 15 more as it fades out.
    if (const Vorn::Surface* arrow = Pic(LevelUpArrow))
        box = HudUnion(box, HudAt(arrow, corner.x - float((arrow->width - iconW) / 2), corner.y - 10 * scale));
    return box;
}

Vector<float> Hud::LevelUpCorner(int width) const {
    float s = scale;
    Vector<float> left(15 * s, 60 * s);
    Vorn::Rect soldier;
    if (!GetSoldierBox(soldier) || !HudMeet(soldier, LevelUpBox(left)))
        return left;
    // Mirrored, under the weapon panel: the indicator's top (where its arrow starts) at the panel's foot, which
    // keeps it above the nuke's place at the right edge.
    Vector<float> right(float(width) - 15 * s - float(HudWidth(Pic(LevelUpIcon))), 60 * s);
    right.y += WeaponFoot() - float(LevelUpBox(right).y);
    return right;
}

Vorn::Surface* Hud::NukePicture() const {
    if (!level)
        return nullptr;
    if (level->IsNukeReady())
        return Pic(NukeIcon);
    return level->IsNukeFalling() ? animations[NukeActive].Get() : nullptr;
}

Vector<float> Hud::NukeCorner(const Vorn::Surface* picture, int width, int height) const {
    float s = scale, y = float((height - picture->height) / 2) - 20 * s;
    Vector<float> right(float(width - picture->width) - 10 * s, y);
    Vorn::Rect soldier;
    if (!GetSoldierBox(soldier) || !HudMeet(soldier, HudAt(picture, right.x, right.y)))
        return right;
    return Vector<float>(10 * s, y);
}

bool Hud::IsOnLevelUpIcon(int x, int y, int width, int) const {
    return levelUpPending && Holds(LevelUpBox(LevelUpCorner(width)), kFingertip * scale, x, y);
}

bool Hud::IsOnNukeIcon(int x, int y, int width, int height) const {
    const Vorn::Surface* nuke = showNuke ? NukePicture() : nullptr;
    if (!nuke)
        return false;
    Vector<float> corner = NukeCorner(nuke, width, height);
    return Holds(HudAt(nuke, corner.x, corner.y), kFingertip * scale, x, y);
}

Hud::Places Hud::GetPlaces(int width, int height) const {
    Places places;
    float s = scale, W = float(width), H = float(height);
    if (showXp)
        places.life = HudUnion(HudAt(Pic(LifeBarBg), 25 * s, 7 * s), HudAt(Pic(LifeXpIcon), 6 * s, 8 * s));

    if (showScore) {
        float shift = ScorePanelShift(W);
        const Vorn::Surface* bar = Pic(ScoreBar);
        float L = (W - float(HudWidth(bar)) - float(HudWidth(Pic(ScoreIcon)))) / 2 + shift;
        places.score = HudUnion(HudAt(bar, (W - float(HudWidth(bar))) / 2 + shift, 8 * s),
                                HudAt(Pic(ScoreIcon), L, 3 * s));
        if (levelProgressShown)
            places.score = HudUnion(places.score, HudAt(Pic(ProgressBg), L + 19 * s, 29 * s));
    }

    bool known = weaponIndex >= 0 && weaponIndex < kWeapons;
    const Vorn::Surface* ammo = known ? ammoPictures[weaponIndex].Get() : nullptr;
    const Vorn::Surface* weapon = known ? weaponPictures[weaponIndex].Get() : nullptr;
    // The bar with the ammunition, and under it the weapon with its switch arrows and reload gauge, which
    // hang lower than the other panels but only over part of the bar's width.
    Vorn::Rect bar = HudAt(Pic(AmmoBarBg), W - 126 * s, 8 * s);
    if (ammo)
        bar = HudUnion(bar, HudAt(ammo, W - 126 * s - float(ammo->width / 2), 21 * s - float(ammo->height / 2)));
    places.weapon = bar;
    Vorn::Rect picture = HudAt(weapon, W - 70 * s - float(HudWidth(weapon) / 2), 35 * s);
    for (const Vorn::Surface* gauge : {static_cast<const Vorn::Surface*>(Pic(Reload)),
                                       static_cast<const Vorn::Surface*>(animations[ReloadFill].Get()),
                                       static_cast<const Vorn::Surface*>(animations[ReloadEnd].Get())})
        if (gauge && (reloadProgress != 1.0f || reloadEnd))
            picture = HudUnion(picture, HudAt(gauge, W - 70 * s - float(gauge->width / 2), 35 * s));
    if (boughtWeapons > 1) {
        const Vorn::Surface* left = animations[WeaponArrowLeft].Get();
        const Vorn::Surface* right = animations[WeaponArrowRight].Get();
        int weaponWidth = HudWidth(weapon);
        picture = HudUnion(picture, HudAt(left, W - 70 * s - float(HudWidth(left)) - float(weaponWidth / 2), 40 * s));
        picture = HudUnion(picture, HudAt(right, W - 70 * s + float(weaponWidth / 2), 40 * s));
    }
    // What hangs below the bar (the rest lies over the bar, within its box).
    int barFoot = bar.y + bar.h;
    if (!HudEmpty(picture) && picture.y + picture.h > barFoot) {
        picture.h = picture.y + picture.h - std::max(picture.y, barFoot);
        picture.y = std::max(picture.y, barFoot);
        places.weaponPicture = picture;
    }

    if (levelUpPending)
        places.levelUp = LevelUpBox(LevelUpCorner(width));
    if (const Vorn::Surface* nuke = showNuke ? NukePicture() : nullptr) {
        Vector<float> corner = NukeCorner(nuke, width, height);
        places.nuke = HudAt(nuke, corner.x, corner.y);
    }

    if (bannerState != 0) {
        float d = bannerSlide;
        if (bannerKind == kCashBanner) {
            const Vorn::Surface* cash = Pic(CashBg);
            places.banner = HudAt(cash, (W - float(HudWidth(cash))) / 2, H - float(HudHeight(cash)) * d);
        } else {
            int x = int((W - 270 * s) / 2), y = int(H - float(kBannerBand) * s * d);
            places.banner = Vorn::Rect{x, y, int(270 * s), int(float(kBannerBand) * s)};
        }
        // What is still below the bottom edge is not drawn.
        places.banner.h = std::min(places.banner.h, height - places.banner.y);
    }

    if (itemCountersShown) {
        int m = int(float(HudHeight(Pic(StimPack))) * 0.25f), g = int(float(m) * 0.25f);
        // A counter's picture with its number beside it (on its right, the grenades' on their left).
        auto counter = [&](int slot, const Vorn::Surface* picture, int x, int y, bool numberLeft) {
            Vorn::Rect box = HudAt(picture, float(x), float(y));
            if (const Vorn::ScreenText* text = slot >= 0 ? texts[slot].Get() : nullptr) {
                int tx = numberLeft ? x - text->width - g : x + picture->width + g;
                box = HudUnion(box, Vorn::Rect{tx, y + (picture->height - text->height) / 2, text->width,
                                               text->height});
            }
            return box;
        };
        const Vorn::Surface* mine = Pic(ShopMine);
        const Vorn::Surface* grenade = Pic(ShopGrenades);
        bool mineDrawn = mines > 0 && mine, grenadeDrawn = grenades > 0 && grenade;
        if (mineDrawn)
            places.counters[0] = counter(MineText, mine, m, height - mine->height - m, false);
        if (const Vorn::Surface* kit = Pic(StimPack); healthKits > 0 && kit)
            places.counters[1] = counter(HealthKitText, kit, m,
                                         height - kit->height - m - (mineDrawn ? mine->height + m : 0), false);
        if (grenadeDrawn)
            places.counters[2] = counter(GrenadeText, grenade, width - grenade->width - m,
                                         height - grenade->height - m, true);
        if (const Vorn::Surface* shield = Pic(ShopShield); shieldUsable > 0 && shield)
            places.counters[3] = counter(-1, shield, width - shield->width - m,
                                         height - shield->height - m - (grenadeDrawn ? grenade->height + m : 0),
                                         false);
    }
    return places;
}

} // namespace KrellixAI
