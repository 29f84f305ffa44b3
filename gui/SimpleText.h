#pragma once
// Mivo::SimpleText: one text in one bitmap font with the font's plain layout (characters side by side with
// kerning, a new line at each line feed; no box, wrapping, alignment or colour). The layout gives it only its
// font ("font", honouring overrides) and the common values; its text comes from SetText alone. Base of
// Mivo::ColorText, which lays its text out differently and keeps this drawing, size and teardown. No Lua class.
//
// The font is shared through the asset dictionary, so every text item sets the glyph sheet's alpha right before
// it draws. Without a text (or a font) it draws nothing and measures 0 by 0. Same threading as the screen.

#include "engine/base/NarrowString.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/text/FontEx.h"
#include "engine/graphics/text/ScreenText.h"
#include "engine/system/XmlIt.h"
#include "gui/Graphic.h"

namespace Mivo {

class TreeBuilder;

class SimpleText : public Graphic {
public:
    SimpleText(const Vorn::XmlIt& item, TreeBuilder& builder);
    ~SimpleText() override;

    Vorn::Rect GetSize() override;
    void Render(Vorn::Surface* target, int alpha) override;
    void Update(float) override {}
    int GetType() const override { return TYPE_SIMPLE_TEXT; }

    // raw: the UTF-8 text itself; else a text identifier resolved through the text dictionary.
    void SetText(const char* text, bool raw);
    int GetFontHeight() const;

    Vorn::SmartPtr<Vorn::FontEx> font;
    Vorn::SmartPtr<Vorn::ScreenText> screenText;
    Vorn::WideString text;

protected:
    SimpleText() = default;
};

// A text identifier through the global text dictionary (itself when there is none or it is unknown).
Vorn::WideString ResolveText(const Vorn::NarrowString& id);
// The font of an asset name from the global asset dictionary, or null.
Vorn::SmartPtr<Vorn::FontEx> GetGuiFont(const Vorn::NarrowString& name);

} // namespace Mivo
