#pragma once
// Small drawing helpers the HUD's panels share: whole-picture blits that skip a missing picture, a text at a
// truncated position, and the laying out of one HUD text in a named font. Main thread.

#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/text/ScreenText.h"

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

// The text laid out with font as "f", white, in a box of the width and measured height; null without a font.
Vorn::ScreenText* LayOutHudText(Vorn::FontEx* font, const char* utf8, int align, int boxWidth);

} // namespace KrellixAI
