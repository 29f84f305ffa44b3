#pragma once
// Mivo::TextLine: the control for a label: one text shown through the colour text that is the root graphic of
// each of its representations, so a button-like control shows the same words in each look with that look's
// font, colour and alignment. Setting the text reaches every look; colour and box width reach the current one.
// A representation whose root graphic is not a colour text is refused when the text line is built. Lua class
// "TextLine": the control methods and "SetText", "SetTextRaw", "SetColor", "GetTextWidth", "SetTextWidth".
//
// Layout values: the control's, and "text" (a text identifier; empty when left out). Same threading as the
// screen.

#include "engine/base/NarrowString.h"
#include "gui/Control.h"

namespace Mivo {

class ColorText;

class TextLine : public Control {
public:
    TextLine(const Vorn::XmlIt& item, TreeBuilder& builder);
    ~TextLine() override = default;

    void Update(float) override {}
    void RefreshText() override;
    int GetType() const override { return TYPE_TEXT_LINE; }

    // An unchanged text does nothing (one comparison).
    void SetText(const char* text, bool raw);
    int GetTextWidth() const;
    void SetTextWidth(int w);
    // Draws only the current representation's root graphic at the text line's position.
    void DrawCurrent(Vorn::Surface* target, Vorn::Rect clip);
    // The colour text of the current representation, or null.
    ColorText* GetCurrentText() const;
    const Vorn::NarrowString& GetText() const { return text; }

    static const char className[];
    static const Vorn::Lunar<TextLine>::MethodEntry methods[];
    int SetTextLua(lua_State* L);
    int SetTextRawLua(lua_State* L);
    int SetColorLua(lua_State* L);
    int GetTextWidthLua(lua_State* L);
    int SetTextWidthLua(lua_State* L);

private:
    Vorn::NarrowString text;
};

} // namespace Mivo
