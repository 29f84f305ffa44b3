#pragma once
// Small drawing helpers the HUD's panels share: whole-picture blits that skip a missing picture, a text at a
// truncated position, the laying out of one HUD text in a named font, and the boxes pictures take. Main thread.

#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/ScreenText.h"

#include <algorithm>
#include <cmath>

namespace Vorn {
class FontEx;
}

namespace KrellixAI {

inline int HudWidth(const Vorn::Surface* picture) { return picture ? picture->width : 0; }
inline int HudHeight(const Vorn::Surface* picture) { return picture ? picture->height : 0; }
inline Vorn::Rect HudWhole(const Vorn::Surface* picture) { return Vorn::Rect{0, 0, picture->width, picture->height}; }

inline void HudBlit(Vorn::Surface* target, Vorn::Surface* picture, float x, float y) {
    if (picture)
        target->Blit(x, y, picture, HudWhole(picture));
}

inline void HudText(Vorn::Surface* target, const Vorn::ScreenText* text, float x, float y) {
    if (text)
        text->Render(target, int(x), int(y), text->list);
}

// A picture drawn with its top left corner at (x, y); empty without the picture.
inline Vorn::Rect HudAt(const Vorn::Surface* picture, float x, float y) {
    if (!picture)
        return Vorn::Rect{};
    return Vorn::Rect{int(std::floor(x)), int(std::floor(y)), picture->width, picture->height};
}

inline bool HudEmpty(const Vorn::Rect& r) { return r.w <= 0 || r.h <= 0; }

// The rectangle that holds both (either may be empty).
inline Vorn::Rect HudUnion(const Vorn::Rect& a, const Vorn::Rect& b) {
    if (HudEmpty(a))
        return b;
    if (HudEmpty(b))
        return a;
    int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return Vorn::Rect{x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// Two boxes share a pixel (an empty one shares none).
inline bool HudMeet(const Vorn::Rect& a, const Vorn::Rect& b) {
    return !HudEmpty(a) && !HudEmpty(b) && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

// The text laid out with font as "f", white, in a box of the width and measured height; null without a font.
Vorn::ScreenText* LayOutHudText(Vorn::FontEx* font, const char* utf8, int align, int boxWidth);

} // namespace KrellixAI
