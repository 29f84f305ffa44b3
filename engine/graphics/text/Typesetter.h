#pragma once
// Vorn::Text::Typesetter: turns a rich string and a box into a draw list (DrawBit.h).
//
// The full layout cuts the text into words (Word.h), applies the root format's space mode, measures the words
// with the bitmap fonts, breaks them into lines no wider than box.w (a word wider than the box is split only
// when it starts a line; a space word at a break is dropped; a run of line feeds ends one line), shifts each
// line for its horizontal alignment and the block for its vertical alignment within box.h (0: none), and writes
// one record per drawn character, relative to the list's origin with the block's top-left at (box.x, box.y).
// Every glyph of a line hangs from the line's top. Run formats are copied and chained: later runs inherit what
// they leave unset from the first non-empty run. A text whose only font set holds one font is drawn entirely
// in the root format's font.
//
// The plain path places a one-font string glyph by glyph with kerning, breaking lines only at line feeds (the
// line feed itself gets a record, drawn with whatever glyph the font has for it).
//
// A text whose format finds no font is laid out without glyphs (a console line says so); nothing is read
// through a null font. Threads: main thread only; a typesetter is usually made on the stack for one call.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/text/DrawBit.h"
#include "engine/graphics/text/FontSet.h"
#include "engine/graphics/text/Format.h"
#include "engine/graphics/text/ParsedText.h"
#include "engine/graphics/text/RichString.h"

namespace Vorn {

class FontEx;

namespace Text {

class Typesetter : public RefCounter {
public:
    Typesetter() = default;
    ~Typesetter() override = default;

    // Adds a font to this typesetter's font set (made on first use); the first font added is its default.
    void AddFont(const NarrowString& name, FontEx* font);

    // The full layout. The caller owns the returned list (delete[]).
    DrawBit* Typeset(const RichString& text, const Rect& box);
    // One run in font (under the name "default" of a set of its own), all other attributes at their defaults.
    DrawBit* Typeset(const WideString& text, const Rect& box, FontEx* font);
    // One run in this typesetter's font fontName, or in its default font.
    DrawBit* Typeset(const WideString& text, const Rect& box, const NarrowString& fontName);
    DrawBit* Typeset(const WideString& text, const Rect& box);

    // The plain path; every record has colour 0, 0, 0, 255.
    DrawBit* TypesetPlain(const WideString& text, FontEx* font);
    DrawBit* TypesetPlain(const WideString& text, const NarrowString& fontName);
    DrawBit* TypesetPlain(const WideString& text);

    // The steps of the full layout.
    void SplitWords(ParsedText& parsed, const WideString& text, const Format& format);
    void ApplySpaceMode(ParsedText& parsed);
    void BuildLines(ParsedText& parsed, int width);

    SmartPtr<FontSet> fontSet;
};

// Sum over the characters of glyph width minus the kerning with the previous character (line feeds are not
// special); 0 for an empty text or a null font.
int GetPlainWidth(const WideString& text, FontEx* font);

} // namespace Text
} // namespace Vorn
