#pragma once
// Mivo::ColorText: the GUI's text graphic: a text laid out by the engine's typesetter in a box of given width
// and height, with a colour, an optional drop shadow, a horizontal and a vertical alignment, in one bitmap font.
// The colour tints alpha-only glyph sheets; full-colour sheets keep their colours. Text lines drive it; it has
// no Lua class. Every setter lays the text out again at once.
//
// Layout values (all honouring overrides): "width", "height" (integers; Lua expressions with a screen; a box
// height of 0 is as high as the text), "shadow" ("true"), "color" (r, g, b, a), "text" (a text identifier),
// "align" (left, right, center), "valign" (top, center, bottom), "font". Same threading as the screen.

#include "engine/graphics/surface/Color.h"
#include "engine/system/XmlIt.h"
#include "gui/SimpleText.h"

namespace Mivo {

class TreeBuilder;

class ColorText : public SimpleText {
public:
    ColorText(const Vorn::XmlIt& item, TreeBuilder& builder);
    ~ColorText() override = default;

    int GetType() const override { return TYPE_COLOR_TEXT; }

    void SetText(const char* utf8, bool raw);
    void SetText(const Vorn::WideString& wide, bool raw);
    void SetTextId(const char* id);
    void SetWidth(int w);
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void Rebuild();

    int naturalWidth = 0;
    int width = 0;
    int height = 0;
    int align = 0;
    int valign = 0;
    bool shadow = false;
    Vorn::Color color;
};

} // namespace Mivo
