#pragma once
// Vorn::Text::Character: one character of a text during layout: its code, its format (whose font set and own
// font name pick its font) and its measured glyph size (-1 until measured).
//
// A character whose font cannot be found (no format, no font set, a set without the font or its default, a font
// without glyphs or sheet) measures 0 x 0 and draws nothing. Threads: main thread only.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/text/DrawBitIt.h"
#include "engine/graphics/text/Format.h"

namespace Vorn {

class FontEx;

namespace Text {

class Character : public RefCounter {
public:
    explicit Character(int code) : code(code) {}
    Character(int code, Format* format) : code(code), format(format) {}
    ~Character() override = default;

    // The font to use: font when given, else the one the format's font set finds under the format's own
    // font-name field (so an empty name means the set's default font); null when there is none.
    FontEx* GetFont(FontEx* font) const;
    // The glyph rectangle of code in that font; null when there is no font or glyph.
    const Rect* GetGlyph(FontEx* font) const;

    void MeasureWidth(FontEx* font);
    void MeasureHeight(FontEx* font);
    // Writes the record at the writer's position (x, y from pen; sheet, glyph, resolved colour) and advances.
    void Draw(DrawBitIt& it, const Rect& pen, FontEx* font);

    int code;
    SmartPtr<Format> format;
    int height = -1;
    int width = -1;
};

} // namespace Text
} // namespace Vorn
