/*
 * Lays a text out once in a constructor and then blits the resulting glyph records on request. The
 * object owns its list and frees it in the destructor. Both render methods draw the list passed to
 * them, which need not be the stored one, and run the same early check, shadow pass and colour
 * pass. The sheet's pixel format decides between a tinted and a plain blit.
 */
#include "engine/graphics/text/ScreenText.h"

#include "engine/graphics/pixeldata/PixelData.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/Typesetter.h"

namespace Vorn {

namespace {

const Color kShadow{0, 0, 0, 255};

bool IsAlphaSheet(const Surface* sheet) {
    const PixelData* data = sheet->GetPixelData();
    return data && data->format == PF_A8;
}

// Whether anything is to be drawn: a glyph, and a first sheet that is not faded out.
bool Drawable(Surface* target, const Text::DrawBit* list) {
    return target && list && list[0].sheet && list[0].sheet->alpha != 0;
}

} // namespace

ScreenText::ScreenText(const Text::Format& format, const WideString& text, const int size[2]) {
    RichString rich(text, format);
    Text::Typesetter typesetter;
    list = typesetter.Typeset(rich, Rect{0, 0, size[0], size[1]});
    SetBoxSize(size);
}

ScreenText::ScreenText(FontEx* font, const WideString& text) {
    Text::Typesetter typesetter;
    list = typesetter.TypesetPlain(text, font);
    width = Text::GetDrawListWidth(list);
    height = list[0].source.h;
}

ScreenText::ScreenText(FontEx* font, const WideString& text, const int size[2]) {
    Text::Typesetter typesetter;
    list = typesetter.Typeset(text, Rect{0, 0, size[0], size[1]}, font);
    SetBoxSize(size);
}

ScreenText::ScreenText(RichString* text, const int size[2]) {
    Text::Typesetter typesetter;
    // A null text gets one default record, whose null sheet ends the list at once, so drawing and
    // delete[] need no special case.
    list = text ? typesetter.Typeset(*text, Rect{0, 0, size[0], size[1]}) : new Text::DrawBit[1];
    SetBoxSize(size);
}

ScreenText::ScreenText(Text::DrawBit* given) : list(given ? given : new Text::DrawBit[1]) {
    width = Text::GetDrawListWidth(list);
    height = Text::GetDrawListHeight(list);
}

ScreenText::~ScreenText() {
    delete[] list;
}

void ScreenText::SetBoxSize(const int size[2]) {
    width = size[0];
    // The list must be set before this runs, since a zero height measures it: size {200, 0} with
    // glyphs spanning 36 pixels gives 200 by 36.
    height = size[1] != 0 ? size[1] : Text::GetDrawListHeight(list);
}

void ScreenText::SetSize(const int size[2]) { SetBoxSize(size); }

void ScreenText::Render(Surface* target, int x, int y, const Text::DrawBit* bits) const {
    if (!Drawable(target, bits))
        return;
    // All shadows go down before any glyph; drawn in pairs, a glyph's shadow could cover its
    // neighbour.
    if (shadow)
        for (const Text::DrawBit* b = bits; b->sheet; ++b)
            target->BlitColored(float(x + b->x + 1), float(y + b->y + 1), kShadow, b->sheet, b->source);
    for (const Text::DrawBit* b = bits; b->sheet; ++b) {
        float bx = float(x + b->x), by = float(y + b->y);
        if (IsAlphaSheet(b->sheet))
            target->BlitColored(bx, by, b->color, b->sheet, b->source);
        else
            target->Blit(bx, by, b->sheet, b->source);
    }
}

void ScreenText::RenderTransformed(Surface* target, int x, int y, float angle, float scale,
                                   const Vector<float>& pivot, const Text::DrawBit* bits) const {
    if (!Drawable(target, bits))
        return;
    const Vector<float> scales(scale, scale);
    if (shadow)
        for (const Text::DrawBit* b = bits; b->sheet; ++b) {
            // The target point is the same for every glyph and the pivot moves instead, so the
            // list turns as one piece. With pivot (50, 10), a glyph at (20, 0) turns about (30,
            // 10) in its own coordinates.
            Vector<float> at(pivot.x - float(b->x), pivot.y - float(b->y));
            // The shadow's pixel is added to the target point, so it is neither turned nor scaled.
            target->BlitRotatedColored(b->sheet, float(x + 1), float(y + 1), angle, scales, at, 0, b->source,
                                       kShadow);
        }
    for (const Text::DrawBit* b = bits; b->sheet; ++b) {
        Vector<float> at(pivot.x - float(b->x), pivot.y - float(b->y));
        if (IsAlphaSheet(b->sheet))
            target->BlitRotatedColored(b->sheet, float(x), float(y), angle, scales, at, 0, b->source, b->color);
        else
            target->BlitRotated(b->sheet, float(x), float(y), angle, scales, at, 0, b->source);
    }
}

} // namespace Vorn
