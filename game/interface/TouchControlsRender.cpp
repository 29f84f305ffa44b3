// Drawing of the pads and item buttons, and the item-count texts they show.

#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/ScreenText.h"
#include "game/GameManager.h"
#include "game/interface/TouchControls.h"
#include "game/store/Shop.h"

#include <cstdio>

namespace KrellixAI {

namespace {

int Width(const Vorn::SmartPtr<Vorn::Surface>& picture) { return picture ? picture->width : 0; }
int Height(const Vorn::SmartPtr<Vorn::Surface>& picture) { return picture ? picture->height : 0; }

// The low byte of the integer part of value x alpha, as the picture's alpha byte.
uint8_t AlphaByte(float value, float alpha) { return uint8_t(unsigned(value * alpha) & 0xFF); }

void Draw(Vorn::Surface* target, Vorn::Surface* picture, float x, float y) {
    if (picture)
        target->Blit(x, y, picture, Vorn::Rect{0, 0, picture->width, picture->height});
}

} // namespace

void TouchControls::RefreshCountTexts() {
    static constexpr int kItems[CountTextCount] = {KrellixAI::HealthKit, KrellixAI::Grenade, KrellixAI::Mine};
    for (int i = 0; i < CountTextCount; ++i) {
        int count = Stock(kItems[i]);
        if (count == lastCounts[i])
            continue;
        char text[16];
        std::snprintf(text, sizeof(text), i == HealthKitCount ? "x%i" : "%ix", count);
        countTexts[i] = countFont ? new Vorn::ScreenText(countFont.Get(), Vorn::WideString(Vorn::NarrowString(text)))
                                  : nullptr;
        lastCounts[i] = count;
    }
}

void TouchControls::Render(Vorn::Surface* target) {
    GameManager* game = GameManager::s_instance;
    if (!target || (game && game->IsPausedInMenu()))
        return;
    if (autoAim)
        aimPad.output = Vector<float>();
    if (movePad.visible)
        RenderMovePad(target);
    if (aimPad.visible)
        RenderAimPad(target);
}

void TouchControls::DrawButton(Vorn::Surface* target, int button, float cooldown, float x, float y, float alpha) {
    static constexpr int kNormal[4] = {HealthKit, Grenade, Mine, Shield};
    int normal = kNormal[button];
    bool pushed = cooldown > 0;
    Vorn::Surface* picture = pictures[pushed ? normal + 1 : normal].Get();
    if (!picture)
        return;
    picture->alpha = AlphaByte(pushed ? 192.0f : 128.0f, alpha);
    Draw(target, picture, x, y);
}

void TouchControls::DrawCount(Vorn::Surface* target, int which, int x, int y, float alpha) {
    const Vorn::ScreenText* text = countTexts[which].Get();
    if (!text)
        return;
    if (countFont && countFont->sheet)
        countFont->sheet->alpha = AlphaByte(128.0f, alpha);
    text->Render(target, x, y, text->list);
}

int TouchControls::DrawPad(Vorn::Surface* target, const Pad& pad, int knob, bool withBackground) {
    Vorn::Surface* bg = pictures[Background].Get();
    Vorn::Surface* knobPicture = pictures[knob].Get();
    int halfBgW = Width(pictures[Background]) / 2;
    if (bg)
        bg->alpha = AlphaByte(128.0f, pad.alpha);
    if (knobPicture)
        knobPicture->alpha = AlphaByte(128.0f, pad.alpha);
    if (withBackground)
        Draw(target, bg, pad.centre.x - float(halfBgW), pad.centre.y - float(halfBgW));
    Draw(target, knobPicture, pad.centre.x + pad.output.x - float(Width(pictures[knob]) / 2),
         pad.centre.y + pad.output.y - float(Height(pictures[knob]) / 2));
    return halfBgW;
}

void TouchControls::RenderMovePad(Vorn::Surface* target) {
    float a = movePad.alpha, cx = movePad.centre.x, cy = movePad.centre.y, s = scale;
    int halfBgW = DrawPad(target, movePad, MoveKnob, true);
    int kitW = Width(pictures[HealthKit]), kitH = Height(pictures[HealthKit]);
    if (Stock(KrellixAI::HealthKit) > 0) {
        DrawButton(target, HealthKitButton, cooldowns[HealthKitButton], cx - float(kitW),
                   cy - float(halfBgW) - float(kitH), a);
        DrawCount(target, HealthKitCount, int(cx), int(cy + 4 * s - float(kitH) - float(halfBgW)), a);
    }
    if (Stock(KrellixAI::Shield) > 0 && IsShieldInactive())
        DrawButton(target, ShieldButton, cooldowns[ShieldButton], cx + float(halfBgW), cy, a);
}

void TouchControls::RenderAimPad(Vorn::Surface* target) {
    float a = aimPad.alpha, ax = aimPad.centre.x, ay = aimPad.centre.y, s = scale;
    // With auto-aim the pad only fires: no background, the knob at the centre.
    int halfBgW = DrawPad(target, aimPad, AimKnob, !autoAim);
    int kitH = Height(pictures[HealthKit]);
    if (Stock(KrellixAI::Grenade) > 0) {
        DrawButton(target, GrenadeButton, cooldowns[GrenadeButton], ax,
                   ay - float(halfBgW) - float(Height(pictures[Grenade])), a);
        const Vorn::ScreenText* text = countTexts[GrenadeCount].Get();
        DrawCount(target, GrenadeCount, int(ax - float(text ? text->width : 0)),
                  int(ay + 4 * s - float(kitH) - float(halfBgW)), a);
    }
    if (Stock(KrellixAI::Mine) > 0) {
        DrawButton(target, MineButton, cooldowns[MineButton], ax - float(halfBgW) - float(Width(pictures[Mine])), ay,
                   a);
        const Vorn::ScreenText* text = countTexts[MineCount].Get();
        DrawCount(target, MineCount, int(ax - 12 * s - float(text ? text->width : 0) - float(halfBgW)),
                  int(ay - 15 * s), a);
    }
}

} // namespace KrellixAI
