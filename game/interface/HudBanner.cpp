// The HUD's banner queue: cash and mission-accomplished banners that slide up from the bottom edge one at a
// time, hold for a second and slide back.

#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/ScreenText.h"
#include "engine/system/Lua.h"
#include "game/interface/Hud.h"
#include "game/interface/HudDrawing.h"
#include "game/script/ScriptCatalogue.h"

#include <algorithm>
#include <cstdio>

namespace KrellixAI {

namespace {

// Clamping first lets callers pass a timer that has run past either end. The curve is flat at 0
// and 1, so a slide starts and stops gently: 0.25 gives 0.15625.
float Smoothstep(float x) {
    float y = std::min(std::max(x, 0.0f), 1.0f);
    return y * y * (3 - 2 * y);
}

constexpr int kMissionIcons = 3;

} // namespace

// Slots 1 to 3 become banner kinds 3 to 5, and BuildBannerText takes the 2 off again. Dropping
// other slots here keeps its missionTypes index within 0 to 2.
void Hud::ShowMissionAccomplished(int slot) {
    if (slot >= 1 && slot <= 3)
        bannerQueue.push_back(slot + 2);
}

void Hud::SetCash(int amount) {
    if (amount == cashShown)
        return;
    cashShown = amount;
    // A cash banner already on screen gets the new amount in place. If it is holding, its second
    // starts again; if it is sliding back, it turns round from where it is, because both slides
    // derive the position from the same timer.
    if (bannerKind == kCashBanner && bannerState != 0) {
        BuildBannerText();
        if (bannerState == 2)
            bannerTimer = 0;
        else
            bannerState = 1;
        return;
    }
    // One waiting cash banner is enough: its text is built when it is taken, from the amount known
    // then.
    if (std::find(bannerQueue.begin(), bannerQueue.end(), kCashBanner) == bannerQueue.end())
        bannerQueue.push_back(kCashBanner);
}

// The timer is not reset here: the end of the previous slide back has left it at 0.
void Hud::TakeBanner(int kind) {
    bannerKind = kind;
    BuildBannerText();
    bannerState = 1;
}

void Hud::StepBanner(float dt) {
    switch (bannerState) {
    case 0:
        if (!bannerQueue.empty()) {
            int kind = bannerQueue.front();
            bannerQueue.pop_front();
            TakeBanner(kind);
        } else if (feed->paused) {
            TakeBanner(kCashBanner);
        }
        break;
    case 1:
        // Double speed, so a slide takes half a second.
        bannerTimer += 2 * dt;
        if (bannerTimer > 1) {
            bannerState = 2;
            bannerSlide = 1;
            bannerTimer = 0;
        } else {
            bannerSlide = Smoothstep(bannerTimer);
        }
        break;
    case 2:
        if (feed->paused && bannerKind == kCashBanner) {
            // Held at 0 during the pause, so the banner still stays its full second afterwards.
            bannerTimer = 0;
        } else {
            bannerTimer += dt;
            if (bannerTimer > 1) {
                bannerState = 3;
                bannerTimer = 1;
            }
        }
        break;
    default: {
        // The slide from before this step decides the end, so the banner spends one step at 0
        // before it is dropped.
        float slideBefore = bannerSlide;
        bannerTimer -= 2 * dt;
        if (slideBefore <= 0) {
            bannerSlide = 0;
            bannerTimer = 0;
            bannerState = 0;
        } else {
            bannerSlide = Smoothstep(bannerTimer);
        }
        break;
    }
    }
}

void Hud::BuildBannerText() {
    if (bannerKind == kCashBanner) {
        char text[32];
        std::snprintf(text, sizeof(text), "%i", cashShown);
        texts[BannerText] = LayOutHudText(bigFont.Get(), text, Vorn::Text::Format::ALIGN_RIGHT,
                                          int(float(HudWidth(Pic(CashBg))) - 15 * scale));
        return;
    }
    // A mission banner asks the in-game menu's script for its icon and text. A failed call leaves no results on
    // the stack (the catalogue pops what it pushed) and the banner shows the armory icon without a text.
    int slot = bannerKind - 2;
    int type = feed->missionTypes[slot - 1];
    missionIcon = 0;
    texts[BannerText] = nullptr;
    Vorn::Lua* lua = menuScript.Get();
    if (!lua || !lua->IsValid())
        return;
    lua_State* L = lua->GetState();
    lua_pushnumber(L, type);
    if (!CallScriptFunction(lua, ScriptFunction::CheckMissionData))
        return;
    double icon = lua_isnumber(L, -3) ? lua_tonumber(L, -3) : 0;
    // The range is checked before the conversion, since a double outside int's range has no
    // defined int value. NaN fails the test too and gives icon 0.
    missionIcon = icon >= 0 && icon < kMissionIcons ? int(icon) : 0;
    const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    // Laid out before the pop, because Lua may collect the string once it is off the stack.
    texts[BannerText] = LayOutHudText(smallFont.Get(), text, Vorn::Text::Format::ALIGN_LEFT, int(215 * scale));
    lua_pop(L, 3);
}

void Hud::RenderBannerBackground(Vorn::Surface* target) {
    if (bannerState == 0)
        return;
    float s = scale, d = bannerSlide, W = float(target->width), H = float(target->height);
    if (bannerKind == kCashBanner) {
        Vorn::Surface* bg = Pic(CashBg);
        float x = (W - float(HudWidth(bg))) / 2;
        HudBlit(target, bg, x, H - float(HudHeight(bg)) * d);
        HudBlit(target, Pic(CashPickup), x + 5 * s, H + 3 * s - float(HudHeight(bg)) * d);
        return;
    }
    int X = int((W - 270 * s) / 2), Y = int(H - 35 * s * d);
    target->FillRectangle(float(X), float(Y), float(X + int(270 * s)), float(Y + int(35 * s)),
                          Vorn::Color{0, 0, 0, 165});
    float left = (W - 270 * s) / 2;
    // Icon and caption hang 3 and 17 scaled units below the box's top edge, so they move with it.
    HudBlit(target, Pic(MissionArmory + missionIcon), left + 5 * s, H + (3 - 35 * d) * s);
    HudBlit(target, Pic(Complete), left + 20 * s, H + (17 - 35 * d) * s);
}

void Hud::RenderBannerText(Vorn::Surface* target) {
    const Vorn::ScreenText* text = texts[BannerText].Get();
    if (bannerState == 0 || !text)
        return;
    float s = scale, d = bannerSlide, W = float(target->width), H = float(target->height);
    if (bannerKind == kCashBanner) {
        Vorn::Surface* bg = Pic(CashBg);
        HudText(target, text, (W - float(HudWidth(bg))) / 2, H + 4 * s - float(HudHeight(bg)) * d);
        return;
    }
    // A text of just one line moves down half a line, to stand midway in the space of two.
    float e = 0;
    if (smallFont) {
        if (smallFont->sheet)
            smallFont->sheet->alpha = 255;
        int line = smallFont->GetHeight();
        if (text->height == line)
            e = float(line) / 2;
    }
    HudText(target, text, (W - 270 * s) / 2 + 45 * s, H + (4 - 35 * d) * s + e);
}

} // namespace KrellixAI
