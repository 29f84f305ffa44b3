// Drawing of the pads and item buttons, and the item-count texts they show.

#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/ScreenText.h"
#include "game/interface/TouchControls.h"
#include "game/store/Shop.h"

#include <cstdio>

namespace KrellixAI {

namespace {

// An unloaded picture counts as zero wide and high, so the placing sums below still work without
// it.
int Width(const Vorn::SmartPtr<Vorn::Surface>& picture) { return picture ? picture->width : 0; }
int Height(const Vorn::SmartPtr<Vorn::Surface>& picture) { return picture ? picture->height : 0; }

// The low byte of the integer part of value x alpha, as the picture's alpha byte.
uint8_t AlphaByte(float value, float alpha) { return uint8_t(unsigned(value * alpha) & 0xFF); }

void Draw(Vorn::Surface* target, Vorn::Surface* picture, float x, float y) {
    if (picture)
        target->Blit(x, y, picture, Vorn::Rect{0, 0, picture->width, picture->height});
}

} // namespace

// Rebuilds a count's text only when the stock has changed. lastCounts starts at -1, so a stock of
// 0 also gets its text the first time. The KrellixAI:: prefix matters: inside the class HealthKit,
// Grenade and Mine are picture indices, not shop items.
void TouchControls::RefreshCountTexts() {
    static constexpr int kItems[CountTextCount] = {KrellixAI::HealthKit, KrellixAI::Grenade, KrellixAI::Mine};
    for (int i = 0; i < CountTextCount; ++i) {
        int count = Stock(kItems[i]);
        if (count == lastCounts[i])
            continue;
        char text[16];
        // A stock of 3 reads "x3" for the health kit and "3x" for the other two. The longest int
        // takes 11 characters, so the x and the terminator still fit in 16.
        std::snprintf(text, sizeof(text), i == HealthKitCount ? "x%i" : "%ix", count);
        countTexts[i] = countFont ? new Vorn::ScreenText(countFont.Get(), Vorn::WideString(Vorn::NarrowString(text)))
                                  : nullptr;
        lastCounts[i] = count;
    }
}

void TouchControls::Render(Vorn::Surface* target) {
    // No pads under a page of the in-game menu (pause, perk, tutorial, summary): they would show through it.
    if (!target || (level && level->IsMenuPageOpen()))
        return;
    // Only the drawn offset is cleared, which puts the knob at the centre; aimVector stays as it
    // is. This must come before RenderAimPad, which reads the offset.
    if (autoAim)
        aimPad.output = Vector<float>();
    if (movePad.visible)
        RenderMovePad(target);
    if (aimPad.visible)
        RenderAimPad(target);
}

void TouchControls::DrawButton(Vorn::Surface* target, int button, float cooldown, float x, float y, float alpha) {
    static constexpr int kNormal[4] = {HealthKit, Grenade, Mine, Shield};
    // Each pushed picture directly follows its normal one in the Picture enum, so adding 1 selects
    // it. Inserting a picture between the two would break this.
    int normal = kNormal[button];
    bool pushed = cooldown > 0;
    Vorn::Surface* picture = pictures[pushed ? normal + 1 : normal].Get();
    if (!picture)
        return;
    // A button cooling down is drawn stronger than a ready one: at a pad opacity of 0.5 the alpha
    // byte is 96 against 64.
    picture->alpha = AlphaByte(pushed ? 192.0f : 128.0f, alpha);
    Draw(target, picture, x, y);
}

void TouchControls::DrawCount(Vorn::Surface* target, int which, int x, int y, float alpha) {
    const Vorn::ScreenText* text = countTexts[which].Get();
    if (!text)
        return;
    // The opacity is set on the font's sheet, not on the text, so it has to be set again before
    // each count is drawn.
    if (countFont && countFont->sheet)
        countFont->sheet->alpha = AlphaByte(128.0f, alpha);
    text->Render(target, x, y, text->list);
}

int TouchControls::DrawPad(Vorn::Surface* target, const Pad& pad, int knob, bool withBackground) {
    Vorn::Surface* bg = pictures[Background].Get();
    Vorn::Surface* knobPicture = pictures[knob].Get();
    // Half the width serves both axes of the background, which therefore has to be square to sit
    // on the pad's centre. The knob uses its own width and height.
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

bool TouchControls::IsButtonShown(int button) const {
    switch (button) {
    case HealthKitButton: return movePad.visible && Stock(KrellixAI::HealthKit) > 0;
    // The shield needs stock and must be off, so its button goes away while the shield is up.
    case ShieldButton: return movePad.visible && Stock(KrellixAI::Shield) > 0 && IsShieldInactive();
    case GrenadeButton: return aimPad.visible && Stock(KrellixAI::Grenade) > 0;
    default: return aimPad.visible && Stock(KrellixAI::Mine) > 0;
    }
}

bool TouchControls::GetShownCountBox(int which, Vorn::Rect& box) const {
    static constexpr int kCountButtons[CountTextCount] = {HealthKitButton, GrenadeButton, MineButton};
    Vector<float> at;
    const Vorn::ScreenText* text = countTexts[which].Get();
    // The corner is asked for last and fills at only when it answers true, so box stays untouched
    // on every false return.
    if (!text || !IsButtonShown(kCountButtons[which]) || !GetCountCorner(which, at))
        return false;
    box = Vorn::Rect{int(at.x), int(at.y), text->width, text->height};
    return true;
}

// Places a count from the pad centres and picture sizes. With scale 1, a background 200 wide, a
// kit picture 40 high and the move pad at (150, 400), the kit's count starts at (150, 264). With
// the aim pad at (800, 400) and texts 30 wide, the grenade's starts at (770, 264) and the mine's
// at (658, 385).
bool TouchControls::GetCountCorner(int which, Vector<float>& corner) const {
    const Vorn::ScreenText* text = countTexts[which].Get();
    if (!text)
        return false;
    float s = scale, tw = float(text->width);
    int halfBgW = Width(pictures[Background]) / 2, kitH = Height(pictures[HealthKit]);
    const Vector<float>& m = movePad.centre;
    const Vector<float>& a = aimPad.centre;
    switch (which) {
    // Right of the move pad's centre line; the grenade's ends at the aim pad's, both just over their pad.
    case HealthKitCount: corner = Vector<float>(m.x, m.y + 4 * s - float(kitH) - float(halfBgW)); break;
    case GrenadeCount: corner = Vector<float>(a.x - tw, a.y + 4 * s - float(kitH) - float(halfBgW)); break;
    // Ending 12 s left of the aim pad's left edge, 15 s above its centre.
    default: corner = Vector<float>(a.x - 12 * s - tw - float(halfBgW), a.y - 15 * s); break;
    }
    // Whole pixels, cut toward zero, so the drawn text and the box from GetShownCountBox share the
    // same corner.
    corner = Vector<float>(float(int(corner.x)), float(int(corner.y)));
    return true;
}

void TouchControls::RenderMovePad(Vorn::Surface* target) {
    float a = movePad.alpha;
    // The pad goes first so that buttons and counts lie on top of it.
    DrawPad(target, movePad, MoveKnob, true);
    Vector<float> at;
    if (IsButtonShown(HealthKitButton)) {
        at = GetButtonCorner(HealthKitButton);
        DrawButton(target, HealthKitButton, cooldowns[HealthKitButton], at.x, at.y, a);
        // at is reused: the button is already drawn, so its corner can be overwritten by the
        // count's.
        if (GetCountCorner(HealthKitCount, at))
            DrawCount(target, HealthKitCount, int(at.x), int(at.y), a);
    }
    if (IsButtonShown(ShieldButton)) {
        at = GetButtonCorner(ShieldButton);
        DrawButton(target, ShieldButton, cooldowns[ShieldButton], at.x, at.y, a);
    }
}

void TouchControls::RenderAimPad(Vorn::Surface* target) {
    float a = aimPad.alpha;
    // With auto-aim the pad only fires: no background, the knob at the centre.
    DrawPad(target, aimPad, AimKnob, !autoAim);
    Vector<float> at;
    if (IsButtonShown(GrenadeButton)) {
        at = GetButtonCorner(GrenadeButton);
        DrawButton(target, GrenadeButton, cooldowns[GrenadeButton], at.x, at.y, a);
        if (GetCountCorner(GrenadeCount, at))
            DrawCount(target, GrenadeCount, int(at.x), int(at.y), a);
    }
    // The mine follows the grenade's pattern, button before count, and both fade with the aim
    // pad's opacity.
    if (IsButtonShown(MineButton)) {
        at = GetButtonCorner(MineButton);
        DrawButton(target, MineButton, cooldowns[MineButton], at.x, at.y, a);
        if (GetCountCorner(MineCount, at))
            DrawCount(target, MineCount, int(at.x), int(at.y), a);
    }
}

} // namespace KrellixAI
