// The HUD's fixed panels and number texts: vignette, health and experience bars, weapon panel and reload gauge,
// level-up indicator, score panel, nuke icon, pause hint and item counters.

#include "engine/graphics/anim/AnimatedSurface.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/FontSet.h"
#include "engine/graphics/text/ScreenText.h"
#include "game/interface/Hud.h"
#include "game/interface/HudDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace KrellixAI {

namespace {

constexpr float kPi = 3.14159265358979f;

} // namespace

// The name "f" only has to match between the format and its font set. Each call creates a new set
// and a new text, so nothing laid out earlier changes.
Vorn::ScreenText* LayOutHudText(Vorn::FontEx* font, const char* utf8, int align, int boxWidth) {
    if (!font)
        return nullptr;
    Vorn::Text::Format format;
    format.fontSet = new Vorn::Text::FontSet();
    format.fontName.push_back('f');
    format.fontSet->AddFont(format.fontName, font);
    format.align = align;
    format.color = Vorn::Color{255, 255, 255, 255};
    format.flags |= Vorn::Text::Format::FLAG_FONT_NAME | Vorn::Text::Format::FLAG_ALIGN |
                    Vorn::Text::Format::FLAG_COLOR;
    int box[2] = {boxWidth, 0};
    return new Vorn::ScreenText(format, Vorn::WideString(Vorn::NarrowString(utf8)), box);
}

// Each row points at its own stale flag, and only rows whose flag is set are laid out again.
// Clearing through the pointer resets the members for the counters, but just a local for the
// feed's numbers, whose built values are recorded at the end. Those must be updated after the
// comparisons, or a change would go unseen.
void Hud::BuildTexts() {
    // The feed's numbers are drawn as they stand: their texts follow them. The counters' follow their setter.
    bool ammunitionStale = IsAmmunitionTextStale();
    // Until the first build the flag forces a layout, even where the feed's number equals the
    // recorded one.
    bool scoreStale = !feedTextsBuilt || builtScore != feed->score;
    bool multiplierStale = !feedTextsBuilt || builtMultiplier != feed->multiplier;
    struct Entry {
        bool* changed;
        int slot;
        const char* format;
        int value;
        int align;
        int box;
    };
    const int left = Vorn::Text::Format::ALIGN_LEFT, right = Vorn::Text::Format::ALIGN_RIGHT;
    const Entry entries[] = {
        {&ammunitionStale, AmmunitionText, "%i", feed->ammo[0], right, int(45 * scale)},
        {&scoreStale, ScoreText, "%i", feed->score, right, int(float(HudWidth(Pic(ScoreBar))) - 20 * scale)},
        {&multiplierStale, MultiplierText, "x%i", feed->multiplier, left, int(85 * scale)},
        {&grenadesChanged, GrenadeText, "%ix", grenades, right, int(85 * scale)},
        {&healthKitsChanged, HealthKitText, "x%i", healthKits, left, int(85 * scale)},
        {&minesChanged, MineText, "x%i", mines, left, int(85 * scale)},
    };
    for (const Entry& entry : entries) {
        if (!*entry.changed)
            continue;
        *entry.changed = false;
        // An int prints in at most 11 characters, so 32 bytes hold any of these formats with its
        // "x".
        char text[32];
        if (entry.slot == AmmunitionText && entry.value == kUnlimitedAmmo)
            std::snprintf(text, sizeof(text), "%s", "\xE2\x88\x9E");   // U+221E, the infinity sign
        else
            std::snprintf(text, sizeof(text), entry.format, entry.value);
        texts[entry.slot] = LayOutHudText(bigFont.Get(), text, entry.align, entry.box);
    }
    feedTextsBuilt = true;
    builtAmmunition[0] = feed->ammo[0];
    builtAmmunition[1] = feed->ammo[1];
    builtScore = feed->score;
    builtMultiplier = feed->multiplier;
}

// Death takes precedence over the flash and shows the picture at full opacity, even with lowEnd
// set. Otherwise a flash at or below 0 draws nothing.
void Hud::RenderVignette(Vorn::Surface* target) {
    Vorn::Surface* hit = Pic(Hit);
    if (!hit)
        return;
    float c;
    if (playerDead) {
        hit->alpha = 255;
        c = 2.0f;
    } else {
        if (lowEnd || !(damageFlash > 0))
            return;
        float m = std::min(damageFlash, 1.0f);
        // The 50th power is close to 0 except near the sines' peaks, and being even it counts the
        // negative peaks too. This gives two short beats 0.7 radians apart on a base of 0.75. They
        // hardly overlap, so k tops out at about m and 255 * k fits the byte.
        float a = std::sin(3 * clock), b = std::sin(3 * clock + 0.7f);
        float k = (0.75f + 0.25f * (std::pow(a, 50.0f) + std::pow(b, 50.0f))) * m;
        hit->alpha = uint8_t(int(255 * k));
        c = 0.6f + 0.4f * m + 0.1f * k;
    }
    float W = float(target->width), H = float(target->height);
    // One corner picture serves all four corners: it turns about its own top left pixel by a
    // quarter turn from each to the next.
    const float corners[4][3] = {{0, 0, 0}, {W, 0, kPi / 2}, {W, H, kPi}, {0, H, -kPi / 2}};
    for (const auto& corner : corners)
        target->BlitRotated(hit, corner[0], corner[1], corner[2], Vector<float>(c, c), Vector<float>(0, 0), 0,
                            HudWhole(hit));
}

void Hud::RenderBars(Vorn::Surface* target) {
    float s = scale;
    HudBlit(target, Pic(LifeBarBg), 25 * s, 7 * s);
    if (Vorn::Surface* bar = Pic(LifeBar)) {
        int n = int(float(bar->width) * feed->healthRatio);
        if (n > 0) {
            // The right end of the picture is drawn at a fixed left position, so the bar keeps its
            // tip as it shortens. A 200 pixel bar at 0.25 health shows columns 150 to 199.
            Vorn::Rect part{bar->width - n, 0, n, bar->height};
            target->Blit(25 * s, 12 * s, bar, part);
            if (feed->healthRatio < 0.33f && Pic(LifeBarWhite)) {
                // The sine swings the alpha over the whole byte, from 0 to 255, for a blink laid
                // exactly over the remaining health.
                Pic(LifeBarWhite)->alpha = uint8_t(int(127.5f + 127.5f * std::sin(20 * clock)));
                target->Blit(25 * s, 12 * s, Pic(LifeBarWhite), part);
            }
        }
    }
    if (Vorn::Surface* xp = Pic(XpBar)) {
        // levelProgress is the part still missing, so it is cut off the picture's left: at 0.75, a
        // 200 pixel bar shows its last 50 columns.
        int x = int(float(xp->width) * feed->levelProgress);
        if (xp->width - x > 0)
            target->Blit(25 * s, 34 * s, xp, Vorn::Rect{x, 0, xp->width - x, xp->height});
    }
    HudBlit(target, Pic(LifeXpIcon), 6 * s, 8 * s);
}

void Hud::RenderWeaponPanel(Vorn::Surface* target) {
    float s = scale, W = float(target->width);
    HudBlit(target, Pic(AmmoBarBg), W - 126 * s, 8 * s);
    int index = feed->weapon;
    bool known = index >= 0 && index < kWeapons;   // the script's index may be anything
    Vorn::Surface* ammo = known ? ammoPictures[index].Get() : nullptr;
    Vorn::Surface* weapon = known ? weaponPictures[index].Get() : nullptr;
    // The pictures carry their own alpha, so it is set before each drawing and no earlier value
    // shows through.
    if (ammo) {
        ammo->alpha = 255;
        HudBlit(target, ammo, W - 126 * s - float(ammo->width / 2), 21 * s - float(ammo->height / 2));
    }
    if (weapon) {
        weapon->alpha = 255;
        HudBlit(target, weapon, W - 70 * s - float(weapon->width / 2), 35 * s);
    }
    if (feed->boughtWeapons > 1) {
        // Without a weapon picture the width is 0, and the arrows meet at the panel's anchor.
        int weaponWidth = HudWidth(weapon);
        Vorn::Surface* left = animations[WeaponArrowLeft].Get();
        HudBlit(target, left, W - 70 * s - float(HudWidth(left)) - float(weaponWidth / 2), 40 * s);
        HudBlit(target, animations[WeaponArrowRight].Get(), W - 70 * s + float(weaponWidth / 2), 40 * s);
    }
    // Exactly 1 means loaded and hides the gauge. Below that the picture is uncovered from its
    // left: 120 pixels at 0.5 show 60.
    if (reloadProgress != 1.0f) {
        Vorn::Surface* fill = animations[ReloadFill].Get();
        HudBlit(target, fill, W - 70 * s - float(HudWidth(fill) / 2), 35 * s);
        if (Vorn::Surface* reload = Pic(Reload)) {
            int w = int(float(reload->width) * reloadProgress);
            if (w > 0)
                target->Blit(W - 70 * s - float(reload->width / 2), 35 * s, reload, Vorn::Rect{0, 0, w, reload->height});
        }
    }
    if (reloadEnd) {
        Vorn::Surface* end = animations[ReloadEnd].Get();
        HudBlit(target, end, W - 70 * s - float(HudWidth(end) / 2), 35 * s);
    }
}

void Hud::RenderLevelUp(Vorn::Surface* target) {
    if (!levelUpPending)
        return;
    float s = scale, c = levelUpArrowCycle, f = levelUpFlashTimer;
    Vorn::Surface* icon = Pic(LevelUpIcon);
    int iconW = HudWidth(icon), iconH = HudHeight(icon);
    if (Vorn::Surface* glow = Pic(LevelUpGlow))
        target->BlitRotated(glow, float(iconW / 2) + 15 * s, float(iconH / 2) + 60 * s, clock, Vector<float>(1, 1),
                            Vector<float>(float(glow->width / 2), float(glow->height / 2)), 0, HudWhole(glow));
    if (Vorn::Surface* arrow = Pic(LevelUpArrow)) {
        // The arrow fades as it rises: at a cycle of 0 it is opaque and 50 scaled units down, at
        // 0.25 its alpha is 128, and at 0.5 it has vanished at 35. The minimum catches the 256 at
        // the start, which would wrap to 0 in a byte.
        arrow->alpha = uint8_t(std::min(int(512 * (0.5f - c)), 255));
        HudBlit(target, arrow, 15 * s - float((arrow->width - iconW) / 2), (50 - 30 * c) * s);
    }
    HudBlit(target, icon, 15 * s, 60 * s);
    Vorn::Surface* white = Pic(LevelUpIconWhite);
    // The white copy swells as it fades: at 0 it has the icon's own size and alpha 255, at 0.25
    // six times the size and alpha 127. From 0.5 on it is skipped.
    if (white && (0.5f - f) * 2 > 0) {
        white->alpha = uint8_t(int((0.5f - f) * 2 * 255));
        float k = 1 + 20 * f;
        target->BlitRotatedAdditive(white, float(white->width / 2) + 15 * s, float(white->height / 2) + 60 * s, 0,
                                    Vector<float>(k, k), Vector<float>(float(white->width / 2),
                                                                       float(white->height / 2)),
                                    0, HudWhole(white));
    }
}

void Hud::RenderScorePanel(Vorn::Surface* target) {
    float s = scale, W = float(target->width);
    Vorn::Surface* bar = Pic(ScoreBar);
    // L lies half an icon's width left of the bar's edge, so the icon is centred on that edge.
    // With a width of 800, a bar of 200 and an icon of 40, the bar starts at 300 and the icon at
    // 280.
    float L = (W - float(HudWidth(bar)) - float(HudWidth(Pic(ScoreIcon)))) / 2;
    HudBlit(target, bar, (W - float(HudWidth(bar))) / 2, 8 * s);
    if (feed->progressShown) {
        HudBlit(target, Pic(ProgressBg), L + 19 * s, 29 * s);
        if (Vorn::Surface* progress = Pic(Progress)) {
            int w = int(float(progress->width) * feed->progress);
            if (w > 0)
                target->Blit(L + 23 * s, 31 * s, progress, Vorn::Rect{0, 0, w, progress->height});
        }
    }
    HudBlit(target, Pic(ScoreIcon), L, 3 * s);
}

// GetPlaces repeats this position to report the icon's box, so the two must change together.
void Hud::RenderNuke(Vorn::Surface* target) {
    if (Vorn::Surface* picture = NukePicture())
        HudBlit(target, picture, float(target->width - picture->width) - 10 * scale,
                float((target->height - picture->height) / 2) - 20 * scale);
}

void Hud::RenderTexts(Vorn::Surface* target) {
    float s = scale, W = float(target->width);
    // Set once for the ammunition, score and multiplier, which share this font. A cash banner's
    // text uses it too and does not set the alpha itself, so RenderBannerText has to come after
    // this.
    if (bigFont && bigFont->sheet)
        bigFont->sheet->alpha = 255;
    HudText(target, texts[AmmunitionText].Get(), W - 60 * s, 12 * s);
    if (showScore) {
        float barLeft = (W - float(HudWidth(Pic(ScoreBar)))) / 2;
        // The score's box is 20 scaled units narrower than the bar, so its right-aligned digits
        // end 10 units before the bar's right edge. The multiplier starts at the left.
        HudText(target, texts[ScoreText].Get(), barLeft + 10 * s, 12 * s);
        HudText(target, texts[MultiplierText].Get(), barLeft + 20 * s, 12 * s);
    }
    RenderBannerText(target);
}

void Hud::RenderPauseHint(Vorn::Surface* target) {
    Vorn::Surface* hint = Pic(PauseHint);
    if (!hint || !(pauseHintTimer > 0))
        return;
    // Clamping keeps the hint opaque until its last second, then it eases out: half a second left
    // gives alpha 127.
    float a = std::min(std::max(pauseHintTimer, 0.0f), 1.0f);
    hint->alpha = uint8_t(int(255 * a * a * (3 - 2 * a)));
    target->BlitRotated(hint, float(target->width / 2), float(target->height / 2), 0,
                        Vector<float>(1.453125f, 0.765625f),
                        Vector<float>(float(hint->width / 2), float(hint->height / 2)), 0, HudWhole(hint));
}

void Hud::RenderItemCounters(Vorn::Surface* target) {
    int W = target->width, H = target->height;
    // The margin m and the gap g derive from the stim pack picture even when no kit is shown: a
    // height of 64 gives 16 and 4. GetPlaces uses the same sums.
    int m = int(float(HudHeight(Pic(StimPack))) * 0.25f), g = int(float(m) * 0.25f);
    // Each picture at full opacity, its shared alpha byte restored afterwards.
    auto draw = [&](Vorn::Surface* picture, int x, int y) {
        uint8_t previous = picture->alpha;
        picture->alpha = 255;
        HudBlit(target, picture, float(x), float(y));
        picture->alpha = previous;
    };
    auto label = [&](int slot, Vorn::Surface* picture, int x, int y) {
        if (const Vorn::ScreenText* text = texts[slot].Get())
            HudText(target, text, float(x), float(y) + float(picture->height - text->height) / 2);
    };
    Vorn::Surface* mine = Pic(ShopMine);
    bool mineDrawn = false;
    if (mines > 0 && mine) {
        int y = H - mine->height - m;
        draw(mine, m, y);
        label(MineText, mine, m + mine->width + g, y);
        mineDrawn = true;
    }
    if (Vorn::Surface* kit = Pic(StimPack); healthKits > 0 && kit) {
        // The kit stands above the mine only if the mine was drawn, and otherwise takes the bottom
        // place. With a height of 600, a kit of 64, a mine of 48 and a margin of 16, it lands at
        // 456 instead of 520.
        int y = H - kit->height - m - (mineDrawn ? mine->height + m : 0);
        draw(kit, m, y);
        label(HealthKitText, kit, m + kit->width + g, y);
    }
    Vorn::Surface* grenade = Pic(ShopGrenades);
    bool grenadeDrawn = false;
    if (grenades > 0 && grenade) {
        int x = W - grenade->width - m, y = H - grenade->height - m;
        draw(grenade, x, y);
        // This number goes left of its picture, so its own width is subtracted, which label does
        // not do.
        if (const Vorn::ScreenText* text = texts[GrenadeText].Get())
            HudText(target, text, float(x - text->width - g), float(y) + float(grenade->height - text->height) / 2);
        grenadeDrawn = true;
    }
    // The shield has no number, and stacks over the grenades as the kit does over the mine.
    if (Vorn::Surface* shield = Pic(ShopShield); shieldUsable > 0 && shield)
        draw(shield, W - shield->width - m, H - shield->height - m - (grenadeDrawn ? grenade->height + m : 0));
}

} // namespace KrellixAI
