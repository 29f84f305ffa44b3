#pragma once
// Vorn::ScreenText: a text laid out once (Typesetter.h) and drawn every frame. It keeps the draw list with the
// size callers place it by: for the boxed forms the box width (the wrapping width) and the box height, or the
// measured height when the box height is 0; for the plain form the measured width and the first glyph's height.
// Drawing tints alpha-only (A8) glyph sheets with each glyph's colour and draws other sheets in their own
// colours, optionally over a one-pixel black drop shadow. The layout is never redone: a changed text is a new
// screen text.
//
// Threads: drawn on the main thread only; layout touches no GL, so a loader thread may build one from formats
// and fonts it alone uses. Drawing allocates nothing.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/graphics/surface/Vector.h"
#include "engine/graphics/text/DrawBit.h"
#include "engine/graphics/text/Format.h"
#include "engine/graphics/text/RichString.h"

namespace Vorn {

class FontEx;

class ScreenText : public RefCounter {
public:
    // One run (text, format) into the box (0, 0, size[0], size[1]); the format's font set must hold its default
    // font (there is no other set to fall back on).
    ScreenText(const Text::Format& format, const WideString& text, const int size[2]);
    // The plain path: no wrapping, line breaks at line feeds only.
    ScreenText(FontEx* font, const WideString& text);
    // One run in font into the box (0, 0, size[0], size[1]).
    ScreenText(FontEx* font, const WideString& text, const int size[2]);
    ScreenText(RichString* text, const int size[2]);
    // Takes over list (made with new[]) unchanged; its measured width and height.
    explicit ScreenText(Text::DrawBit* list);
    ~ScreenText() override;
    ScreenText(const ScreenText&) = delete;
    ScreenText& operator=(const ScreenText&) = delete;

    // width := size[0]; height := size[1], or the list's measured height when size[1] is 0. No new layout.
    void SetSize(const int size[2]);

    // Draws list onto target with its origin at (x, y). Nothing is drawn for an empty list or when the first
    // glyph's sheet has alpha 0; the sheet's alpha fades every glyph drawn from it.
    void Render(Surface* target, int x, int y, const Text::DrawBit* list) const;
    // The same turned by angle (radians, clockwise on screen) and scaled by scale about pivot (in the list's
    // coordinates), which lands on (x, y).
    void RenderTransformed(Surface* target, int x, int y, float angle, float scale, const Vector<float>& pivot,
                           const Text::DrawBit* list) const;

    Text::DrawBit* list = nullptr;
    int width = 0;
    int height = 0;
    bool shadow = false;

private:
    void SetBoxSize(const int size[2]);
};

} // namespace Vorn
