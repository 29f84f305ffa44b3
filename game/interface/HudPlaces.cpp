// Where the HUD's parts stand, from the same numbers their drawing uses: the panels along the top, the level-up
// icon, the nuke icon, the banner and the item counters.

#include "engine/graphics/anim/AnimatedSurface.h"
#include "game/interface/Hud.h"
#include "game/interface/HudDrawing.h"

#include <algorithm>

namespace KrellixAI {

Vorn::Surface* Hud::NukePicture() const {
    switch (feed->nuke) {
    case HudFeed::Nuke::Ready: return Pic(NukeIcon);
    case HudFeed::Nuke::Falling: return animations[NukeActive].Get();
    case HudFeed::Nuke::None: break;
    }
    return nullptr;
}

Hud::Places Hud::GetPlaces(int width, int height) const {
    Places places;
    float s = scale, W = float(width), H = float(height);
    if (showXp)
        places.life = HudUnion(HudAt(Pic(LifeBarBg), 25 * s, 7 * s), HudAt(Pic(LifeXpIcon), 6 * s, 8 * s));

    if (showScore) {
        const Vorn::Surface* bar = Pic(ScoreBar);
        float L = (W - float(HudWidth(bar)) - float(HudWidth(Pic(ScoreIcon)))) / 2;
        places.score = HudUnion(HudAt(bar, (W - float(HudWidth(bar))) / 2, 8 * s), HudAt(Pic(ScoreIcon), L, 3 * s));
        if (feed->progressShown)
            places.score = HudUnion(places.score, HudAt(Pic(ProgressBg), L + 19 * s, 29 * s));
    }

    int index = feed->weapon;
    bool known = index >= 0 && index < kWeapons;
    const Vorn::Surface* ammo = known ? ammoPictures[index].Get() : nullptr;
    const Vorn::Surface* weapon = known ? weaponPictures[index].Get() : nullptr;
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
    if (feed->boughtWeapons > 1) {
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

    // The icon itself (its glow turns behind it, its arrow rises over it).
    if (levelUpPending)
        places.levelUp = HudAt(Pic(LevelUpIcon), 15 * s, 60 * s);
    if (const Vorn::Surface* nuke = showNuke ? NukePicture() : nullptr)
        places.nuke = HudAt(nuke, float(width - nuke->width) - 10 * s, float((height - nuke->height) / 2) - 20 * s);

    if (bannerState != 0) {
        float d = bannerSlide;
        if (bannerKind == kCashBanner) {
            const Vorn::Surface* cash = Pic(CashBg);
            places.banner = HudAt(cash, (W - float(HudWidth(cash))) / 2, H - float(HudHeight(cash)) * d);
        } else {
            int x = int((W - 270 * s) / 2), y = int(H - 35 * s * d);
            places.banner = Vorn::Rect{x, y, int(270 * s), int(35 * s)};
        }
        // What is still below the bottom edge is not drawn.
        places.banner.h = std::min(places.banner.h, height - places.banner.y);
    }

    if (feed->itemCountersShown) {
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
