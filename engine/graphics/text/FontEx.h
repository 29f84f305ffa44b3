#pragma once
// Vorn::FontEx: a bitmap font. One glyph-sheet image holds every glyph; an XML description gives each
// character's rectangle in the sheet (its width is also its advance) and the kerning of character pairs. The text
// layout asks where a glyph is, how much a pair moves together and how high a line is; it draws from `sheet`.
//
// Description: any root with a "characters" child of "char" elements (code "%u"; x, y, width, height "%i") and a
// "kerning" child (default "%i") of "pair" elements (left, right "%u"; distance "%i"). The first entry of a code
// or pair wins. A "char" or "pair" with a missing attribute ends its list; a glyph with a negative field ends the
// glyph list (console line); a glyph whose height differs from the previous ones ends the load, keeping the
// glyphs before it and no kerning. Every glyph thus has the font's line height.
//
// Fonts are assets (Vorn::AssetDict::LoadFont refuses one without glyphs). Threads: built on any thread, then
// immutable: reading from several threads at once is safe.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/surface/Surface.h"

#include <cstdint>
#include <map>
#include <utility>

namespace Vorn {

class File;

class FontEx : public RefCounter, public WeakRefCounter {
public:
    // Reads the description at xmlPath (VFS) and gets the sheet by imageName (an image asset name: through the
    // asset dictionary when there is one, so "@" options apply).
    FontEx(const NarrowString& xmlPath, const NarrowString& imageName);
    ~FontEx() override;

    // The glyph of code; else the glyph of U+FFFD; else the glyph with the lowest code; null for a font without
    // glyphs. Valid as long as the font.
    const Rect* GetCharRect(unsigned code) const;
    // 0 when left is 0 (line start); the pair's distance when listed; else the default kerning.
    int GetKerning(unsigned left, unsigned right) const;
    // The line height (the lowest code's glyph height); 0 for a font without glyphs.
    int GetHeight() const;
    // Reads the description from an open file; true when at least one glyph was read.
    bool Load(File* file);

    bool IsEmpty() const { return glyphs.empty(); }
    int GetGlyphCount() const { return int(glyphs.size()); }

    std::map<uint32_t, Rect> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> kerning;
    int defaultKerning = 0;
    SmartPtr<Surface> sheet;
};

} // namespace Vorn
