#include "engine/graphics/text/Character.h"

#include "engine/graphics/text/FontEx.h"

namespace Vorn {
namespace Text {

FontEx* Character::GetFont(FontEx* font) const {
    if (font)
        return font;
    if (!format || !format->fontSet)
        return nullptr;
    return format->fontSet->Find(format->fontName);
}

const Rect* Character::GetGlyph(FontEx* font) const {
    FontEx* f = GetFont(font);
    return f ? f->GetCharRect(unsigned(code)) : nullptr;
}

void Character::MeasureWidth(FontEx* font) {
    const Rect* glyph = GetGlyph(font);
    width = glyph ? glyph->w : 0;
}

void Character::MeasureHeight(FontEx* font) {
    const Rect* glyph = GetGlyph(font);
    height = glyph ? glyph->h : 0;
}

void Character::Draw(DrawBitIt& it, const Rect& pen, FontEx* font) {
    FontEx* f = GetFont(font);
    const Rect* glyph = f ? f->GetCharRect(unsigned(code)) : nullptr;
    // A record without a sheet would end the list early: a glyph with nothing to draw from gets no record.
    if (!glyph || !f->sheet)
        return;
    DrawBit& bit = it.Current();
    bit.x = pen.x;
    bit.y = pen.y;
    bit.sheet = f->sheet;
    bit.source = *glyph;
    bit.color = format ? format->GetColor() : Color();
    it.Advance();
}

} // namespace Text
} // namespace Vorn
